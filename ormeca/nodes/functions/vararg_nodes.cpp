#include "ormeca/nodes/functions/vararg_nodes.hpp"

#include <utility>

namespace ormeca::details {

namespace {

// Argument k of apply: the branch's value, evaluated when asked for.
template <typename T>
class branch_values {
public:
    using value_type = T;
    explicit branch_values(const std::vector<branch_pair<T>>& list) : list_(list) {}
    std::size_t size() const { return list_.size(); }
    T operator[](std::size_t k) const { return list_[k].first->evaluate(); }

private:
    const std::vector<branch_pair<T>>& list_;
};

// Argument k of apply_refs: the variable's current value, read in place.
template <typename T>
class variable_values {
public:
    using value_type = T;
    explicit variable_values(const std::vector<const T*>& list) : list_(list) {}
    std::size_t size() const { return list_.size(); }
    const T& operator[](std::size_t k) const { return *list_[k]; }

private:
    const std::vector<const T*>& list_;
};

// The unrolled routine of Rules for the count in hand, or its loop when the
// count lies outside [Rules::first, Rules::last].
template <typename Rules, std::size_t N = Rules::first, typename Values>
typename Values::value_type run(const Values& v)
{
    if constexpr (N == Rules::first && N > 0) {
        if (v.size() < N)
            return Rules::loop(v);
    }
    if (v.size() == N)
        return Rules::template fixed<N>(v);
    if constexpr (N < Rules::last)
        return run<Rules, N + 1>(v);
    else
        return Rules::loop(v);
}

// The steps below are calls of their own so that an evaluated argument is
// released before the next one is evaluated.
using binary_mpfr = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

template <binary_mpfr F, typename T, typename Values>
void combine(T& result, const Values& v, std::size_t k)
{
    result = numeric::at_larger_precision<F>(result, v[k]);
}

// ((x0 op x1) op x2) ..., each step a new value at the larger precision.
template <binary_mpfr F, typename Values, std::size_t... I>
typename Values::value_type chain(const Values& v, std::index_sequence<I...>)
{
    typename Values::value_type result = v[0];
    (combine<F>(result, v, I + 1), ...);
    return result;
}

template <typename Values>
bool is_zero_at(const Values& v, std::size_t k)
{
    return numeric::is_zero(v[k]);
}

template <typename Values>
void evaluate_only(const Values& v, std::size_t k)
{
    (void)v[k];
}

} // namespace

namespace vararg_rules {

// Up to five arguments, the unrolled chain of F; their loops differ.
template <typename T, binary_mpfr F>
struct chained {
    static constexpr std::size_t first = 0, last = 5;

    template <std::size_t N, typename Values>
    static T fixed(const Values& v)
    {
        if constexpr (N == 0)
            return T(0);
        else
            return chain<F>(v, std::make_index_sequence<N - 1>());
    }
};

template <typename T>
struct sum : chained<T, mpfr_add> {
    // Every partial sum rounds to the accumulator's default precision.
    template <typename Values>
    static T loop(const Values& v)
    {
        T total(0);
        for (std::size_t k = 0; k < v.size(); ++k)
            total += v[k];
        return total;
    }
};

template <typename T>
struct product : chained<T, mpfr_mul> {
    // In place into the first argument's copy, so its precision rules.
    template <typename Values>
    static T loop(const Values& v)
    {
        T result = v[0];
        for (std::size_t k = 1; k < v.size(); ++k)
            result *= v[k];
        return result;
    }
};

template <typename T>
struct mean {
    static constexpr std::size_t first = 0, last = 5;

    template <std::size_t N, typename Values>
    static T fixed(const Values& v)
    {
        if constexpr (N < 2)
            return sum<T>::template fixed<N>(v);
        else
            return divided(sum<T>::template fixed<N>(v), N);
    }

    template <typename Values>
    static T loop(const Values& v)
    {
        return divided(sum<T>::loop(v), v.size());
    }

private:
    // The count is made at the default precision, which can raise the result's.
    static T divided(const T& total, std::size_t count)
    {
        return numeric::at_larger_precision<mpfr_div>(total, T(count));
    }
};

// min and max: Largest picks the greater, otherwise the lesser; the held
// value is replaced only on a strict comparison, which NaN never passes.
template <typename T, bool Largest>
struct extreme {
    static constexpr std::size_t first = 0, last = 5;

    static bool replaces(const T& held, const T& x) { return Largest ? numeric::less(held, x) : numeric::less(x, held); }
    static const T& pick(const T& a, const T& b) { return replaces(a, b) ? b : a; }

    // Fixed pairings: (x0 x1), then x2 alone or against x3, then x4.
    template <std::size_t N, typename Values>
    static T fixed(const Values& v)
    {
        if constexpr (N == 0) {
            return T(0);
        } else if constexpr (N == 1) {
            return v[0];
        } else {
            const T& x0 = v[0];
            const T& x1 = v[1];
            const T& front = pick(x0, x1);
            if constexpr (N == 2) {
                return front;
            } else if constexpr (N == 3) {
                const T& x2 = v[2];
                return pick(front, x2);
            } else {
                const T& x2 = v[2];
                const T& x3 = v[3];
                const T& four = pick(front, pick(x2, x3));
                if constexpr (N == 4) {
                    return four;
                } else {
                    const T& x4 = v[4];
                    return pick(four, x4);
                }
            }
        }
    }

