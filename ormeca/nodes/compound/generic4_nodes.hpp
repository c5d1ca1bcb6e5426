#pragma once

#include <string>

#include "ormeca/nodes/compound/compound_node_bases.hpp"

// The generic four-operand node: a chain of three binary operators that forms
// no template, evaluated through the operators' functions (the values of the
// parser's binary_operator_map). Operands t0..t3 and operators o0..o2 are
// numbered as they are written, whatever the bracketing: oN stands between
// tN and tN+1, and fN is its function.
namespace ormeca::details {

template <typename T>
struct T0oT1oT20T3process {
    using binary_function = T (*)(const T&, const T&);

    // (t0 o0 t1) o1 (t2 o2 t3), the left pair first
    struct mode0 {
        static T process(const T& t0, const T& t1, const T& t2, const T& t3, binary_function f0,
                         binary_function f1, binary_function f2)
        {
            const T a = f0(t0, t1);
            const T b = f2(t2, t3);
            return f1(a, b);
        }
        static std::string id_text(const std::string& k0, const std::string& k1, const std::string& k2,
                                   const std::string& k3)
        {
            return "(" + k0 + "o" + k1 + ")o(" + k2 + "o" + k3 + ")";
        }
    };

    // t0 o0 (t1 o1 (t2 o2 t3))
    struct mode1 {
        static T process(const T& t0, const T& t1, const T& t2, const T& t3, binary_function f0,
                         binary_function f1, binary_function f2)
        {
            const T a = f2(t2, t3);
            const T b = f1(t1, a);
            return f0(t0, b);
        }
        static std::string id_text(const std::string& k0, const std::string& k1, const std::string& k2,
                                   const std::string& k3)
        {
            return "(" + k0 + ")o((" + k1 + ")o(" + k2 + "o" + k3 + "))";
        }
    };

    // t0 o0 ((t1 o1 t2) o2 t3)
    struct mode2 {
        static T process(const T& t0, const T& t1, const T& t2, const T& t3, binary_function f0,
                         binary_function f1, binary_function f2)
        {
            const T a = f1(t1, t2);
            const T b = f2(a, t3);
            return f0(t0, b);
        }
        static std::string id_text(const std::string& k0, const std::string& k1, const std::string& k2,
                                   const std::string& k3)
        {
            return "(" + k0 + ")o((" + k1 + "o" + k2 + ")o(" + k3 + "))";
        }
    };

    // ((t0 o0 t1) o1 t2) o2 t3
    struct mode3 {
        static T process(const T& t0, const T& t1, const T& t2, const T& t3, binary_function f0,
                         binary_function f1, binary_function f2)
        {
            const T a = f0(t0, t1);
            const T b = f1(a, t2);
            return f2(b, t3);
        }
        static std::string id_text(const std::string& k0, const std::string& k1, const std::string& k2,
                                   const std::string& k3)
        {
            return "((" + k0 + "o" + k1 + ")o(" + k2 + "))o(" + k3 + ")";
        }
    };

    // (t0 o0 (t1 o1 t2)) o2 t3
    struct mode4 {
        static T process(const T& t0, const T& t1, const T& t2, const T& t3, binary_function f0,
                         binary_function f1, binary_function f2)
        {
            const T a = f1(t1, t2);
            const T b = f0(t0, a);
            return f2(b, t3);
        }
        static std::string id_text(const std::string& k0, const std::string& k1, const std::string& k2,
                                   const std::string& k3)
        {
            return "((" + k0 + ")o(" + k1 + "o" + k2 + "))o(" + k3 + ")";
        }
    };
};

using four_mode0 = T0oT1oT20T3process<numeric::real>::mode0;
using four_mode1 = T0oT1oT20T3process<numeric::real>::mode1;
using four_mode2 = T0oT1oT20T3process<numeric::real>::mode2;
using four_mode3 = T0oT1oT20T3process<numeric::real>::mode3;
using four_mode4 = T0oT1oT20T3process<numeric::real>::mode4;

// The fields are public and const, as those of the three-operand generic
// node: nothing changes after construction.
template <typename T, typename T0, typename T1, typename T2, typename T3, typename ProcessMode>
class T0oT1oT2oT3 final : public T0oT1oT2oT3_base_node<T> {
public:
    using binary_function = typename T0oT1oT20T3process<T>::binary_function;

    T0oT1oT2oT3(const T& p0, const T& p1, const T& p2, const T& p3, binary_function pf0, binary_function pf1,
                binary_function pf2)
        : t0(p0), t1(p1), t2(p2), t3(p3), f0(pf0), f1(pf1), f2(pf2)
    {
    }

    T evaluate() override { return ProcessMode::process(t0, t1, t2, t3, f0, f1, f2); }
    std::string id_text() const override { return class_id_text(); }

