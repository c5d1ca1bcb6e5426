#include <array>

#include "ormeca/nodes/arithmetic/unary_nodes_classes.hpp"

namespace ormeca::details {

using numeric::real;

template <typename T, typename Op>
T unary_variable_node<T, Op>::evaluate()
{
    return Op::apply(v_);
}

#define ORMECA_UNARY_OP(name, expr) template class unary_variable_node<real, name##_op<real>>;
#include "ormeca/numeric/unary_functions.def"
#undef ORMECA_UNARY_OP

namespace {

using unary_variable_creator = expression_node<real>* (*)(real&);

// A plain new: the node is a leaf, so there is no depth to walk.
template <typename Op>
expression_node<real>* make_unary_variable_node(real& v)
{
    return new unary_variable_node<real, Op>(v);
}

struct unary_variable_entry {
    operator_code code;
    unary_variable_creator create;
};

#define ORMECA_UNARY_OP(name, expr) {name##_op<real>::code, &make_unary_variable_node<name##_op<real>>},
constexpr unary_variable_entry unary_variable_entries[] = {
#include "ormeca/numeric/unary_functions.def"
};
#undef ORMECA_UNARY_OP

constexpr std::array<unary_variable_creator, unary_code_table_size> unary_variable_table()
{
    std::array<unary_variable_creator, unary_code_table_size> table{};
    for (const unary_variable_entry& e : unary_variable_entries)
        table[unary_code_index(e.code)] = e.create;
    return table;
}

constexpr std::array<unary_variable_creator, unary_code_table_size> unary_variable_class_table =
    unary_variable_table();

} // namespace

expression_node<real>* create_unary_variable_node(operator_code code, real& v)
{
    const std::uint32_t index = unary_code_index(code);
    if (index >= unary_variable_class_table.size() || !unary_variable_class_table[index])
        return nullptr;
    return unary_variable_class_table[index](v);
}

} // namespace ormeca::details