    template <typename Values>
    static T loop(const Values& v)
    {
        T held = v[0];
        for (std::size_t k = 1; k < v.size(); ++k) {
            auto&& x = v[k];
            if (replaces(held, x))
                held = std::forward<decltype(x)>(x);
        }
        return held;
    }
};

template <typename T>
struct smallest : extreme<T, false> {};

template <typename T>
struct largest : extreme<T, true> {};

// mand and mor: stop at the first argument whose zero test differs from
// Any's wanted outcome; mor (Any) stops at a non-zero, mand at a zero.
template <typename T, bool Any>
struct short_circuit {
    static constexpr std::size_t first = 1, last = 5;

    template <std::size_t N, typename Values>
    static T fixed(const Values& v)
    {
        return numeric::truth(stops_early(v, std::make_index_sequence<N>()) == Any);
    }

    template <typename Values>
    static T loop(const Values& v)
    {
        for (std::size_t k = 0; k < v.size(); ++k)
            if (is_zero_at(v, k) != Any)
                return numeric::truth(Any);
        return numeric::truth(!Any);
    }

private:
    template <typename Values, std::size_t... I>
    static bool stops_early(const Values& v, std::index_sequence<I...>)
    {
        return ((is_zero_at(v, I) != Any) || ...);
    }
};

template <typename T>
struct all_nonzero : short_circuit<T, false> {};

template <typename T>
struct any_nonzero : short_circuit<T, true> {};

template <typename T>
struct sequence {
    static constexpr std::size_t first = 0, last = 8;

    template <std::size_t N, typename Values>
    static T fixed(const Values& v)
    {
        if constexpr (N == 0) {
            return numeric::quiet_nan();
        } else {
            fixed_leading(v, std::make_index_sequence<N - 1>());
            return v[N - 1];
        }
    }

    template <typename Values>
    static T loop(const Values& v)
    {
        const std::size_t last_index = v.size() - 1;
        for (std::size_t k = 0; k < last_index; ++k)
            evaluate_only(v, k);
        return v[last_index];
    }

private:
    template <typename Values, std::size_t... I>
    static void fixed_leading(const Values& v, std::index_sequence<I...>)
    {
        (evaluate_only(v, I), ...);
    }
};

} // namespace vararg_rules

template <typename T, typename Rules>
T vararg_operator<T, Rules>::apply(const std::vector<branch_pair<T>>& arguments)
{
    return run<Rules>(branch_values<T>(arguments));
}

template <typename T, typename Rules>
T vararg_operator<T, Rules>::apply_refs(const std::vector<const T*>& arguments)
{
    return run<Rules>(variable_values<T>(arguments));
}

namespace {

// Fills list with one entry per argument while entry_of accepts them; the
// first refusal empties the list and leaves the rest unexamined.
template <typename Entry, typename T, typename EntryOf>
bool take_arguments(std::vector<Entry>& list, const std::vector<expression_node<T>*>& arguments, EntryOf entry_of)
{
    list.resize(arguments.size());
    for (std::size_t k = 0; k < arguments.size(); ++k) {
        if (!entry_of(arguments[k], list[k])) {
            list.clear();
            return false;
        }
    }
    return true;
}

} // namespace

template <typename T, typename VarargOp>
vararg_node<T, VarargOp>::vararg_node(const std::vector<expression_node<T>*>& arguments)
{
    initialised_ = take_arguments(branch_list_, arguments, [](expression_node<T>* argument, branch_pair<T>& entry) {
        if (!argument || !argument->is_valid())
            return false;
        entry = make_branch(argument);
        return true;
    });
}

template <typename T, typename VarargOp>
T vararg_node<T, VarargOp>::evaluate()
{
    return VarargOp::apply(branch_list_);
}

template <typename T, typename VarargOp>
vararg_varnode<T, VarargOp>::vararg_varnode(const std::vector<expression_node<T>*>& arguments)
{
    initialised_ = take_arguments(value_refs_, arguments, [](expression_node<T>* argument, const T*& entry) {
        if (!argument || !argument->is_valid() || argument->node_type() != nk_variable)
            return false;
        auto* variable = dynamic_cast<ivariable<T>*>(argument);
        if (!variable)
            return false;
        entry = &variable->value_ref();
        return true;
    });
}

template <typename T, typename VarargOp>
T vararg_varnode<T, VarargOp>::evaluate()
{
    return VarargOp::apply_refs(value_refs_);
}

using numeric::real;

#define ORMECA_INSTANTIATE_VARARG(op)                          \
    template struct vararg_operator<real, op<real>::rules>;    \
    template class vararg_node<real, op<real>>;                \
    template class vararg_varnode<real, op<real>>;
ORMECA_INSTANTIATE_VARARG(vararg_add_op)
ORMECA_INSTANTIATE_VARARG(vararg_mul_op)
ORMECA_INSTANTIATE_VARARG(vararg_avg_op)
ORMECA_INSTANTIATE_VARARG(vararg_min_op)
ORMECA_INSTANTIATE_VARARG(vararg_max_op)
ORMECA_INSTANTIATE_VARARG(vararg_mand_op)
ORMECA_INSTANTIATE_VARARG(vararg_mor_op)
ORMECA_INSTANTIATE_VARARG(vararg_multi_op)
#undef ORMECA_INSTANTIATE_VARARG

} // namespace ormeca::details
