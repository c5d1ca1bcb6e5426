#pragma once

#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "ormeca/nodes/assert_node.hpp"
#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/vectors/vector_storage.hpp"
#include "ormeca/numeric/operator_code.hpp"
#include "ormeca/symbols/expression.hpp"

namespace ormeca {

template <typename T>
class parser;

namespace details {

template <typename T>
class expression_generator;

// The node factory: turns each construct the parser has finished into
// evaluation nodes, picking the most specialised class for the operand kinds
// and folding constant operands into literals. It runs inside a compile,
// whose record of nodes owns every node made there until the finished tree
// takes it: a branch the generator replaces (a folded constant, a dropped
// case) it frees at once, and after a failure it frees nothing, as the
// compile frees whatever its tree did not take.
template <>
class expression_generator<numeric::real> {
public:
    using T = numeric::real;
    using node_ptr = expression_node<T>*;
    using parser_type = parser<T>;

    explicit expression_generator(parser_type& owner) : parser_(owner) { fill_synthesizer_map(); }
    expression_generator(const expression_generator&) = delete;
    expression_generator& operator=(const expression_generator&) = delete;

    node_ptr synthesize_unary_operation(operator_code operation, node_ptr (&branch)[1]);
    node_ptr synthesize_binary_operation(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_ternary_operation(operator_code operation, node_ptr (&branch)[3]);
    // Built-in variadic operations and statement sequences (codes 90, 91).
    node_ptr synthesize_vararg_operation(operator_code operation, std::vector<node_ptr>& arguments);
    // The built-in functions of four arguments (none in the present vocabulary).
    node_ptr synthesize_quaternary_operation(operator_code operation, node_ptr (&branch)[4]);
    // $f00 ... $f47 and $f48 ... $f99.
    node_ptr synthesize_sf3_call(operator_code operation, node_ptr (&branch)[3]);
    node_ptr synthesize_sf4_call(operator_code operation, node_ptr (&branch)[4]);

    // Calls of registered functions. A call of a function without side
    // effects over constant arguments is evaluated once, here.
    node_ptr create_function_call_0(ifunction<T>* function);
    template <std::size_t N>
    node_ptr synthesize_function_call(ifunction<T>* function, node_ptr (&branch)[N]);
    node_ptr vararg_function_call(ivararg_function<T>* function, std::vector<node_ptr>& arguments);
    // Calls of generic functions, numeric or string-returning; prototype is
    // the matched sequence, npos when the function has no choice of them.
    node_ptr generic_function_call(igeneric_function<T>* function, std::vector<node_ptr>& arguments,
                                   std::size_t prototype);
    node_ptr string_function_call(igeneric_function<T>* function, std::vector<node_ptr>& arguments,
                                  std::size_t prototype);
    // The return statement over its values, tied to the compile's results,
    // and the envelope compile puts above a root that holds one; flag gets
    // the address of the envelope's return-invoked flag.
    node_ptr synthesize_return(std::vector<node_ptr>& arguments);
    node_ptr create_return_envelope(node_ptr body, return_results<T>* results, bool*& flag);

    // Statements.
    node_ptr synthesize_conditional(node_ptr condition, node_ptr consequent, node_ptr alternative);
    node_ptr synthesize_conditional_string(node_ptr condition, node_ptr consequent, node_ptr alternative);
    node_ptr synthesize_conditional_vector(node_ptr condition, node_ptr consequent, node_ptr alternative);
    node_ptr synthesize_while_loop(node_ptr& condition, node_ptr& body, bool break_continue);
    node_ptr synthesize_repeat_until_loop(node_ptr& condition, node_ptr& body, bool break_continue);
    node_ptr synthesize_for_loop(node_ptr& initialiser, node_ptr& condition, node_ptr& incrementer, node_ptr& body,
                                 bool break_continue);
    node_ptr synthesize_switch(std::vector<node_ptr>& cases, bool default_given);
    node_ptr synthesize_multi_switch(std::vector<node_ptr>& cases);
    node_ptr synthesize_assert(node_ptr& condition, node_ptr& message, const assert_context& context);

    // A swap writes both sides: ERR265 when either lies in an immutable table.
    bool refuses_immutable_swap(node_ptr (&branch)[2])
    {
        return check_immutable_target(branch[0]) || check_immutable_target(branch[1]);
    }

    // The branch-pair ids that select a synthesiser of their own.
    std::vector<std::string> synthesizer_keys() const;

    // v[index]: the element node of the vector, or for a constant index into
    // a named fixed vector a variable node over the element, shared within
    // its scope. Takes the vector and index nodes over.
    node_ptr vector_element(const std::string& name, vector_holder<T>* holder, node_ptr vector, node_ptr index);

private:
    node_ptr fold_constant_multi_switch(std::vector<node_ptr>& cases);
    node_ptr synthesize_swap_expression(node_ptr (&branch)[2]);
    node_ptr synthesize_compound_assignment(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_short_circuit(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_null_comparison(operator_code operation, node_ptr (&branch)[2]);

    // Vectors: element-wise operations, reductions, the vector conditional,
    // and assignments and swaps whose targets are vectors or their elements.
    bool is_vector_comparison(operator_code operation, node_ptr (&branch)[2]) const;
    bool is_vector_arithmetic(operator_code operation, node_ptr (&branch)[2]) const;
    node_ptr synthesize_vector_comparison(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_vector_arithmetic(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_vector_operation(operator_code operation, node_ptr (&branch)[2], bool comparison);
    node_ptr synthesize_unary_vector_operation(operator_code operation, node_ptr (&branch)[1]);
    node_ptr synthesize_vectorize(operator_code operation, std::vector<node_ptr>& arguments);
    node_ptr build_conditional_vector(node_ptr condition, node_ptr consequent, node_ptr alternative);
    node_ptr synthesize_vector_assignment(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_vector_compound_assignment(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_element_swap(node_ptr (&branch)[2]);
    node_ptr synthesize_vector_swap(node_ptr (&branch)[2]);
    // Keeps a valid swap node and marks the side effect; else ERR272.
    node_ptr checked_swap(node_ptr node, const char* name, node_ptr (&branch)[2]);
    // The storage an assignment to a vector or an element would write,
    // found without evaluating anything: element 0 of the vector.
    const void* vector_target_address(node_ptr target) const;
    void note_vector_assignment(node_ptr target);

    // Operand-shape nodes: variables held by reference, constants by value,
    // anything else as a branch; constant rules fold on the way.
    using synthesizer = node_ptr (expression_generator::*)(operator_code, node_ptr (&)[2]);
    void fill_synthesizer_map();
    bool synthesize_by_branch_kinds(operator_code operation, node_ptr (&branch)[2], node_ptr& result);
    node_ptr synthesize_vov(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_cov(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_voc(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_ipow(T& v, const T& c);
    bool is_constant_integer_power(operator_code operation, node_ptr (&branch)[2]) const;
    node_ptr synthesize_integer_power(node_ptr (&branch)[2]);
    node_ptr fold_into_cob_node(operator_code operation, node_ptr (&branch)[2]);
    node_ptr fold_into_boc_node(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_uvouv(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_vob(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_bov(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_cob(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_boc(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_binary_ext(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_operand_shapes(operator_code operation, node_ptr (&branch)[2]);
    node_ptr negation(node_ptr node);

    // Chains of two operators over variables and constants, one synthesiser
    // per operand kinds and bracketing (compound_synthesis.cpp).
    void fill_compound_synthesizers();
    template <typename Kinds, typename Mode>
    node_ptr synthesize_compound(operator_code operation, node_ptr (&branch)[2]);

    // Chains of three operators over four variables and constants, the
    // bracketings of generic4_nodes.hpp (compound4_*_synthesis.cpp).
    void fill_compound4_synthesizers();
    template <typename Kinds, typename Mode>
    node_ptr synthesize_compound4(operator_code operation, node_ptr (&branch)[2]);

    std::map<std::string, synthesizer> synthesizer_map_;

    // Pairing checks of the binary dispatch.
    bool is_invalid_string_operation(operator_code operation, node_ptr (&branch)[2]);
    bool is_invalid_assignment_pair(operator_code operation, node_ptr (&branch)[2]);

    node_ptr synthesize_assignment(operator_code operation, node_ptr (&branch)[2]);
    bool check_immutable_target(node_ptr target);
    const void* assignment_target_address(node_ptr target);
    void lodge_assignment(int target_kind, node_ptr target);

    // Strings: operations by operand kinds, inrange, assignment, append,
    // swap, the conditional node and sequences.
    node_ptr synthesize_string_operation(operator_code operation, node_ptr (&branch)[2]);
    node_ptr fold_string_literals(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_string_inrange(operator_code operation, node_ptr (&branch)[3]);
    node_ptr synthesize_string_assignment(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_string_append(operator_code operation, node_ptr (&branch)[2]);
    node_ptr synthesize_string_swap(node_ptr (&branch)[2]);
    node_ptr synthesize_conditional_string_node(node_ptr condition, node_ptr consequent, node_ptr alternative);
    node_ptr synthesize_string_sequence(std::vector<node_ptr>& arguments);
    // The first character of a string variable's storage, also under a range.
    const void* string_target_address(node_ptr target);

    // The generic operator node over N branches, folded into a literal when
    // every branch is a constant.
    template <typename Node, std::size_t N>
    node_ptr synthesize_expression(operator_code operation, node_ptr (&branch)[N]);

    node_ptr synthesize_generic_call(igeneric_function<T>* function, std::vector<node_ptr>& arguments,
                                     std::size_t prototype, bool string_result);
    // ERR265 when a vector or string argument the function writes lies in an
    // immutable table.
    bool refuses_immutable_argument_write(const igeneric_function<T>* function, const std::vector<node_ptr>& arguments);

    node_ptr fold_constant_vararg(operator_code operation, std::vector<node_ptr>& arguments);
    node_ptr synthesize_vararg_varnode(operator_code operation, std::vector<node_ptr>& arguments);
    node_ptr synthesize_vararg_node(operator_code operation, std::vector<node_ptr>& arguments);

    void record_error(int mode, const std::string& diagnostic, const std::string& site);
    void record_at_operator(const std::string& diagnostic, const std::string& site);

    parser_type& parser_;
};

bool is_constant_node(const expression_node<numeric::real>* node);

} // namespace details
} // namespace ormeca
