/*
 * Checks the nodes that call user functions, with a fixed number of arguments and with a variable
 * one. The functions under the nodes are recorders that write the received arguments, the number
 * of calls and optionally a watched variable into a call_log, and return a weighted sum that
 * depends on the argument order. Fixed-arity nodes are made first and get their arguments in a
 * separate binding step, while variadic nodes take them on construction. Both kinds are tested for
 * order, precision, validity, depth, ownership and exceptions. The function objects and logs
 * belong to the tests and must outlive the nodes that use them.
 */
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/functions/function_nodes.hpp"
#include "ormeca/nodes/strings/stringvar_node.hpp"

namespace ormeca::details::testing {
namespace {

using values = std::vector<real>;

// What a function saw at its last call, and how often it was called.
struct call_log {
    // Counts over the whole life of the log; tests that share one log between several functions do
    // not reset it.
    int calls = 0;
    // Overwritten by each call, so it shows the latest arguments only.
    values seen;
    // A variable the function reads when called: shows what ran before the call.
    const real* watched = nullptr;
    // Written only when watched is set, at the moment of the call, so later changes to the
    // variable do not show.
    real watched_at_call;

    // sum of (k + 1) * x_k at 160 bits: exact for small integers, and the
    // weights tell a permutation of the arguments apart.
    real record(const values& xs)
    {
        ++calls;
        seen = xs;
        if (watched)
            watched_at_call = *watched;
        // Results carry 160 bits so that a test can tell whether the node passed them on at their
        // own precision. For the arguments 7, 4, 1 the sum is 7 + 8 + 3 = 18, as weighted_sum(3) =
        // 3 * 4 * 3 / 2 gives; without arguments it is 0.
        real r(0, 160);
        for (std::size_t k = 0; k < xs.size(); ++k)
            r += real(static_cast<long>(k + 1)) * xs[k];
        return r;
    }
};

// Argument k of the table of cases: 7 - 3k at 64 + 8k bits, so values and
// precisions both differ per position.
real argument_value(std::size_t k) { return real(7 - 3 * static_cast<long>(k), 64 + 8 * static_cast<mpfr_prec_t>(k)); }

// sum of (k + 1)(7 - 3k) for k < n.
long weighted_sum(long n) { return n * (n + 1) * (9 - 2 * n) / 2; }

// Ignores its index. Expanding argument<I>... over a pack thus gives one const real& parameter per
// index.
template <std::size_t>
using argument = const real&;

// An ifunction taking exactly as many arguments as the sequence has indexes.
template <typename Indices>
class recorder;

template <std::size_t... I>
class recorder<std::index_sequence<I...>> final : public ifunction<real> {
public:
    // The length of the pack is also the parameter count given to the base class, so the declared
    // arity and the overridden overload cannot drift apart.
    explicit recorder(call_log& log) : ifunction<real>(sizeof...(I)), log_(&log) {}
    using ifunction<real>::operator();
    // Overrides the base overload with this many parameters; for a count that ifunction has no
    // overload for, override stops the compilation. The using declaration keeps the other
    // overloads visible, which this one would otherwise hide.
    real operator()(argument<I>... x) override { return log_->record(values{x...}); }

private:
    call_log* log_;
};

template <std::size_t N>
std::unique_ptr<ifunction<real>> make_recorder_of(call_log& log)
{
    return std::make_unique<recorder<std::make_index_sequence<N>>>(log);
}

// Turns a run-time arity into a compile-time one through a table of one factory per index. The
// value n is used as the table index directly, so it must be below the length of the sequence.
template <std::size_t... N>
std::unique_ptr<ifunction<real>> make_recorder(std::size_t n, call_log& log, std::index_sequence<N...>)
{
    using maker = std::unique_ptr<ifunction<real>> (*)(call_log&);
    static const maker makers[] = {&make_recorder_of<N>...};
    return makers[n](log);
}

std::unique_ptr<ifunction<real>> make_recorder(std::size_t n, call_log& log)
{
    // 21 indexes cover the arities 0 to 20.
    return make_recorder(n, log, std::make_index_sequence<21>());
}

class vararg_recorder final : public ivararg_function<real> {
public:
    explicit vararg_recorder(call_log& log) : log_(&log) {}
    real operator()(const values& xs) override { return log_->record(xs); }

private:
    call_log* log_;
};

// Adds 1 to a variable and yields the new value: an argument with a side effect.
class bump_node final : public node {
public:
    explicit bump_node(real& target) : target_(&target) {}
    // Changes the variable on every evaluation, so a second or missing evaluation shifts all later
    // values. From 0 the first evaluation yields 1, the next 2.
    real evaluate() override
    {
        *target_ += 1;
        return *target_;
    }

private:
    real* target_;
};

// A node that its creator refused.
class invalid_node final : public node {
public:
    real evaluate() override { return real(0); }
    // This is what the binding code has to look at; the value above only completes the interface.
    bool is_valid() const override { return false; }
};

// A type of its own, so EXPECT_THROW cannot be satisfied by an exception from anywhere else.
struct thrown {};

class throwing_node final : public node {
public:
    real evaluate() override { throw thrown{}; }
};

// Counts its deletions: shows an argument is deleted once, or not at all.
class counted_node final : public node {
public:
    // The counter is written from the destructor and so must outlive the node.
    explicit counted_node(int& deleted) : deleted_(&deleted) {}
    ~counted_node() override { ++*deleted_; }
    real evaluate() override { return real(1); }

private:
    int* deleted_;
};

// A node of depth d: a literal under d - 1 statement lists.
node* chain(std::size_t d) { return d <= 1 ? lit(1) : seq({chain(d - 1)}); }

// The slots are the addresses of the node's branch pointers, not the nodes. They are valid only
// while n exists.
std::vector<node**> owned_slots(node* n)
{
    std::vector<node**> slots;
    n->collect_owned_branches(slots);
    return slots;
}

// The nodes behind the slots a node reports as owned, in order.
std::vector<node*> owned_nodes(node* n)
{
    std::vector<node*> nodes;
    for (node** slot : owned_slots(n))
        nodes.push_back(*slot);
    return nodes;
}

// A bound call over n arguments, through the run-time factory.
node* bound_call(ifunction<real>* f, std::vector<node*> arguments)
{
    // EXPECT is used instead of ASSERT because a fatal assertion cannot return from a function
    // with a result. The argument vector ends with this call, so the node has to keep the pointers
    // themselves. The function f stays with the caller.
    node* n = create_function_node(f, arguments.size());
    EXPECT_NE(n, nullptr);
    EXPECT_TRUE(bind_function_node(n, arguments.data(), arguments.size()));
    return n;
}

void expect_seen(const call_log& log, const values& expected)
{
    // Stops here on a length mismatch, as the loop below would otherwise index past the shorter
    // list.
    ASSERT_EQ(log.seen.size(), expected.size());
    for (std::size_t k = 0; k < expected.size(); ++k) {
        EXPECT_TRUE(same_value(log.seen[k], expected[k])) << "argument " << k << ": " << describe(log.seen[k]);
        // Precision is checked on its own, since 7 at 64 bits and 7 at 72 bits are the same value.
        EXPECT_EQ(log.seen[k].getPrecision(), expected[k].getPrecision()) << "argument " << k;
    }
}

// n probe arguments of argument_value(k), counting their evaluations.
struct probed_arguments {
    // The counters get their full number at the start and must not be resized afterwards, because
    // each probe increments its own element.
    explicit probed_arguments(std::size_t n) : evaluations(n, 0)
    {
        for (std::size_t k = 0; k < n; ++k) {
            expected.push_back(argument_value(k));
            nodes.push_back(probe(expected.back(), evaluations[k]));
        }
    }
    std::vector<int> evaluations;
    // Plain pointers that this struct never releases; they pass to the call node built from them.
    std::vector<node*> nodes;
    values expected;
};

// Each evaluation of the call evaluates every argument once and passes their
// values in order; the function's result comes back as it was made.
void expect_two_rounds(owned_tree& t, const call_log& log, const probed_arguments& args)
{
    const std::size_t n = args.expected.size();
    // Two rounds tell a node that evaluates its arguments each time from one that keeps earlier
    // values: after round 2 the call count and every argument counter must stand at 2.
    for (int round = 1; round <= 2; ++round) {
        const real r = t.evaluate();
        EXPECT_TRUE(same_value(r, real(weighted_sum(static_cast<long>(n))))) << describe(r);
        // 160 is the precision of the recorder's sum, whatever the precisions of the arguments.
        EXPECT_EQ(r.getPrecision(), 160);
        EXPECT_EQ(log.calls, round);
        expect_seen(log, args.expected);
        for (std::size_t k = 0; k < n; ++k)
            EXPECT_EQ(args.evaluations[k], round) << "argument " << k;
    }
}

// ---- fixed arity ----

TEST(FunctionCallNode, EveryArityPassesItsArgumentsInOrderAtTheirPrecision)
{
    // At arity 0 the binding is called with no arguments and the sum is 0. At arity 20 the
    // expected sum is 20 * 21 * (9 - 40) / 2 = -6510.
    for (std::size_t n = 0; n <= 20; ++n) {
        SCOPED_TRACE("arity " + std::to_string(n));
        call_log log;
        auto f = make_recorder(n, log);
        probed_arguments args(n);
        // Declared after f and args and therefore destroyed before them, while the function and
        // the counters still exist.
        owned_tree t(bound_call(f.get(), args.nodes));
        ASSERT_TRUE(t.root->is_valid());
        EXPECT_EQ(t.root->node_type(), nk_function);
        expect_two_rounds(t, log, args);
    }
}

// The variable sits between two bumps of itself. Starting from 0, the first bump yields 1, the
// variable reads 1 and the second bump yields 2, and the function finds 2 in the variable. The
// middle argument must stay 1, so its value has to be taken before the last bump runs.
TEST(FunctionCallNode, ArgumentsRunLeftToRightAllBeforeTheCall)
{
    call_log log;
    recorder<std::make_index_sequence<3>> f(log);
    variable v(real(0));
    log.watched = &v.value;
    auto* n = create_node<function_N_node<real, 3>>(&f);
    node* arguments[3] = {create_node<bump_node>(v.value), v.node, create_node<bump_node>(v.value)};
    ASSERT_TRUE(n->init_function_branches(arguments));
    owned_tree t(n);

    // The variable is not reset between rounds, so the second one continues from 2 and sees 3, 3,
    // 4.
    const struct {
        values seen;
        long watched;
    } rounds[] = {{{real(1), real(1), real(2)}, 2}, {{real(3), real(3), real(4)}, 4}};
    for (const auto& round : rounds) {
        const real r = t.evaluate();
        ASSERT_EQ(log.seen.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_TRUE(same_value(log.seen[k], round.seen[k])) << "argument " << k << ": " << describe(log.seen[k]);
        EXPECT_TRUE(same_value(log.watched_at_call, real(round.watched)));
        // Both leading arguments are one less than the watched value w, so the weighted sum is (w
        // - 1) + 2(w - 1) + 3w: 9 for w = 2 and 21 for w = 4.
        const long sum = (round.watched - 1) + 2 * (round.watched - 1) + 3 * round.watched;
        EXPECT_TRUE(same_value(r, real(sum))) << describe(r);
    }
}

TEST(FunctionCallNode, ArgumentsKeepPrecisionsOtherThanTheDefault)
{
    const mpfr_prec_t default_precision = mpfr_get_default_prec();
    // 1/3, 1/10 and 1/7 have no finite binary form, so rounding any of them to a shorter precision
    // on the way changes the value too, not just the reported precision. Two lie above the default
    // and the third is fixed at 40 bits.
    const real third = real(1, 2 * default_precision) / real(3, 2 * default_precision);
    const real tenth = real(1, default_precision + 300) / real(10, default_precision + 300);
    const real seventh = real(1, 40) / real(7, 40);
    call_log log;
    recorder<std::make_index_sequence<3>> f(log);
    auto* n = create_node<function_N_node<real, 3>>(&f);
    // The tenth is wrapped in a statement list, so the precision also has to survive a nested
    // node.
    node* arguments[3] = {lit(third), seq({lit(tenth)}), lit(seventh)};
    ASSERT_TRUE(n->init_function_branches(arguments));
    owned_tree t(n);
    t.evaluate();
    expect_seen(log, {third, tenth, seventh});
}

// Returns a fixed result, NaN included, whatever the arguments.
class constant_function final : public ifunction<real> {
public:
    // Only the overloads for zero and two arguments return the result, so n should be 0 or 2.
    constant_function(std::size_t n, const real& result) : ifunction<real>(n), result_(result) {}
    using ifunction<real>::operator();
    real operator()() override { return result_; }
    real operator()(const real&, const real&) override { return result_; }

private:
    real result_;
};

TEST(FunctionCallNode, TheFunctionResultIsTheValueUnchanged)
{
    // NaN must come back as a value and not be taken for a failure. The other two use 300 and 17
    // bits, so rounding to a common precision would show.
    const real results[] = {numeric::quiet_nan(), real("-2.5", 300), real(0, 17)};
    for (const real& result : results) {
        SCOPED_TRACE(describe(result));
        constant_function f0(0, result), f2(2, result);
        // Not bound at all: a call without arguments can be evaluated as soon as it is made.
        owned_tree call0(create_function_node(&f0, 0));
        owned_tree call2(bound_call(&f2, {lit(1), lit(2)}));
        for (owned_tree* t : {&call0, &call2}) {
            const real r = t->evaluate();
            EXPECT_TRUE(same_value(r, result)) << describe(r);
            EXPECT_EQ(r.getPrecision(), result.getPrecision());
        }
    }
}

TEST(FunctionCallNode, ZeroArgumentCallIsCompleteAsMade)
{
    call_log log;
    auto f = make_recorder(0, log);
    auto* direct = create_node<function_N_node<real, 0>>(f.get());
    owned_tree t(direct);
    EXPECT_TRUE(direct->is_valid());
    EXPECT_EQ(direct->node_type(), nk_function);
    // A call without arguments still counts as one level itself.
    EXPECT_EQ(direct->compute_depth(), 1u);
    EXPECT_TRUE(owned_slots(direct).empty());
    // Binding nothing to a node that needs nothing succeeds, even with a null array, and leaves it
    // as it was.
    EXPECT_TRUE(bind_function_node(direct, nullptr, 0));
    EXPECT_TRUE(same_value(t.evaluate(), real(0)));
    EXPECT_TRUE(same_value(t.evaluate(), real(0)));
    EXPECT_EQ(log.calls, 2);
    EXPECT_TRUE(log.seen.empty());
}

TEST(FunctionCallNode, FunctionOfAnotherArityNeverBinds)
{
    // The node and the number of arguments agree in each case; only the function's own parameter
    // count differs, both above and below.
    const struct {
        std::size_t node_arity;
        std::size_t function_arity;
    } cases[] = {{0, 1}, {1, 0}, {2, 3}, {4, 2}, {20, 19}, {19, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE("node " + std::to_string(c.node_arity) + ", function " + std::to_string(c.function_arity));
        call_log log;
        auto f = make_recorder(c.function_arity, log);
        std::vector<node*> arguments;
        for (std::size_t k = 0; k < c.node_arity; ++k)
            arguments.push_back(lit(static_cast<int>(k)));
        owned_tree t(create_function_node(f.get(), c.node_arity));
        ASSERT_NE(t.root, nullptr);
        // The refusal comes from the function's arity, so the node stays invalid even though all
        // its slots are filled.
        EXPECT_FALSE(bind_function_node(t.root, arguments.data(), c.node_arity));
        EXPECT_FALSE(t.root->is_valid());
        // Every argument is bound nonetheless, so the node releases them all.
        EXPECT_EQ(owned_nodes(t.root), arguments);
    }
    call_log log;
    recorder<std::make_index_sequence<3>> f3(log);
    function_N_node<real, 2> n(&f3);
    // Reports the count of the function, 3, and not the node's own 2.
    EXPECT_EQ(n.parameter_count(), 3u);
}

// Tries the bad argument in every position. With the bad one at index 2, the literals 10 and 20
// are bound and the other slots stay empty, so a release at that point would free just those two.
TEST(FunctionCallNode, NullOrInvalidArgumentStopsTheBinding)
{
    call_log log;
    recorder<std::make_index_sequence<4>> f(log);
    for (bool null_argument : {true, false}) {
        for (std::size_t bad = 0; bad < 4; ++bad) {
            SCOPED_TRACE(std::string(null_argument ? "null" : "invalid") + " argument " + std::to_string(bad));
            node* good[4] = {lit(10), lit(20), lit(30), lit(40)};
            node* arguments[4] = {good[0], good[1], good[2], good[3]};
            arguments[bad] = null_argument ? nullptr : create_node<invalid_node>();
            auto* n = create_node<function_N_node<real, 4>>(&f);
            owned_tree t(n);
            EXPECT_FALSE(n->init_function_branches(arguments));
            EXPECT_FALSE(n->is_valid());
            // The arguments before the bad one are bound, the rest are not.
            EXPECT_EQ(owned_nodes(n), std::vector<node*>(good, good + bad));

            // A good binding afterwards completes the node.
            EXPECT_TRUE(n->init_function_branches(good));
            EXPECT_TRUE(n->is_valid());
            EXPECT_EQ(owned_nodes(n), std::vector<node*>(good, good + 4));
            EXPECT_TRUE(same_value(t.evaluate(), real(10 + 2 * 20 + 3 * 30 + 4 * 40)));
            // The refused argument never became the node's, so the test releases it; in the first
            // four rounds this passes null.
            release_node(arguments[bad]);
        }
    }
    // A null node is refused even when there is nothing to bind.
    EXPECT_FALSE(bind_function_node(nullptr, nullptr, 0));
}

TEST(FunctionCallNode, BindingTwiceChangesNothing)
{
    call_log log;
    recorder<std::make_index_sequence<2>> f(log);
    variable v(real(5));
    // A statement-list chain of depth 4 is owned and adds to the depth, while the variable is not
    // owned. Both must look the same after the second binding.
    node* arguments[2] = {chain(4), v.node};
    auto* n = create_node<function_N_node<real, 2>>(&f);
    owned_tree t(n);
    ASSERT_TRUE(n->init_function_branches(arguments));
    const std::vector<node*> owned = owned_nodes(n);
    const std::size_t depth = n->compute_depth();
    EXPECT_TRUE(n->init_function_branches(arguments));
    EXPECT_TRUE(n->is_valid());
    EXPECT_EQ(owned_nodes(n), owned);
    EXPECT_EQ(n->compute_depth(), depth);
    // The sum 1 + 2 * 5 = 11 together with a single logged call shows that neither binding ran the
    // function.
    EXPECT_TRUE(same_value(t.evaluate(), real(1 + 2 * 5)));
    EXPECT_EQ(log.calls, 1);
}

TEST(FunctionCallNode, FactoryCoversArityZeroToTwenty)
{
    call_log log;
    for (std::size_t n = 0; n <= 20; ++n) {
        SCOPED_TRACE("arity " + std::to_string(n));
        auto f = make_recorder(n, log);
        owned_tree t(create_function_node(f.get(), n));
        ASSERT_NE(t.root, nullptr);
        EXPECT_EQ(t.root->node_type(), nk_function);
        // Unbound until its arguments arrive; nothing to bind without arguments.
        EXPECT_EQ(t.root->is_valid(), n == 0);
        // A binding of another count is refused and binds nothing.
        std::vector<node*> arguments;
        for (std::size_t k = 0; k <= n; ++k)
            arguments.push_back(lit(1));
        // The count is compared with the node's arity before anything is bound, so one argument
        // too many is refused outright instead of filling the slots that exist.
        EXPECT_FALSE(bind_function_node(t.root, arguments.data(), n + 1));
        // n is unsigned, so n - 1 at arity 0 would wrap around to a huge count.
        if (n > 0) {
            EXPECT_FALSE(bind_function_node(t.root, arguments.data(), n - 1));
        }
        EXPECT_FALSE(t.root->is_valid() && n > 0);
        EXPECT_TRUE(owned_slots(t.root).empty());
        // Since no binding succeeded, the literals still belong to the test.
        for (node*& a : arguments)
            release_node(a);
    }
    // The factory stops at 20. Larger arities yield null, even for a function that declares 21
    // parameters, and binding that null is refused as well.
    ifunction<real> twenty_one(21);
    for (std::size_t n : {std::size_t(21), std::size_t(22), std::size_t(1000)}) {
        EXPECT_EQ(create_function_node(&twenty_one, n), nullptr) << n;
        EXPECT_FALSE(bind_function_node(nullptr, nullptr, n)) << n;
    }
}

TEST(FunctionCallNode, DepthIsOneMoreThanTheDeepestArgument)
{
    // The deepest argument stands first, in the middle or last, so a maximum that skips a position
    // is noticed. {1, 6, 2} must give 7, and the list of twenty has its 7 in the last slot and
    // must give 8.
    const std::vector<std::vector<std::size_t>> cases = {
        {1}, {5}, {1, 6, 2}, {9, 1, 1}, {1, 1, 12}, {3, 3}, {2, 1, 4, 1, 3, 1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7},
    };
    call_log log;
    for (const auto& depths : cases) {
        std::vector<node*> arguments;
        std::size_t deepest = 0;
        for (std::size_t d : depths) {
            arguments.push_back(chain(d));
            deepest = d > deepest ? d : deepest;
        }
        auto f = make_recorder(depths.size(), log);
        owned_tree t(bound_call(f.get(), arguments));
        EXPECT_EQ(t.root->compute_depth(), 1 + deepest) << "arity " << depths.size() << ", deepest " << deepest;
    }
}

TEST(FunctionCallNode, NestedCallsAddUpTheirDepths)
{
    // Deep enough to exceed the parser's default depth limit of 10000.
    const std::size_t nesting = 12000;
    call_log log;
    recorder<std::make_index_sequence<1>> f(log);
    node* inner = chain(3);
    // Each pass wraps the previous call in a new one, adding one level to the chain of depth 3, so
    // the total is 12003. Releasing the tree at the end goes through the same depth.
    for (std::size_t i = 0; i < nesting; ++i) {
        auto* call = create_node<function_N_node<real, 1>>(&f);
        node* arguments[1] = {inner};
        ASSERT_TRUE(call->init_function_branches(arguments));
        inner = call;
    }
    owned_tree t(inner);
    EXPECT_EQ(t.root->compute_depth(), nesting + 3);
}

TEST(FunctionCallNode, OwnsEveryArgumentButVariables)
{
    call_log log;
    recorder<std::make_index_sequence<4>> f(log);
    variable v(real(2));
    std::string text = "abc";
    auto* s = create_node<stringvar_node<real>>(text);
    int deleted[2] = {0, 0};
    node* first = create_node<counted_node>(deleted[0]);
    node* nested = seq({create_node<counted_node>(deleted[1])});
    // Variables and owned nodes alternate, so ownership has to be decided for each argument. The
    // owned ones must be reported in argument order with the variables left out.
    node* arguments[4] = {v.node, first, s, nested};
    auto* n = create_node<function_N_node<real, 4>>(&f);
    ASSERT_TRUE(n->init_function_branches(arguments));
    EXPECT_EQ(owned_nodes(n), (std::vector<node*>{first, nested}));

    node* root = n;
    // The second counter sits below a statement list, so it reaches 1 only if the release goes
    // down through nested nodes.
    release_node(root);
    EXPECT_EQ(deleted[0], 1);
    EXPECT_EQ(deleted[1], 1);
    // The variables outlive the call.
    EXPECT_TRUE(same_value(v.node->evaluate(), real(2)));
    EXPECT_EQ(s->string_value(), "abc");
    // The string variable node belongs to nobody else here, so the test deletes it.
    delete s;
}

// The first probe has run once when the second argument throws; the third must not run, and the
// function must not be called with a partial list.
TEST(FunctionCallNode, ArgumentThrowPassesThroughBeforeTheCall)
{
    call_log log;
    recorder<std::make_index_sequence<3>> f(log);
    int before = 0, after = 0;
    owned_tree t(bound_call(&f, {probe(real(1), before), create_node<throwing_node>(), probe(real(2), after)}));
    EXPECT_THROW(t.evaluate(), thrown);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(log.calls, 0);
}

// ---- variadic ----

TEST(FunctionVarargCallNode, PassesTheValuesInOrderAtTheirPrecision)
{
    // 25 goes beyond the 20 arguments of the fixed-arity factory. Its expected sum is 25 * 26 * (9
    // - 50) / 2 = -13325.
    for (std::size_t n : {0, 1, 2, 7, 25}) {
        SCOPED_TRACE("arguments " + std::to_string(n));
        call_log log;
        vararg_recorder f(log);
        probed_arguments args(n);
        owned_tree t(create_node<vararg_function_node<real>>(&f, args.nodes));
        ASSERT_TRUE(t.root->is_valid());
        EXPECT_EQ(t.root->node_type(), nk_vararg_function);
        expect_two_rounds(t, log, args);
    }
}

TEST(FunctionVarargCallNode, EachEvaluationSeesFreshValuesLeftToRight)
{
    call_log log;
    vararg_recorder f(log);
    variable v(real(0));
    log.watched = &v.value;
    owned_tree t(create_node<vararg_function_node<real>>(
        &f, std::vector<node*>{create_node<bump_node>(v.value), v.node, create_node<bump_node>(v.value)}));
    const values rounds[] = {{real(1), real(1), real(2)}, {real(3), real(3), real(4)}};
    for (const values& round : rounds) {
        t.evaluate();
        ASSERT_EQ(log.seen.size(), 3u);
        for (std::size_t k = 0; k < 3; ++k)
            EXPECT_TRUE(same_value(log.seen[k], round[k])) << "argument " << k << ": " << describe(log.seen[k]);
        // The last bump runs right before the call, so the variable must then equal the third
        // argument: 2 in the first round, 4 in the second.
        EXPECT_TRUE(same_value(log.watched_at_call, round[2]));
    }
}

// The bad argument goes between two sound literals, so a check of only the first or last one would
// miss it.
TEST(FunctionVarargCallNode, ValidOnlyWithAFunctionAndSoundArguments)
{
    call_log log;
    vararg_recorder f(log);
    const struct {
        const char* name;
        bool with_function;
        int bad; // -1: none, 0: a null argument, 1: an invalid argument
        bool valid;
    } cases[] = {
        {"sound", true, -1, true},
        {"no function", false, -1, false},
        {"null argument", true, 0, false},
        {"invalid argument", true, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<node*> arguments = {lit(1), lit(2)};
        if (c.bad == 0)
            arguments.insert(arguments.begin() + 1, nullptr);
        if (c.bad == 1)
            arguments.insert(arguments.begin() + 1, create_node<invalid_node>());
        owned_tree t(create_node<vararg_function_node<real>>(c.with_function ? &f : nullptr, arguments));
        EXPECT_EQ(t.root->is_valid(), c.valid);
    }
    // Without a function the node is invalid even when there are no arguments to object to.
    owned_tree none(create_node<vararg_function_node<real>>(nullptr, std::vector<node*>{}));
    EXPECT_FALSE(none.root->is_valid());
}

TEST(FunctionVarargCallNode, DepthIsOneMoreThanTheDeepestArgument)
{
    const std::vector<std::vector<std::size_t>> cases = {
        {}, {1}, {5}, {1, 6, 2}, {9, 1, 1}, {1, 1, 12}, {3, 3},
    };
    call_log log;
    vararg_recorder f(log);
    for (const auto& depths : cases) {
        std::vector<node*> arguments;
        // Starts at 0, so the empty list expects depth 0, unlike the fixed-arity call without
        // arguments, whose depth is 1. Otherwise it is one more than the maximum: {9, 1, 1} gives
        // 10.
        std::size_t expected = 0;
        for (std::size_t d : depths) {
            arguments.push_back(chain(d));
            expected = 1 + d > expected ? 1 + d : expected;
        }
        owned_tree t(create_node<vararg_function_node<real>>(&f, arguments));
        EXPECT_EQ(t.root->compute_depth(), expected) << "arguments " << depths.size();
    }
}

TEST(FunctionVarargCallNode, OwnsEveryArgumentButVariables)
{
    call_log log;
    vararg_recorder f(log);
    variable v(real(2));
    std::string text = "abc";
    auto* s = create_node<stringvar_node<real>>(text);
    int deleted[2] = {0, 0};
    node* first = create_node<counted_node>(deleted[0]);
    node* nested = seq({create_node<counted_node>(deleted[1])});
    // Here a variable comes first and the two variable kinds swap places compared with the
    // fixed-arity test.
    node* root = create_node<vararg_function_node<real>>(&f, std::vector<node*>{s, first, v.node, nested});
    EXPECT_EQ(owned_nodes(root), (std::vector<node*>{first, nested}));

    release_node(root);
    EXPECT_EQ(deleted[0], 1);
    EXPECT_EQ(deleted[1], 1);
    EXPECT_TRUE(same_value(v.node->evaluate(), real(2)));
    EXPECT_EQ(s->string_value(), "abc");
    // Still alive after the release above, so it has to be deleted by hand.
    delete s;
}

// The same order as for fixed arity: the first probe runs, the throw ends the evaluation, and the
// function never sees the values gathered so far.
TEST(FunctionVarargCallNode, ArgumentThrowPassesThroughBeforeTheCall)
{
    call_log log;
    vararg_recorder f(log);
    int before = 0, after = 0;
    owned_tree t(create_node<vararg_function_node<real>>(
        &f, std::vector<node*>{probe(real(1), before), create_node<throwing_node>(), probe(real(2), after)}));
    EXPECT_THROW(t.evaluate(), thrown);
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 0);
    EXPECT_EQ(log.calls, 0);
}

} // namespace
} // namespace ormeca::details::testing
