#pragma once

#include <string>

#include "ormeca/nodes/compound/compound_node_bases.hpp"

// The generic three-operand node: a chain of two binary operators that forms
// no template, evaluated through the operators' functions (the values of the
// parser's binary_operator_map). o0 is the operator written first, o1 the
// second, whatever the bracketing.
namespace ormeca::details {

template <typename T>
struct T0oT1oT2process {
    using binary_function = T (*)(const T&, const T&);

    // (t0 o0 t1) o1 t2
    struct mode0 {
        static T process(const T& t0, const T& t1, const T& t2, binary_function f0, binary_function f1)
        {
            return f1(f0(t0, t1), t2);
        }
        static std::string id_text(const std::string& l0, const std::string& l1, const std::string& l2)
        {
            return "(" + l0 + "o" + l1 + ")o(" + l2 + ")";
        }
    };

    // t0 o0 (t1 o1 t2)
    struct mode1 {
        static T process(const T& t0, const T& t1, const T& t2, binary_function f0, binary_function f1)
        {
            return f0(t0, f1(t1, t2));
        }
        static std::string id_text(const std::string& l0, const std::string& l1, const std::string& l2)
        {
            return "(" + l0 + ")o(" + l1 + "o" + l2 + ")";
        }
    };
};

using mode0 = T0oT1oT2process<numeric::real>::mode0;
using mode1 = T0oT1oT2process<numeric::real>::mode1;

// The fields are public: a larger synthesis reads a generic node's operands
// and functions back and replaces it.
template <typename T, typename T0, typename T1, typename T2, typename ProcessMode>
class T0oT1oT2 final : public T0oT1oT2_base_node<T> {
public:
    using binary_function = typename T0oT1oT2process<T>::binary_function;

    T0oT1oT2(const T& p0, const T& p1, const T& p2, binary_function pf0, binary_function pf1)
        : t0(p0), t1(p1), t2(p2), f0(pf0), f1(pf1)
    {
    }

    T evaluate() override { return ProcessMode::process(t0, t1, t2, f0, f1); }
    node_kind node_type() const override { return kinds3<T0, T1, T2>::kind; }
    std::string id_text() const override { return class_id_text(); }

    // The kind letters in the mode's bracket form, e.g. "(vov)o(c)"; also
    // the synthesizer_map key of the synthesiser that builds the class.
    static std::string class_id_text()
    {
        static const std::string text =
            ProcessMode::id_text(operand_kind_letter<T0>(), operand_kind_letter<T1>(), operand_kind_letter<T2>());
        return text;
    }

    T0 t0;
    T1 t1;
    T2 t2;
    binary_function f0;
    binary_function f1;
};

template <typename Kinds, typename Mode>
using generic3_node = T0oT1oT2<numeric::real, typename Kinds::T0, typename Kinds::T1, typename Kinds::T2, Mode>;

// The twelve classes: ccv is reached only as c0 o0 (c1 o1 v) and vcc only
// as (v o0 c0) o1 c1.
#define ORMECA_GENERIC3_CLASSES(X) \
    X(vvv, mode0) X(vvv, mode1) X(vvc, mode0) X(vvc, mode1) X(vcv, mode0) X(vcv, mode1) \
    X(cvv, mode0) X(cvv, mode1) X(cvc, mode0) X(cvc, mode1) X(ccv, mode1) X(vcc, mode0)

#define ORMECA_GENERIC3_EXTERN(kinds, mode) extern template class T0oT1oT2<numeric::real, \
    kinds::T0, kinds::T1, kinds::T2, mode>;
ORMECA_GENERIC3_CLASSES(ORMECA_GENERIC3_EXTERN)
#undef ORMECA_GENERIC3_EXTERN

// Made over t0, t1, t2 in operand order (v: the variable's own storage; c:
// copied at its own precision) and f0, f1, the functions of o0 and o1.
template <typename Kinds, typename Mode>
expression_node<numeric::real>* create_generic3_node(const numeric::real& t0, const numeric::real& t1,
                                                     const numeric::real& t2,
                                                     typename T0oT1oT2process<numeric::real>::binary_function f0,
                                                     typename T0oT1oT2process<numeric::real>::binary_function f1)
{
    using node = generic3_node<Kinds, Mode>;
    // Without constants there is nothing to copy and the depth is the default 1.
    if constexpr (Kinds::constants == 0)
        return new node(t0, t1, t2, f0, f1);
    else
        return create_node<node>(t0, t1, t2, f0, f1);
}

} // namespace ormeca::details
