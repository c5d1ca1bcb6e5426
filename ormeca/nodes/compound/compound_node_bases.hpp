#pragma once

#include <string>
#include <type_traits>

#include "ormeca/nodes/expression_node.hpp"

// What every compound node shares. A compound node evaluates a chain of
// binary operators over variables and constants in one step: it reads each
// variable in place through a reference, holds an exact copy of each
// constant, owns no branch and keeps the default depth of 1. The generator
// recognises the families by a type test against the bases below, never by
// node_type (template and generic nodes share 106..110, ccv and vcc report 0).
namespace ormeca::details {

// Operand kinds, as the field types of a compound node: v a reference to a
// variable's value, c the node's own copy of a constant.
using v_operand = const numeric::real&;
using c_operand = const numeric::real;

template <typename Operand>
constexpr bool is_constant_operand = !std::is_reference_v<Operand>;

// "v" or "c"; the class-id texts of the generic nodes are built from these.
template <typename Operand>
std::string operand_kind_letter()
{
    static const std::string letter = is_constant_operand<Operand> ? "c" : "v";
    return letter;
}

// The operand kinds of a three-operand node, in operand order.
template <typename T0_, typename T1_, typename T2_>
struct kinds3 {
    using T0 = T0_;
    using T1 = T1_;
    using T2 = T2_;
    static constexpr int constants =
        is_constant_operand<T0> + is_constant_operand<T1> + is_constant_operand<T2>;
    static_assert(constants < 3, "a chain of constants is folded, never a compound node");

    // ccv and vcc report no kind of their own: folding into four operands
    // leaves them alone.
    static constexpr node_kind kind = !is_constant_operand<T0>
                                          ? (!is_constant_operand<T1> ? (!is_constant_operand<T2> ? nk_vvv : nk_vvc)
                                                                      : (!is_constant_operand<T2> ? nk_vcv : nk_none))
                                          : (!is_constant_operand<T1> ? (!is_constant_operand<T2> ? nk_cvv : nk_cvc)
                                                                      : nk_none);
};

using vvv = kinds3<v_operand, v_operand, v_operand>;
using vvc = kinds3<v_operand, v_operand, c_operand>;
using vcv = kinds3<v_operand, c_operand, v_operand>;
using cvv = kinds3<c_operand, v_operand, v_operand>;
using cvc = kinds3<c_operand, v_operand, c_operand>;
using ccv = kinds3<c_operand, c_operand, v_operand>;
using vcc = kinds3<v_operand, c_operand, c_operand>;

// The operand kinds of a four-operand node, in operand order. Thirteen of
// the sixteen combinations have nodes; cccc, cccv and vccc none, since no
// synthesis or fold forms them.
template <typename T0_, typename T1_, typename T2_, typename T3_>
struct kinds4 {
    using T0 = T0_;
    using T1 = T1_;
    using T2 = T2_;
    using T3 = T3_;
    static constexpr int constants = is_constant_operand<T0> + is_constant_operand<T1> + is_constant_operand<T2> +
                                     is_constant_operand<T3>;
    // One bit per constant, t0 the highest.
    static constexpr unsigned mask = is_constant_operand<T0> * 8u + is_constant_operand<T1> * 4u +
                                     is_constant_operand<T2> * 2u + is_constant_operand<T3> * 1u;
    static_assert(mask != 0xf && mask != 0xe && mask != 0x7, "no four-operand node of these kinds");

    // 111..119 go to vvvv, vvvc, vvcv, vcvv, cvvv, cvcv, vcvc, cvvc, vccv;
    // the kinds reached only by folding report none and are never folded again.
    static constexpr node_kind kind = mask == 0x0   ? nk_vvvv
                                      : mask == 0x1 ? nk_vvvc
                                      : mask == 0x2 ? nk_vvcv
                                      : mask == 0x4 ? nk_vcvv
                                      : mask == 0x8 ? nk_cvvv
                                      : mask == 0xa ? nk_cvcv
                                      : mask == 0x5 ? nk_vcvc
                                      : mask == 0x9 ? nk_cvvc
                                      : mask == 0x6 ? nk_vccv
                                                    : nk_none;
};

using vvvv = kinds4<v_operand, v_operand, v_operand, v_operand>;
using vvvc = kinds4<v_operand, v_operand, v_operand, c_operand>;
using vvcv = kinds4<v_operand, v_operand, c_operand, v_operand>;
using vcvv = kinds4<v_operand, c_operand, v_operand, v_operand>;
using cvvv = kinds4<c_operand, v_operand, v_operand, v_operand>;
using cvcv = kinds4<c_operand, v_operand, c_operand, v_operand>;
using vcvc = kinds4<v_operand, c_operand, v_operand, c_operand>;
using cvvc = kinds4<c_operand, v_operand, v_operand, c_operand>;
using vccv = kinds4<v_operand, c_operand, c_operand, v_operand>;
using ccvc = kinds4<c_operand, c_operand, v_operand, c_operand>;
using ccvv = kinds4<c_operand, c_operand, v_operand, v_operand>;
using cvcc = kinds4<c_operand, v_operand, c_operand, c_operand>;
using vvcc = kinds4<v_operand, v_operand, c_operand, c_operand>;

// Every three-operand compound node. id_text is the template id of a
// template node ("(t+t)/t") and the class-id text of a generic one
// ("(vov)o(v)"); the generator names the branch by it.
template <typename T>
class T0oT1oT2_base_node : public expression_node<T> {
public:
    virtual std::string id_text() const = 0;
};

// Every four-operand compound node, template or generic; named, like the
// three-operand ones, by id_text.
template <typename T>
class T0oT1oT2oT3_base_node : public expression_node<T> {
public:
    virtual std::string id_text() const = 0;
};

// What an accessor hands out: the variable's own storage for v, a copy at
// the constant's precision for c.
template <typename Operand>
using operand_value = std::remove_const_t<Operand>;

// The operands of a three-operand template node, for the folds that build a
// larger node from the same variables and constants.
template <typename T, typename T0, typename T1, typename T2>
class sf3ext_type_node : public T0oT1oT2_base_node<T> {
public:
    virtual operand_value<T0> operand0() const = 0;
    virtual operand_value<T1> operand1() const = 0;
    virtual operand_value<T2> operand2() const = 0;
};

} // namespace ormeca::details
