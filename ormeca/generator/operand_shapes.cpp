/*
 * Chooses the node class for a binary operator from the shapes of its two operands, and rewrites
 * the pair into a simpler form where it can. synthesize_operand_shapes is the entry and tries its
 * rules in a fixed order: small integer powers, the table keyed by operand kinds, merging a
 * constant into a neighbouring one, then one synthesiser per shape. Variables enter a node by
 * reference, constants by value and other operands as branches. The two constant-merging helpers
 * return null with both operands untouched when no rule fits, so the next rule can still use them.
 */
#include "ormeca/generator/sf4ext_folding.hpp"
#include "ormeca/generator/synthesize_expression.hpp"
#include "ormeca/nodes/arithmetic/binary_shape_nodes.hpp"
#include "ormeca/nodes/arithmetic/power_nodes.hpp"
#include "ormeca/nodes/arithmetic/unary_nodes.hpp"
#include "ormeca/nodes/compound/compound_node_bases.hpp"
#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/numeric/exact_products.hpp"

namespace ormeca::details {

using real = numeric::real;
using generator = expression_generator<real>;

namespace {

// The case labels come from binary_operators.def, one op_ code per entry, so an operator added
// there counts as binary here too.
bool is_binary_operator(operator_code operation)
{
    switch (operation) {
#define ORMECA_BINARY_OP(name, kind, value) case op_##name:
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP
        return true;
    default:
        return false;
    }
}

// Tests a range of codes, so it depends on their order. The switches guarded by it handle op_add
// and op_sub by name and treat whatever is left as a product or quotient, which share one sign
// rule.
bool is_arithmetic(operator_code operation) { return operation >= op_add && operation <= op_div; }

// Exact comparisons with a value made at the default precision; NaN equals nothing.
bool equals(const real& x, int v) { return numeric::equal_exactly(x, real(v)); }

bool is_integer(const real& x) { return mpfr_integer_p(x.mpfr_srcptr()) != 0; }

// The cast is unchecked, so call it on variable nodes only. The reference lets a node built on it
// see later assignments to the variable.
real& value_ref(expression_node<real>* variable) { return static_cast<variable_node<real>*>(variable)->value_ref(); }

// Returns a copy, so the constant's node may be released straight afterwards.
real constant_value(expression_node<real>* constant) { return constant->evaluate(); }

template <typename Base>
Base* as(expression_node<real>* node)
{
    return dynamic_cast<Base*>(node);
}

uv_base_node<real>* negated_variable(expression_node<real>* node)
{
    auto* uv = as<uv_base_node<real>>(node);
    return uv && uv->op_code() == op_neg ? uv : nullptr;
}

// Gives one half of a synthesizer_map_ key. Two variables make (v)o(v), and a string literal
// counts as (c) just like a number. ERROR marks a null operand or a kind without an id.
std::string branch_kind_id(const expression_node<real>* node)
{
    if (!node)
        return "ERROR";
    switch (node->node_type()) {
    case nk_null: return "(null)";
    case nk_literal:
    case nk_string_literal: return "(c)";
    case nk_variable: return "(v)";
    default: break;
    }
    if (dynamic_cast<const vov_base_node<real>*>(node))
        return "(vov)";
    if (dynamic_cast<const cov_base_node<real>*>(node))
        return "(cov)";
    if (dynamic_cast<const voc_base_node<real>*>(node))
        return "(voc)";
    switch (node->node_type()) {
    case nk_stringvar: return "(s)";
    case nk_string_range: return "(rngs)";
    case nk_const_string_range: return "(crngs)";
    default: break;
    }
    // A compound node is named by its id: a template node's forms no key, a
    // generic node's keys the four-operand synthesisers.
    if (auto* compound = dynamic_cast<const T0oT1oT2_base_node<real>*>(node))
        return "(" + compound->id_text() + ")";
    if (auto* compound = dynamic_cast<const T0oT1oT2oT3_base_node<real>*>(node))
        return "(" + compound->id_text() + ")";
    return "ERROR";
}

// Integer exponents of at most 60 in magnitude are powered by fixed chains.
// The bound is compared exactly: made at a precision of a few bits, 60 would
// be 64, past the last chain.
bool is_integer_power_candidate(operator_code operation, const real& c)
{
    // The integer test has to come first: mpfr_cmpabs_ui returns 0 for a NaN, which would pass the
    // bound. 60 and -60 qualify, 61 and 2.5 do not.
    return operation == op_pow && is_integer(c) && mpfr_cmpabs_ui(c.mpfr_srcptr(), 60) <= 0;
}

} // namespace

// The keys must match the text from branch_kind_id exactly, or the pair drops silently to the
// later rules of synthesize_operand_shapes.
void generator::fill_synthesizer_map()
{
    // Chains of two or three operators are the compound synthesisers' keys.
    synthesizer_map_["(v)o(v)"] = &generator::synthesize_vov;
    synthesizer_map_["(c)o(v)"] = &generator::synthesize_cov;
    synthesizer_map_["(v)o(c)"] = &generator::synthesize_voc;
    fill_compound_synthesizers();
    fill_compound4_synthesizers();
}

std::vector<std::string> generator::synthesizer_keys() const
{
    std::vector<std::string> keys;
    for (const auto& entry : synthesizer_map_)
        keys.push_back(entry.first);
    return keys;
}

// True means a synthesiser was found and has run, even if result is null; the caller then returns
// that null and tries no other rule. False leaves the operands untouched.
bool generator::synthesize_by_branch_kinds(operator_code operation, node_ptr (&branch)[2], node_ptr& result)
{
    result = nullptr;
    if (!is_binary_operator(operation))
        return false;
    const std::string id = branch_kind_id(branch[0]) + "o" + branch_kind_id(branch[1]);
    const auto it = synthesizer_map_.find(id);
    if (it == synthesizer_map_.end())
        return false;
    result = (this->*it->second)(operation, branch);
    return true;
}

generator::node_ptr generator::negation(node_ptr node)
{
    node_ptr b[1] = {node};
    return synthesize_unary_operation(op_neg, b);
}

generator::node_ptr generator::synthesize_vov(operator_code operation, node_ptr (&branch)[2])
{
    return create_vov_node(operation, value_ref(branch[0]), value_ref(branch[1]));
}

generator::node_ptr generator::synthesize_cov(operator_code operation, node_ptr (&branch)[2])
{
    const real c = constant_value(branch[0]);
    release_node(branch[0]);
    // Only rules that keep the value for every variable: 0 * x and 0 / x are
    // NaN for an infinite or NaN x, so they are built.
    if ((equals(c, 0) && operation == op_add) || (equals(c, 1) && operation == op_mul)) {
        node_ptr v = branch[1];
        branch[1] = nullptr;
        return v;
    }
    return create_cov_node(operation, c, value_ref(branch[1]));
}

generator::node_ptr generator::synthesize_voc(operator_code operation, node_ptr (&branch)[2])
{
    real& v = value_ref(branch[0]);
    const real c = constant_value(branch[1]);
    release_node(branch[1]);
    const auto the_variable = [&] {
        node_ptr result = branch[0];
        branch[0] = nullptr;
        return result;
    };
    // x ^ 1 is x itself, x ^ 3 goes to synthesize_ipow, and x ^ 0.5 or x ^ 61 falls through to the
    // general node below.
    if (is_integer_power_candidate(operation, c))
        return equals(c, 1) ? the_variable() : synthesize_ipow(v, c);
    if ((equals(c, 0) && operation == op_add) || (equals(c, 1) && (operation == op_mul || operation == op_div)))
        return the_variable();
    return create_voc_node(operation, v, c);
}

// Expects an integer c of at most 60 in magnitude, so the conversion to n loses nothing. n carries
// the magnitude and the sign picks the node: for c = -3, n is 3 and create_ipowinv_node gets it.
generator::node_ptr generator::synthesize_ipow(T& v, const T& c)
{
    const unsigned n = static_cast<unsigned>(mpfr_get_ui(numeric::at_own_precision<mpfr_abs>(c).mpfr_srcptr(), MPFR_RNDZ));
    if (n == 0)
        return create_node<literal_node<real>>(real(1));
    // Compares c and not n, as -2 also has n = 2 but needs the inverse.
    if (equals(c, 2))
        return create_vov_node(op_mul, v, v);
    return numeric::greater_equal(c, real(0)) ? create_ipow_node(v, n) : create_ipowinv_node(v, n);
}

// Variable bases are left out because synthesize_voc handles them through the table, and a
// constant base is left to the folding of two constants at the end of the dispatch.
bool generator::is_constant_integer_power(operator_code operation, node_ptr (&branch)[2]) const
{
    if (!is_constant_node(branch[1]) || is_constant_node(branch[0]) || is_variable_node(branch[0]) ||
        branch[0]->node_type() == nk_vector || is_string_node(branch[0]))
        return false;
    return is_integer_power_candidate(operation, constant_value(branch[1]));
}

// Same scheme as synthesize_ipow, for a base that is a whole expression: (x + y) ^ -3 gives n = 3
// and an inverse node, which takes the base over.
generator::node_ptr generator::synthesize_integer_power(node_ptr (&branch)[2])
{
    const real e = constant_value(branch[1]);
    const unsigned n = static_cast<unsigned>(mpfr_get_ui(numeric::at_own_precision<mpfr_abs>(e).mpfr_srcptr(), MPFR_RNDZ));
    release_node(branch[1]);
    node_ptr b = branch[0];
    branch[0] = nullptr;
    // b ^ 0 is 1 for every b, yet b still runs for its effects.
    if (n == 0)
        return create_boc_node(op_pow, b, e);
    return numeric::greater_equal(e, real(0)) ? create_bipow_node(b, n) : create_bipowinv_node(b, n);
}

// Merges a constant into a node of the form c1 o1 x, whichever side the constant stands on: (3 -
// x) + 2 becomes 5 - x, 10 - (3 - x) becomes 7 + x, and 12 / (3 / x) becomes 4 * x. Two such nodes
// without a plain constant give null.
generator::node_ptr generator::fold_into_cob_node(operator_code operation, node_ptr (&branch)[2])
{
    const bool node_left = as<cob_base_node<real>>(branch[0]) != nullptr;
    node_ptr& node_slot = node_left ? branch[0] : branch[1];
    node_ptr& constant_slot = node_left ? branch[1] : branch[0];
    auto* node = as<cob_base_node<real>>(node_slot);
    if (!node || !is_constant_node(constant_slot))
        return nullptr;
    const real c = constant_value(constant_slot);
    const real c1 = node->const_value();
    const operator_code o1 = node->op_code();

    const auto keep = [&] {
        release_node(constant_slot);
        node_ptr result = node_slot;
        node_slot = nullptr;
        return result;
    };
    const auto set = [&](const real& value) {
        node->set_const_value(value);
        return keep();
    };
    const auto rebuild = [&](operator_code op, const real& value) {
        // x is detached first, as releasing the node would otherwise take x with it. It is branch
        // 1 here and branch 0 in a boc node, where the constant comes second.
        node_ptr x = node->release_branch(1);
        release_node(node_slot);
        release_node(constant_slot);
        return create_cob_node(op, value, x);
    };

    // Only the folds that keep the value for every branch: a product with 0
    // or a quotient with 0 is NaN for an infinite branch, so it is built.
    if ((equals(c, 0) && operation == op_add) || (equals(c, 1) && operation == op_mul) ||
        (node_left && equals(c, 1) && operation == op_div))
        return keep();

    // c only shifts c1 here, so the sign in front of x does not matter: (3 + x) - 2 is 1 + x and
    // (3 - x) - 2 is 1 - x.
    const bool additive = o1 == op_add || o1 == op_sub;
    if (node_left) {
        if (additive && operation == op_add) return set(c1 + c);
        if (additive && operation == op_sub) return set(c1 - c);
        if (o1 == op_mul && operation == op_mul) return set(c1 * c);
        if (o1 == op_mul && operation == op_div) return set(c1 / c);
        if (o1 == op_div && operation == op_mul) return set(c1 * c);
        if (o1 == op_div && operation == op_div) return rebuild(op_div, c1 / c);
        return nullptr;
    }
    if (o1 == op_add && operation == op_add) return set(c + c1);
    // Subtracting the node or dividing by it turns its operator round, so it is rebuilt: 10 - (3 +
    // x) is 7 - x and 12 / (3 * x) is 4 / x.
    if (o1 == op_add && operation == op_sub) return rebuild(op_sub, c - c1);
    if (o1 == op_sub && operation == op_add) return set(c + c1);
    if (o1 == op_sub && operation == op_sub) return rebuild(op_add, c - c1);
    if (o1 == op_mul && operation == op_mul) return set(c * c1);
    if (o1 == op_mul && operation == op_div) return rebuild(op_div, c / c1);
    if (o1 == op_div && operation == op_mul) return set(c * c1);
    if (o1 == op_div && operation == op_div) return rebuild(op_mul, c / c1);
    return nullptr;
}

// The counterpart of fold_into_cob_node for nodes of the form x o1 c1. Where x ends up on the
// right, as when 10 - (x + 3) becomes 7 - x, the result is a cob node.
generator::node_ptr generator::fold_into_boc_node(operator_code operation, node_ptr (&branch)[2])
{
    const bool node_left = as<boc_base_node<real>>(branch[0]) != nullptr;
    node_ptr& node_slot = node_left ? branch[0] : branch[1];
    node_ptr& constant_slot = node_left ? branch[1] : branch[0];
    auto* node = as<boc_base_node<real>>(node_slot);
    if (!node || !is_constant_node(constant_slot))
        return nullptr;
    const real c = constant_value(constant_slot);
    const real c1 = node->const_value();
    const operator_code o1 = node->op_code();

    const auto set = [&](const real& value) {
        node->set_const_value(value);
        release_node(constant_slot);
        node_ptr result = node_slot;
        node_slot = nullptr;
        return result;
    };
    // Frees the old node and the constant. The calls below pass it beside sums of c and c1 in one
    // argument list, whose evaluation order is open; that works because both are copies.
    const auto take_branch = [&] {
        node_ptr x = node->release_branch(0);
        release_node(node_slot);
        release_node(constant_slot);
        return x;
    };

    if (node_left) {
        if (o1 == op_add && operation == op_add) return set(c1 + c);
        if (o1 == op_add && operation == op_sub) return set(c1 - c);
        if (o1 == op_sub && operation == op_add) return create_boc_node(op_add, take_branch(), c - c1);
        if (o1 == op_sub && operation == op_sub) return set(c1 + c);
        if (o1 == op_mul && operation == op_mul) return set(c1 * c);
        if (o1 == op_mul && operation == op_div) return set(c1 / c);
        // A factor on a quotient divides the divisor: (x / 6) * 2 becomes x / 3, while the next
        // line turns (x / 6) / 2 into x / 12.
        if (o1 == op_div && operation == op_mul) return set(c1 / c);
        if (o1 == op_div && operation == op_div) return set(c1 * c);
        return nullptr;
    }
    if (o1 == op_add && operation == op_add) return set(c + c1);
    if (o1 == op_add && operation == op_sub) return create_cob_node(op_sub, c - c1, take_branch());
    if (o1 == op_sub && operation == op_add) return create_boc_node(op_add, take_branch(), c - c1);
    if (o1 == op_sub && operation == op_sub) return create_cob_node(op_sub, c + c1, take_branch());
    if (o1 == op_mul && operation == op_mul) return set(c * c1);
    if (o1 == op_mul && operation == op_div) return create_cob_node(op_div, c / c1, take_branch());
    if (o1 == op_div && operation == op_mul) return set(c1 / c);
    if (o1 == op_div && operation == op_div) return create_cob_node(op_div, c * c1, take_branch());
    return nullptr;
}

// Both operands must be unary nodes over variables, as in sin(x) + cos(y), since the casts are not
// checked here. An operator without an entry in the parser's maps gives null with nothing
// released.
generator::node_ptr generator::synthesize_uvouv(operator_code operation, node_ptr (&branch)[2])
{
    auto* left = as<uv_base_node<real>>(branch[0]);
    auto* right = as<uv_base_node<real>>(branch[1]);
    const auto u0 = parser_.unary_operator_map.find(left->op_code());
    const auto u1 = parser_.unary_operator_map.find(right->op_code());
    const auto f = parser_.binary_operator_map.find(operation);
    if (u0 == parser_.unary_operator_map.end() || u1 == parser_.unary_operator_map.end() ||
        f == parser_.binary_operator_map.end())
        return nullptr;
    real& a = left->var_ref();
    real& b = right->var_ref();
    node_ptr node = nullptr;
    // Two minus signs become at most one: -x + -y is -(x + y), -x - -y is y - x, and in a product
    // or quotient they cancel.
    if (left->op_code() == op_neg && right->op_code() == op_neg && is_arithmetic(operation)) {
        switch (operation) {
        case op_add: node = negation(create_vov_node(op_add, a, b)); break;
        case op_sub: node = create_vov_node(op_sub, b, a); break;
        default: node = create_vov_node(operation, a, b); break;
        }
    } else {
        node = create_uvouv_node(a, b, u0->second, u1->second, f->second);
    }
    release_node(branch[0]);
    release_node(branch[1]);
    return node;
}

generator::node_ptr generator::synthesize_vob(operator_code operation, node_ptr (&branch)[2])
{
    real& v = value_ref(branch[0]);
    if (node_ptr folded = nullptr;
        synthesize_sf4ext_right<v_operand>(parser_.sf4_template_map, v, operation, branch[1], folded)) {
        release_node(branch[1]);
        branch[0] = nullptr;
        return folded;
    }
    if ((operation == op_mul || operation == op_div) && negated_variable(branch[1])) {
        // w refers to the variable and not to the negation node, which is why it can be used after
        // the release.
        real& w = negated_variable(branch[1])->var_ref();
        release_node(branch[1]);
        branch[0] = nullptr;
        return negation(create_vov_node(operation, v, w));
    }
    node_ptr node = create_vob_node(operation, v, branch[1]);
    branch[0] = branch[1] = nullptr;
    return node;
}

generator::node_ptr generator::synthesize_bov(operator_code operation, node_ptr (&branch)[2])
{
    real& v = value_ref(branch[1]);
    if (node_ptr folded = nullptr;
        synthesize_sf4ext_left<v_operand>(parser_.sf4_template_map, v, operation, branch[0], folded)) {
        release_node(branch[0]);
        branch[1] = nullptr;
        return folded;
    }
    // With w = 3 and v = 5: -w + v is 5 - 3 = 2, -w - v is -(3 + 5) = -8, and -w * v is -(3 * 5) =
    // -15.
    if (is_arithmetic(operation) && negated_variable(branch[0])) {
        real& w = negated_variable(branch[0])->var_ref();
        release_node(branch[0]);
        branch[1] = nullptr;
        switch (operation) {
        case op_add: return create_vov_node(op_sub, v, w);
        case op_sub: return negation(create_vov_node(op_add, w, v));
        default: return negation(create_vov_node(operation, w, v));
        }
    }
    node_ptr node = create_bov_node(operation, branch[0], v);
    branch[0] = branch[1] = nullptr;
    return node;
}

generator::node_ptr generator::synthesize_cob(operator_code operation, node_ptr (&branch)[2])
{
    const real c = constant_value(branch[0]);
    release_node(branch[0]);
    node_ptr b = branch[1];
    branch[1] = nullptr;
    if ((equals(c, 0) && operation == op_add) || (equals(c, 1) && operation == op_mul))
        return b;
    // b has left its slot already, so it is released here once the folded node replaces it.
    if (node_ptr folded = nullptr; synthesize_sf4ext_right<c_operand>(parser_.sf4_template_map, c, operation, b, folded)) {
        release_node(b);
        return folded;
    }
    return create_cob_node(operation, c, b);
}

generator::node_ptr generator::synthesize_boc(operator_code operation, node_ptr (&branch)[2])
{
    const real c = constant_value(branch[1]);
    release_node(branch[1]);
    node_ptr b = branch[0];
    branch[0] = nullptr;
    if ((equals(c, 0) && operation == op_add) || (equals(c, 1) && operation == op_mul))
        return b;
    // (x ^ c1) ^ c is x ^ (c1 * c) only for integer exponents with an exact
    // product: with others the sign of x ^ c1 is lost, as in ((-2) ^ 2) ^ 0.5.
    if (operation == op_pow) {
        // ((x + y) ^ 100) ^ 70 becomes (x + y) ^ 7000 in the inner node. synthesize_operand_shapes
        // sends integer exponents up to 60 in magnitude to synthesize_integer_power, so those do
        // not get here from it.
        if (auto* inner = as<boc_base_node<real>>(b); inner && inner->op_code() == op_pow) {
            if (real k; numeric::exact_integer_product(inner->const_value(), c, k)) {
                inner->set_const_value(k);
                return b;
            }
        }
    }
    if (node_ptr folded = nullptr; synthesize_sf4ext_left<c_operand>(parser_.sf4_template_map, c, operation, b, folded)) {
        release_node(b);
        return folded;
    }
    return create_boc_node(operation, b, c);
}

generator::node_ptr generator::synthesize_binary_ext(operator_code operation, node_ptr (&branch)[2])
{
    // Asked of both before either is stripped: a negation that cannot be
    // taken away stays an operand as it is.
    const bool arithmetic = is_arithmetic(operation);
    const bool negated0 = arithmetic && parser_.negation_removable(branch[0]);
    const bool negated1 = arithmetic && parser_.negation_removable(branch[1]);
    if (negated0 || negated1) {
        if (negated0)
            parser_.simplify_negated_variable(branch[0]);
        if (negated1)
            parser_.simplify_negated_variable(branch[1]);
        // Read after the stripping, so a and b stand for the operands without their minus; the
        // choice of node below puts the sign back.
        node_ptr a = branch[0];
        node_ptr b = branch[1];
        branch[0] = branch[1] = nullptr;
        // With a = 3 and b = 5: -3 + -5 is -(3 + 5), and -3 - -5 is 5 - 3.
        if (negated0 && negated1) {
            switch (operation) {
            case op_add: return negation(create_binary_ext_node(op_add, a, b));
            case op_sub: return create_binary_ext_node(op_sub, b, a);
            default: return create_binary_ext_node(operation, a, b);
            }
        }
        if (negated1) {
            switch (operation) {
            case op_add: return create_binary_ext_node(op_sub, a, b);
            case op_sub: return create_binary_ext_node(op_add, a, b);
            default: return negation(create_binary_ext_node(operation, a, b));
            }
        }
        // Here just the left operand was negated: -3 + 5 is 5 - 3, and -3 - 5 is -(3 + 5).
        switch (operation) {
        case op_add: return create_binary_ext_node(op_sub, b, a);
        case op_sub: return negation(create_binary_ext_node(op_add, a, b));
        default: return negation(create_binary_ext_node(operation, a, b));
        }
    }
    node_ptr node = create_binary_ext_node(operation, branch[0], branch[1]);
    branch[0] = branch[1] = nullptr;
    return node;
}

generator::node_ptr generator::synthesize_operand_shapes(operator_code operation, node_ptr (&branch)[2])
{
    // Comes before the shape rules, so a small integer exponent on an expression gets its fixed
    // chain and not the general power node of synthesize_boc.
    if (is_constant_integer_power(operation, branch))
        return synthesize_integer_power(branch);
    node_ptr result = nullptr;
    if (synthesize_by_branch_kinds(operation, branch, result))
        return result;
    const bool arithmetic_fold = is_arithmetic(operation);
    // A null from either helper falls through with the operands intact. With a cob node on one
    // side the boc rule is not tried.
    if (arithmetic_fold && (as<cob_base_node<real>>(branch[0]) || as<cob_base_node<real>>(branch[1]))) {
        if (node_ptr folded = fold_into_cob_node(operation, branch))
            return folded;
    } else if (arithmetic_fold && (as<boc_base_node<real>>(branch[0]) || as<boc_base_node<real>>(branch[1]))) {
        if (node_ptr folded = fold_into_boc_node(operation, branch))
            return folded;
    }
    if (!is_binary_operator(operation))
        return synthesize_expression<binary_node<real>, 2>(operation, branch);
    const bool constant0 = is_constant_node(branch[0]), constant1 = is_constant_node(branch[1]);
    const bool variable0 = is_variable_node(branch[0]), variable1 = is_variable_node(branch[1]);
    if (as<uv_base_node<real>>(branch[0]) && as<uv_base_node<real>>(branch[1]))
        return synthesize_uvouv(operation, branch);
    if (variable0 && !variable1)
        return synthesize_vob(operation, branch);
    if (!variable0 && variable1)
        return synthesize_bov(operation, branch);
    if (constant0 && !constant1)
        return synthesize_cob(operation, branch);
    if (!constant0 && constant1)
        return synthesize_boc(operation, branch);
    // Two variables were taken by the table, so what reaches this is two larger expressions, or
    // two constants, which the last line folds into a literal.
    if (!(constant0 && constant1))
        return synthesize_binary_ext(operation, branch);
    return synthesize_expression<binary_node<real>, 2>(operation, branch);
}

} // namespace ormeca::details
