#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/nodes/strings/string_interfaces.hpp"
#include "ormeca/nodes/strings/string_leaf_nodes.hpp"
#include "ormeca/nodes/strings/string_operators.hpp"

// The comparison nodes of two (or, for inrange, three) strings. The four
// families over variables and literals hold their operands in place: S0 and
// S1 are std::string& for a variable, read afresh at each evaluation, or the
// node's own copy of a literal. Each shape and operator is a class of its
// own, so an evaluation reaches both strings and applies its operator
// without dispatch. Their value is 1 or 0; a failed range gives 0, in the
// general family NaN.
namespace ormeca::details {

template <typename T>
class sos_base_node : public expression_node<T> {
public:
    virtual operator_code op_code() const = 0;
};

// The part of a held string that a ranged operand names, resolved now and
// read after every bound of the node ran.
template <typename T>
struct held_range {
    range_pack<T>& pack;
    std::size_t r0 = 0;
    std::size_t r1 = 0;

    bool resolve() { return pack.resolve(r0, r1, npos); }
    bool part(const std::string& whole, std::string_view& out) const { return range_part(whole, r0, r1, out); }
};

// The same for a node with one range, whose bounds are all it runs.
template <typename T>
bool held_part(range_pack<T>& pack, const std::string& whole, std::string_view& out)
{
    held_range<T> range{pack};
    return range.resolve() && range.part(whole, out);
}

// A node over held strings with packs: 1 + the deepest bound, cached.
template <typename T>
std::size_t held_ranges_depth(node_depth_base<expression_node<T>>& node, const range_pack<T>& a,
                              const range_pack<T>& b)
{
    if (!node.depth_set) {
        const std::size_t da = a.bound_depth(), db = b.bound_depth();
        node.depth = 1 + (da > db ? da : db);
        node.depth_set = true;
    }
    return node.depth;
}

// The two held strings and the operator's numbers, shared by the four families.
template <typename T, typename S0, typename S1, typename Op>
class held_strings_node : public sos_base_node<T> {
public:
    node_kind node_type() const override { return string_op<Op>::kind; }
    operator_code op_code() const override { return string_op<Op>::code; }

protected:
    template <typename A, typename B>
    held_strings_node(A&& s0, B&& s1) : s0_(std::forward<A>(s0)), s1_(std::forward<B>(s1))
    {
    }

    S0 s0_;
    S1 s1_;
};

template <typename T, typename S0, typename S1, typename Op>
class sos_node final : public held_strings_node<T, S0, S1, Op> {
public:
    template <typename A, typename B>
    sos_node(A&& s0, B&& s1) : held_strings_node<T, S0, S1, Op>(std::forward<A>(s0), std::forward<B>(s1))
    {
    }

    T evaluate() override { return string_op<Op>::apply(this->s0_, this->s1_); }
};

// One ranged operand, on the left (Side 0) or the right (Side 1); the other
// is read whole.
template <typename T, typename S0, typename S1, typename RangePack, typename Op, int Side>
class held_one_range_node : public held_strings_node<T, S0, S1, Op> {
public:
    template <typename A, typename B>
    held_one_range_node(A&& s0, B&& s1, const RangePack& rp)
        : held_strings_node<T, S0, S1, Op>(std::forward<A>(s0), std::forward<B>(s1)), rp_(rp)
    {
    }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override { rp_.collect_bound_nodes(list); }

    T evaluate() override
    {
        std::string_view part;
        if constexpr (Side == 0) {
            if (!held_part(rp_, this->s0_, part))
                return numeric::truth(false);
            return string_op<Op>::apply(part, this->s1_);
        } else {
            if (!held_part(rp_, this->s1_, part))
                return numeric::truth(false);
            return string_op<Op>::apply(this->s0_, part);
        }
    }
    std::size_t compute_depth() override { return held_ranges_depth<T>(*this, rp_, rp_); }

private:
    RangePack rp_;
};

// String, operator, ranged string.
template <typename T, typename S0, typename S1, typename RangePack, typename Op>
class str_xoxr_node final : public held_one_range_node<T, S0, S1, RangePack, Op, 1> {
public:
    using held_one_range_node<T, S0, S1, RangePack, Op, 1>::held_one_range_node;
};

// Ranged string, operator, string.
template <typename T, typename S0, typename S1, typename RangePack, typename Op>
class str_xrox_node final : public held_one_range_node<T, S0, S1, RangePack, Op, 0> {
public:
    using held_one_range_node<T, S0, S1, RangePack, Op, 0>::held_one_range_node;
};

// Both ranged: the left range resolves first, and when it fails the right
// one's bounds do not run.
template <typename T, typename S0, typename S1, typename RangePack, typename Op>
class str_xroxr_node final : public held_strings_node<T, S0, S1, Op> {
public:
    template <typename A, typename B>
    str_xroxr_node(A&& s0, B&& s1, const RangePack& rp0, const RangePack& rp1)
        : held_strings_node<T, S0, S1, Op>(std::forward<A>(s0), std::forward<B>(s1)), rp0_(rp0), rp1_(rp1)
    {
    }
    void collect_owned_branches(std::vector<expression_node<T>**>& list) override
    {
        rp0_.collect_bound_nodes(list);
        rp1_.collect_bound_nodes(list);
    }

