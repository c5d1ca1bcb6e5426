#include "ormeca/generator/sf4ext_folding.hpp"

#include <string>

#include "ormeca/generator/sf4ext_lookup.hpp"
#include "ormeca/generator/template_ids.hpp"

namespace ormeca::details {

using real = numeric::real;

namespace {

// The fold of one three-operand kinds: the scalar's letter goes in front of
// the node's kinds (ScalarLeft) or behind them.
template <typename Scalar, typename Kinds3, bool ScalarLeft>
bool fold_typed(const sf4_template_map_type& map, const real& scalar, operator_code operation,
                expression_node<real>* branch, expression_node<real>*& result)
{
    using typed_node = sf3ext_type_node<real, typename Kinds3::T0, typename Kinds3::T1, typename Kinds3::T2>;
    // Generic three-operand nodes report the same kinds and are no template.
    const auto* node = dynamic_cast<const typed_node*>(branch);
    if (!node)
        return false;
    const std::string symbol = operator_symbol_text(operation);
    const std::string id = ScalarLeft ? "t" + symbol + "(" + node->id_text() + ")"
                                      : "(" + node->id_text() + ")" + symbol + "t";
    // References for v operands, so the new node reads the same variables;
    // the copies of c operands live until the lookup returns.
    const operand_value<typename Kinds3::T0> a = node->operand0();
    const operand_value<typename Kinds3::T1> b = node->operand1();
    const operand_value<typename Kinds3::T2> c = node->operand2();
    if constexpr (ScalarLeft) {
        using kinds = kinds4<Scalar, typename Kinds3::T0, typename Kinds3::T1, typename Kinds3::T2>;
        return synthesize_sf4ext_by_id<kinds>(map, id, scalar, a, b, c, result);
    } else {
        using kinds = kinds4<typename Kinds3::T0, typename Kinds3::T1, typename Kinds3::T2, Scalar>;
        return synthesize_sf4ext_by_id<kinds>(map, id, a, b, c, scalar, result);
    }
}

template <typename Scalar, bool ScalarLeft>
bool fold(const sf4_template_map_type& map, const real& scalar, operator_code operation,
          expression_node<real>* branch, expression_node<real>*& result)
{
    if (!branch)
        return false;
    // ccv and vcc template nodes report no kind and stay as they are.
    switch (branch->node_type()) {
    case nk_vvv: return fold_typed<Scalar, vvv, ScalarLeft>(map, scalar, operation, branch, result);
    case nk_vvc: return fold_typed<Scalar, vvc, ScalarLeft>(map, scalar, operation, branch, result);
    case nk_vcv: return fold_typed<Scalar, vcv, ScalarLeft>(map, scalar, operation, branch, result);
    case nk_cvv: return fold_typed<Scalar, cvv, ScalarLeft>(map, scalar, operation, branch, result);
    case nk_cvc: return fold_typed<Scalar, cvc, ScalarLeft>(map, scalar, operation, branch, result);
    default: return false;
    }
}

} // namespace

template <typename Scalar>
bool synthesize_sf4ext_right(const sf4_template_map_type& map, const real& scalar, operator_code operation,
                             expression_node<real>* branch, expression_node<real>*& result)
{
    return fold<Scalar, true>(map, scalar, operation, branch, result);
}

template <typename Scalar>
bool synthesize_sf4ext_left(const sf4_template_map_type& map, const real& scalar, operator_code operation,
                            expression_node<real>* branch, expression_node<real>*& result)
{
    return fold<Scalar, false>(map, scalar, operation, branch, result);
}

ORMECA_SF4EXT_FOLDING(v_operand, )
ORMECA_SF4EXT_FOLDING(c_operand, )

} // namespace ormeca::details
