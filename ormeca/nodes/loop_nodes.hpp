#pragma once

#include <type_traits>
#include <utility>

#include "ormeca/nodes/expression_node.hpp"
#include "ormeca/nodes/loop_control.hpp"

// while, repeat ... until and for, each in four forms: plain; _bc, which
// catches break and continue from its body; _rtc, which asks a
// loop_check_hook before every body run; _bc_rtc, both. A loop's value is its
// last completed body value, 0 when the body never ran.
namespace ormeca::details {

// The shape while and repeat ... until share: a condition and a body.
// Derived supplies run().
template <typename T, typename Derived, loop_kind Kind, node_kind Type>
class condition_body_loop : public expression_node<T> {
public:
    static constexpr loop_kind kind = Kind;

    condition_body_loop(expression_node<T>* condition, expression_node<T>* body)
        : condition_(make_branch(condition)), body_(make_branch(body))
    {
    }

    T evaluate() override
    {
        unchecked_loop check;
        return static_cast<Derived*>(this)->template run<false>(check);
    }
    node_kind node_type() const override { return Type; }
    bool is_valid() const override { return branch_is_valid(condition_) && branch_is_valid(body_); }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pair(condition_, list);
        collect_branch_pair(body_, list);
    }
    std::size_t compute_depth() override { return this->depth_of_branches(condition_, body_); }

protected:
    branch_pair<T> condition_;
    branch_pair<T> body_;
};

template <typename T>
class while_loop_node : public condition_body_loop<T, while_loop_node<T>, lk_while, nk_while_loop> {
public:
    using condition_body_loop<T, while_loop_node<T>, lk_while, nk_while_loop>::condition_body_loop;

    template <bool CatchSignals, typename Check>
    T run(Check& check);
};

template <typename T>
class repeat_until_loop_node
    : public condition_body_loop<T, repeat_until_loop_node<T>, lk_repeat_until, nk_repeat_until_loop> {
public:
    using condition_body_loop<T, repeat_until_loop_node<T>, lk_repeat_until,
                              nk_repeat_until_loop>::condition_body_loop;

    template <bool CatchSignals, typename Check>
    T run(Check& check);
};

template <typename T>
class for_loop_node : public expression_node<T> {
public:
    static constexpr loop_kind kind = lk_for;

    // The initialiser and the incrementer may be null.
    for_loop_node(expression_node<T>* initialiser, expression_node<T>* condition, expression_node<T>* incrementer,
                  expression_node<T>* body)
        : initialiser_(make_branch(initialiser)), condition_(make_branch(condition)),
          incrementer_(make_branch(incrementer)), body_(make_branch(body))
    {
    }

    T evaluate() override
    {
        unchecked_loop check;
        return run<false>(check);
    }
    node_kind node_type() const override { return nk_for_loop; }
    bool is_valid() const override { return condition_.first && body_.first; }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        collect_branch_pair(initialiser_, list);
        collect_branch_pair(condition_, list);
        collect_branch_pair(incrementer_, list);
        collect_branch_pair(body_, list);
    }
    std::size_t compute_depth() override
    {
        return this->depth_of_branches(initialiser_, condition_, incrementer_, body_);
    }

    template <bool CatchSignals, typename Check>
    T run(Check& check);

protected:
    branch_pair<T> initialiser_;
    branch_pair<T> condition_;
    branch_pair<T> incrementer_;
    branch_pair<T> body_;
};

// The _bc form of a loop class.
template <typename Loop>
class loop_bc_node : public Loop {
public:
    using T = typename Loop::value_type;
    using Loop::Loop;

    T evaluate() override
    {
        unchecked_loop check;
        return this->template run<true>(check);
    }
};

// The _rtc form (CatchSignals false) and the _bc_rtc form (true) of a loop class.
template <typename Loop, bool CatchSignals>
class loop_rtc_node final : public std::conditional_t<CatchSignals, loop_bc_node<Loop>, Loop>,
                            public loop_runtime_checker {
    using base = std::conditional_t<CatchSignals, loop_bc_node<Loop>, Loop>;

public:
    using T = typename Loop::value_type;

    // The hook first, then the branches of the plain form in their order.
    template <typename... Branches>
    explicit loop_rtc_node(loop_check_hook* hook, Branches&&... branches)
        : base(std::forward<Branches>(branches)...), loop_runtime_checker(hook, Loop::kind)
    {
    }

    T evaluate() override { return this->template run<CatchSignals>(static_cast<loop_runtime_checker&>(*this)); }
    bool is_valid() const override { return check_hook != nullptr && base::is_valid(); }
};

// break, with an optional value (NaN without one), and continue: both signal
// by throwing, and only the _bc loop forms catch them.
template <typename T>
class break_node final : public expression_node<T> {
public:
    explicit break_node(expression_node<T>* value) : value_(make_branch(value)) {}

    T evaluate() override
    {
        throw break_exception<T>{value_.first ? value_.first->evaluate() : numeric::quiet_nan()};
    }
    node_kind node_type() const override { return nk_break; }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override { collect_branch_pair(value_, list); }
    std::size_t compute_depth() override { return this->depth_of_branches(value_); }

private:
    branch_pair<T> value_;
};

template <typename T>
class continue_node final : public expression_node<T> {
public:
    T evaluate() override { throw continue_exception(); }
    node_kind node_type() const override { return nk_break; }
};

template <typename T> using while_loop_bc_node = loop_bc_node<while_loop_node<T>>;
template <typename T> using while_loop_rtc_node = loop_rtc_node<while_loop_node<T>, false>;
template <typename T> using while_loop_bc_rtc_node = loop_rtc_node<while_loop_node<T>, true>;
template <typename T> using repeat_until_loop_bc_node = loop_bc_node<repeat_until_loop_node<T>>;
template <typename T> using repeat_until_loop_rtc_node = loop_rtc_node<repeat_until_loop_node<T>, false>;
template <typename T> using repeat_until_loop_bc_rtc_node = loop_rtc_node<repeat_until_loop_node<T>, true>;
template <typename T> using for_loop_bc_node = loop_bc_node<for_loop_node<T>>;
template <typename T> using for_loop_rtc_node = loop_rtc_node<for_loop_node<T>, false>;
template <typename T> using for_loop_bc_rtc_node = loop_rtc_node<for_loop_node<T>, true>;

} // namespace ormeca::details