    T evaluate() override
    {
        held_range<T> left{rp0_}, right{rp1_};
        std::string_view part0, part1;
        if (!left.resolve() || !right.resolve() || !left.part(this->s0_, part0) || !right.part(this->s1_, part1))
            return numeric::truth(false);
        return string_op<Op>::apply(part0, part1);
    }
    std::size_t compute_depth() override { return held_ranges_depth<T>(*this, rp0_, rp1_); }

private:
    RangePack rp0_;
    RangePack rp1_;
};

// Any two string expressions as branches; a failed range on either side
// gives NaN.
template <typename T, typename Op>
class str_sogens_node final : public binary_node<T> {
public:
    str_sogens_node(const operator_code& operation, expression_node<T>* left, expression_node<T>* right)
        : binary_node<T>(operation, left, right)
    {
        initialised_ = operand0_.bind(left) && operand1_.bind(right);
    }

    T evaluate() override
    {
        std::string_view part0, part1;
        if (!evaluate_string_pair(this->branch_, operand0_, operand1_, part0, part1))
            return numeric::quiet_nan();
        return string_op<Op>::apply(part0, part1);
    }
    node_kind node_type() const override { return string_op<Op>::kind; }
    bool is_valid() const override { return initialised_; }
    void collect_node_state(node_state_list<T>& list) override
    {
        operand0_.collect_state(list);
        operand1_.collect_state(list);
    }

private:
    string_operand<T> operand0_;
    string_operand<T> operand1_;
    bool initialised_ = false;
};

template <typename T>
class sosos_base_node : public expression_node<T> {
public:
    operator_code op_code() const { return op_inrange; }
};

// inrange over three variables and literals, compared where they are stored.
template <typename T, typename S0, typename S1, typename S2, typename Op>
class sosos_node final : public sosos_base_node<T> {
public:
    template <typename A, typename B, typename C>
    sosos_node(A&& s0, B&& s1, C&& s2) : s0_(std::forward<A>(s0)), s1_(std::forward<B>(s1)), s2_(std::forward<C>(s2))
    {
    }

    T evaluate() override { return Op::apply(s0_, s1_, s2_); }
    node_kind node_type() const override { return nk_inranges; }

private:
    S0 s0_;
    S1 s1_;
    S2 s2_;
};

// One operand of a comparison over variables and literals as the generator
// hands it over: a variable's storage (v), or else a text the node copies
// (c), with the range taken out of a ranged operand.
struct comparison_operand {
    std::string* variable = nullptr;
    std::string text;
    range_pack<numeric::real> range;
    bool ranged = false;
};

// The comparison of two such operands by operator code, in the shape that
// their kinds call for, one family per range layout: sos_node (no range),
// str_xoxr_node (right), str_xrox_node (left), str_xroxr_node (both). A node
// that is made takes the ranges it holds over and clears them in the
// operands; null for a code outside the nine, with nothing taken.
expression_node<numeric::real>* create_sos_node(operator_code operation, comparison_operand& left,
                                                comparison_operand& right);
expression_node<numeric::real>* create_str_xoxr_node(operator_code operation, comparison_operand& left,
                                                     comparison_operand& right);
expression_node<numeric::real>* create_str_xrox_node(operator_code operation, comparison_operand& left,
                                                     comparison_operand& right);
expression_node<numeric::real>* create_str_xroxr_node(operator_code operation, comparison_operand& left,
                                                      comparison_operand& right);
// Over two string branches, which it owns unless they are shared leaves.
expression_node<numeric::real>* create_str_sogens_node(operator_code operation, expression_node<numeric::real>* left,
                                                       expression_node<numeric::real>* right);
// inrange for the shapes vvv, cvc, vcv, vvc and cvv; null for any other.
expression_node<numeric::real>* create_sosos_node(comparison_operand& s0, comparison_operand& s1,
                                                  comparison_operand& s2);

} // namespace ormeca::details