    // The kind letters in the mode's bracket form, e.g. "(v)o((c)o(vov))";
    // also the synthesizer_map key of the synthesiser that builds the class.
    static std::string class_id_text()
    {
        static const std::string text = ProcessMode::id_text(operand_kind_letter<T0>(), operand_kind_letter<T1>(),
                                                             operand_kind_letter<T2>(), operand_kind_letter<T3>());
        return text;
    }

    T0 t0;
    T1 t1;
    T2 t2;
    T3 t3;
    const binary_function f0;
    const binary_function f1;
    const binary_function f2;
};

template <typename Kinds, typename Mode>
using generic4_node = T0oT1oT2oT3<numeric::real, typename Kinds::T0, typename Kinds::T1, typename Kinds::T2,
                                  typename Kinds::T3, Mode>;

// The 43 classes, one table of (kinds, mode), in the order the synthesisers
// are registered. Modes 2 and 4 have no vccv: their inner chain would hold
// the two constants side by side, which fold into one.
#define ORMECA_GENERIC4_MODE0(X) \
    X(vvvv, four_mode0) X(vvvc, four_mode0) X(vvcv, four_mode0) X(vcvv, four_mode0) X(cvvv, four_mode0) \
    X(cvcv, four_mode0) X(vcvc, four_mode0) X(cvvc, four_mode0) X(vccv, four_mode0)
#define ORMECA_GENERIC4_MODE1(X) \
    X(vvvv, four_mode1) X(vvvc, four_mode1) X(vvcv, four_mode1) X(vcvv, four_mode1) X(cvvv, four_mode1) \
    X(cvcv, four_mode1) X(vcvc, four_mode1) X(cvvc, four_mode1) X(vccv, four_mode1)
#define ORMECA_GENERIC4_MODE2(X) \
    X(vvvv, four_mode2) X(vvvc, four_mode2) X(vvcv, four_mode2) X(vcvv, four_mode2) X(cvvv, four_mode2) \
    X(cvcv, four_mode2) X(vcvc, four_mode2) X(cvvc, four_mode2)
#define ORMECA_GENERIC4_MODE3(X) \
    X(vvvv, four_mode3) X(vvvc, four_mode3) X(vvcv, four_mode3) X(vcvv, four_mode3) X(cvvv, four_mode3) \
    X(cvcv, four_mode3) X(vcvc, four_mode3) X(cvvc, four_mode3) X(vccv, four_mode3)
#define ORMECA_GENERIC4_MODE4(X) \
    X(vvvv, four_mode4) X(vvvc, four_mode4) X(vvcv, four_mode4) X(vcvv, four_mode4) X(cvvv, four_mode4) \
    X(cvcv, four_mode4) X(vcvc, four_mode4) X(cvvc, four_mode4)
#define ORMECA_GENERIC4_CLASSES(X) \
    ORMECA_GENERIC4_MODE0(X) ORMECA_GENERIC4_MODE1(X) ORMECA_GENERIC4_MODE2(X) ORMECA_GENERIC4_MODE3(X) \
    ORMECA_GENERIC4_MODE4(X)

// One mode per translation unit (generic4_<mode>_nodes.cpp).
#define ORMECA_GENERIC4_CLASS(kinds, mode, linkage) \
    linkage template class T0oT1oT2oT3<numeric::real, kinds::T0, kinds::T1, kinds::T2, kinds::T3, mode>;
#define ORMECA_GENERIC4_EXTERN(kinds, mode) ORMECA_GENERIC4_CLASS(kinds, mode, extern)
ORMECA_GENERIC4_CLASSES(ORMECA_GENERIC4_EXTERN)
#undef ORMECA_GENERIC4_EXTERN

// Made over t0..t3 in operand order (v: the variable's own storage; c:
// copied at its own precision) and f0, f1, f2, the functions of o0, o1, o2.
template <typename Kinds, typename Mode>
expression_node<numeric::real>* create_generic4_node(const numeric::real& t0, const numeric::real& t1,
                                                     const numeric::real& t2, const numeric::real& t3,
                                                     T0oT1oT20T3process<numeric::real>::binary_function f0,
                                                     T0oT1oT20T3process<numeric::real>::binary_function f1,
                                                     T0oT1oT20T3process<numeric::real>::binary_function f2)
{
    using node = generic4_node<Kinds, Mode>;
    // Without constants there is nothing to copy and the depth is the default 1.
    if constexpr (Kinds::constants == 0)
        return new node(t0, t1, t2, t3, f0, f1, f2);
    else
        return create_node<node>(t0, t1, t2, t3, f0, f1, f2);
}

} // namespace ormeca::details
