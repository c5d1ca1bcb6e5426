/*
 * Tests nodes that call a user function with evaluated arguments, and the return nodes that hand
 * values out of an expression. A call node is created from argument nodes, bound so that they are
 * sorted into scalar, string and vector stores, and then evaluated, which refreshes the stores
 * before calling the function. The watcher copies what it received and returns its running call
 * count, so a result tells both that a call happened and how many came before it. Trees are freed
 * through collect_and_delete_nodes, while variables on the test's stack stay with the test and
 * must outlive the tree.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "nodes/string_test_support.hpp"
#include "ormeca/nodes/functions/generic_function_nodes.hpp"
#include "ormeca/nodes/functions/return_nodes.hpp"
#include "ormeca/nodes/loop_control.hpp"
#include "ormeca/nodes/operator_nodes.hpp"
#include "ormeca/nodes/strings/string_leaf_nodes.hpp"
#include "ormeca/nodes/strings/stringvar_node.hpp"
#include "ormeca/symbols/expression.hpp"

namespace ormeca::details::testing {
namespace {

// What the function saw of each argument at one call: the store, and for a
// string its characters.
struct seen_argument {
    parameter_store store;
    std::string text;
};

// A generic function that records its calls, and may act on its stores.
class watcher : public igeneric_function<real> {
public:
    real operator()(parameter_list& p) override { return record(p); }
    // Fills the string result before recording, so the text is in place even though the numeric
    // return value is still the call count.
    real operator()(std::string& r, parameter_list& p) override
    {
        r = result;
        return record(p);
    }
    real operator()(const std::size_t& i, parameter_list& p) override
    {
        prototypes.push_back(i);
        return record(p);
    }

    std::vector<std::vector<seen_argument>> calls;
    std::vector<std::size_t> prototypes;
    // Runs after the arguments have been recorded, so what it writes through the stores does not
    // alter the text saved for that call.
    std::function<void(parameter_list&)> act;
    std::string result = "made";

private:
    // Copies each store and, for strings, its characters, because the pointers may refer to
    // storage that later calls rewrite or move. The length comes from the store, not from a
    // terminator. The first call returns 1, the second 2.
    real record(parameter_list& p)
    {
        std::vector<seen_argument> seen;
        for (const parameter_store& s : p)
            seen.push_back({s, s.kind == pk_string ? std::string(static_cast<const char*>(s.data), s.size) : ""});
        calls.push_back(seen);
        if (act)
            act(p);
        return real(static_cast<long>(calls.size()));
    }
};

// A vector-valued node whose size is 0 until it is evaluated, as a
// conditional vector's is; each evaluation fills its elements with 1, 2, ...
class late_vector_node final : public node, public vector_interface<real> {
public:
    explicit late_vector_node(std::size_t n) : store_(n) {}

    // Publishes the size and shifts the values by one at each evaluation: three elements read 1,
    // 2, 3 the first time and 2, 3, 4 the second. Returns the first element, so the node must be
    // created with at least one.
    real evaluate() override
    {
        size_ = store_.size();
        for (std::size_t i = 0; i < size_; ++i)
            store_.data()[i] = static_cast<long>(i + 1 + offset_);
        ++offset_;
        return store_.data()[0];
    }
    node_kind node_type() const override { return nk_conditional_vector; }
    std::size_t size() const override { return size_; }
    // Known from construction, unlike size(), so the capacity is available before the first
    // evaluation.
    std::size_t base_size() const override { return store_.size(); }
    const vector_node<real>* result_vector_node() const override { return nullptr; }
    vector_node<real>* result_vector_node() override { return nullptr; }
    vec_data_store<real>& result_store() override { return store_; }
    const vec_data_store<real>& result_store() const override { return store_; }

private:
    vec_data_store<real> store_;
    std::size_t size_ = 0;
    long offset_ = 0;
};

// A bound expression that replaces a string (so its characters move) and
// yields a fixed value.
class assigning_node final : public node {
public:
    assigning_node(std::string& target, std::string value, long result)
        : target_(target), value_(std::move(value)), result_(result)
    {
    }
    // The assignment happens before the value is returned, so any pointer into the target taken
    // earlier may dangle by the time the caller sees the result.
    real evaluate() override
    {
        target_ = value_;
        return real(result_);
    }

private:
    std::string& target_;
    std::string value_;
    long result_;
};

using call_node = generic_function_node<real, igeneric_function<real>>;

// A bound call node; deleting the fixture deletes the tree.
struct bound_call {
    // The same node as call, held as a plain node for evaluation and deletion.
    node* root = nullptr;
    call_node* call = nullptr;

    // The node keeps the watcher's address, so the watcher must be declared before the fixture and
    // outlive it. A prototype of npos selects the plain operator; another value is passed on to
    // the function. Failures are non-fatal here because a constructor cannot use the fatal
    // assertions.
    bound_call(watcher& f, const std::vector<node*>& arguments, std::size_t prototype = npos, bool string_result = false)
    {
        call = create_generic_call_node(&f, arguments, prototype, string_result);
        root = call;
        EXPECT_TRUE(call->bind_arguments());
        EXPECT_TRUE(call->is_valid());
    }
    ~bound_call() { collect_and_delete_nodes(root); }
    // A copy would delete the same tree a second time.
    bound_call(const bound_call&) = delete;
    bound_call& operator=(const bound_call&) = delete;
};

TEST(GenericFunctionNodes, ScalarStoresPointAtTheVariableOrAtTheCache)
{
    watcher f;
    real x(3);
    variable_node<real> v(x);
    bound_call c(f, {&v, create_node<literal_node<real>>(real(7))});
    // Writing 5 through the first store changes x itself, while writing 9 through the second
    // reaches a cache and leaves the literal node alone, as the second call shows by reading 7.
    f.act = [](parameter_list& p) {
        *static_cast<real*>(p[0].data) = 5;
        *static_cast<real*>(p[1].data) = 9;
    };
    EXPECT_EQ(c.root->evaluate(), 1);
    ASSERT_EQ(f.calls.size(), 1u);
    EXPECT_EQ(f.calls[0][0].store.data, &x);
    EXPECT_EQ(f.calls[0][0].store.kind, pk_scalar);
    EXPECT_EQ(f.calls[0][1].store.size, 1u);
    EXPECT_EQ(x, 5);
    // The cache is refreshed from the argument at every call.
    f.act = nullptr;
    c.root->evaluate();
    EXPECT_EQ(*static_cast<real*>(f.calls[1][1].store.data), 7);
    EXPECT_EQ(c.root->node_type(), nk_generic_function);
}

// The range 1 to 3 is inclusive, so "uvwxyz" gives "vwx". Once t is "ab", the end is clipped and
// "b" remains. The addresses are compared as well, since a store must point into the string's
// present buffer.
TEST(GenericFunctionNodes, StringStoresFollowTheCurrentCharactersOfEachCall)
{
    watcher f;
    std::string s = "abcdef";
    std::string t = "uvwxyz";
    stringvar_node<real> sv(s);
    bound_call c(f, {&sv, ranged(t, constant_range(1, 3))});
    c.root->evaluate();
    s = "xy";
    t = "ab";
    c.root->evaluate();
    ASSERT_EQ(f.calls.size(), 2u);
    EXPECT_EQ(f.calls[0][0].text, "abcdef");
    EXPECT_EQ(f.calls[0][1].text, "vwx");
    EXPECT_EQ(f.calls[1][0].text, "xy");
    EXPECT_EQ(f.calls[1][0].store.data, s.data());
    EXPECT_EQ(f.calls[1][0].store.kind, pk_string);
    // Cut at the end of the shorter value.
    EXPECT_EQ(f.calls[1][1].text, "b");
    EXPECT_EQ(f.calls[1][1].store.data, t.data() + 1);
}

TEST(GenericFunctionNodes, ALiteralReachesEachCallAsAFreshCopy)
{
    watcher f;
    auto* literal = create_node<string_literal_node<real>>("abc");
    auto* constant = create_node<const_string_range_node<real>>("abcdef", constant_range(1, 3));
    // Covers three sources of constant text: a whole literal, the inclusive range 1 to 3 giving
    // "bcd", and a range starting at 6 in a six-character string, which is valid but empty.
    bound_call c(f, {literal, constant, constant_ranged("abcdef", constant_range(6, 9))});
    // A function that writes its string arguments changes only its copies.
    f.act = [](parameter_list& p) {
        for (parameter_store& s : p)
            for (std::size_t i = 0; i < s.size; ++i)
                static_cast<char*>(s.data)[i] = 'X';
    };
    c.root->evaluate();
    c.root->evaluate();
    ASSERT_EQ(f.calls.size(), 2u);
    for (const auto& call : f.calls) {
        EXPECT_EQ(call[0].text, "abc");
        EXPECT_EQ(call[1].text, "bcd");
        // A start at the end names no characters.
        EXPECT_EQ(call[2].text, "");
        EXPECT_EQ(call[2].store.size, 0u);
    }
    EXPECT_EQ(literal->string_value(), "abc");
    EXPECT_EQ(constant->string_value(), "abcdef");
    // Different addresses show that the function was given a copy and not the literal's own
    // characters.
    EXPECT_NE(f.calls[0][0].store.data, literal->char_data());
}

TEST(GenericFunctionNodes, AFailedRangeSkipsTheCall)
{
    std::string value = "abcdef";
    real start(3);
    variable_node<real> start_node(start);
    // The arguments are made by lambdas because each bound_call deletes its argument along with
    // the tree, so every case needs a fresh node. The last case fails at run time: start is 3 and
    // the end is 1.
    const struct { const char* name; std::function<node*()> argument; } cases[] = {
        {"constant start past the end", [&] { return constant_ranged("abcdef", constant_range(7, 9)); }},
        {"constant start after the end bound", [&] { return constant_ranged("abcdef", constant_range(3, 1)); }},
        {"missing bound", [&] { return ranged(value, range_pack<real>()); }},
        {"start after the end bound", [&] { return ranged(value, start_expression_range(&start_node, 1)); }},
    };
    for (const auto& c : cases) {
        watcher f;
        bound_call call(f, {c.argument()});
        // Evaluated twice to show that the failure repeats and that the first attempt leaves no
        // stale store that a later one could pass on.
        EXPECT_TRUE(isnan(call.root->evaluate())) << c.name;
        EXPECT_TRUE(isnan(call.root->evaluate())) << c.name;
        EXPECT_TRUE(f.calls.empty()) << c.name;
    }
    // An open end reaches the current end; a start at the end is an empty
    // part, one past it fails.
    watcher f;
    bound_call call(f, {ranged(value, start_expression_range(&start_node, npos))});
    EXPECT_EQ(call.root->evaluate(), 1);
    start = 6;
    EXPECT_EQ(call.root->evaluate(), 2);
    // With six characters, start 7 fails without reaching the watcher. After the string grows to
    // eight, the same start selects "h", and the result is 3 rather than 4 because the failed
    // evaluation was not counted.
    start = 7;
    EXPECT_TRUE(isnan(call.root->evaluate()));
    value = "abcdefgh";
    EXPECT_EQ(call.root->evaluate(), 3);
    ASSERT_EQ(f.calls.size(), 3u);
    EXPECT_EQ(f.calls[0][0].text, "def");
    EXPECT_EQ(f.calls[1][0].text, "");
    EXPECT_EQ(f.calls[2][0].text, "h");
}

TEST(GenericFunctionNodes, EveryBoundRunsBeforeAnyStringIsRead)
{
    // The second argument's bound replaces the first argument's string, so
    // its characters move: the first store must show the new ones.
    watcher f;
    std::string s = "abcdefghijklmnopq";
    std::string t = "xyz";
    const std::string longer = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    stringvar_node<real> sv(s);
    // The bound lengthens s from 17 to 40 characters and yields 0, so the second argument covers 0
    // to 2, all of "xyz". A node that took the first store's pointer before running this bound
    // would hand over the old characters.
    bound_call c(f, {&sv, ranged(t, start_expression_range(create_node<assigning_node>(s, longer, 0), 2))});
    EXPECT_EQ(c.root->evaluate(), 1);
    ASSERT_EQ(f.calls.size(), 1u);
    EXPECT_EQ(f.calls[0][0].text, longer);
    EXPECT_EQ(f.calls[0][1].text, "xyz");
}

// The vector reports size 0 until it is evaluated, so a size taken at binding would be 0 instead
// of 3. On the second call the elements are 2, 3, 4, which shows that the argument is run again
// for each call.
TEST(GenericFunctionNodes, VectorStoresAreReadAfterTheArgumentRuns)
{
    watcher f;
    bound_call c(f, {create_node<late_vector_node>(3), create_node<literal_node<real>>(real(2))});
    c.root->evaluate();
    c.root->evaluate();
    ASSERT_EQ(f.calls.size(), 2u);
    const parameter_store& s = f.calls[1][0].store;
    EXPECT_EQ(s.kind, pk_vector);
    ASSERT_EQ(s.size, 3u);
    const real* elements = static_cast<const real*>(s.data);
    EXPECT_EQ(elements[0], 2);
    EXPECT_EQ(elements[2], 4);
    EXPECT_EQ(f.calls[0][0].store.size, 3u);
}

// One watcher serves three nodes, so its count carries over: one plain call and two multimode
// calls come before the string call, which therefore returns 4. Just the multimode calls add to
// prototypes.
TEST(GenericFunctionNodes, EachFormCallsItsOwnOperator)
{
    watcher f;
    real x(1);
    variable_node<real> v(x);
    {
        bound_call plain(f, {&v});
        plain.root->evaluate();
        EXPECT_TRUE(f.prototypes.empty());
    }
    {
        bound_call multimode(f, {&v}, 2);
        multimode.root->evaluate();
        multimode.root->evaluate();
        EXPECT_EQ(f.prototypes, (std::vector<std::size_t>{2, 2}));
        EXPECT_EQ(multimode.root->node_type(), nk_generic_function);
    }
    bound_call text_call(f, {&v}, npos, true);
    EXPECT_EQ(text_call.root->node_type(), nk_string_function);
    EXPECT_TRUE(is_string_node(text_call.root));
    auto* result = dynamic_cast<string_base_node<real>*>(text_call.root);
    auto* ranged = dynamic_cast<range_interface<real>*>(text_call.root);
    ASSERT_NE(result, nullptr);
    ASSERT_NE(ranged, nullptr);
    EXPECT_EQ(result->string_length(), 0u);
    EXPECT_EQ(text_call.root->evaluate(), 4);
    EXPECT_EQ(result->string_value(), "made");
    // Starting from 9 makes it visible that resolve writes the bounds. After the call the range
    // spans the whole result, four characters for "made".
    std::size_t r0 = 9;
    std::size_t r1 = 9;
    EXPECT_TRUE(ranged->node_range().resolve(r0, r1, result->string_length()));
    EXPECT_EQ(r0, 0u);
    EXPECT_EQ(range_characters(result->string_length(), r0, r1).second, 4u);
}

// A skipped call leaves the previous string in place, so the range is what tells a consumer that
// there is no current result. The next successful call must make the range resolve again.
TEST(GenericFunctionNodes, ASkippedStringCallKeepsItsStringButFailsItsRange)
{
    watcher f;
    std::string value = "abcdef";
    real start(0);
    variable_node<real> start_node(start);
    bound_call c(f, {ranged(value, start_expression_range(&start_node, 2))}, npos, true);
    auto* result = dynamic_cast<string_base_node<real>*>(c.root);
    // Held by reference across the evaluations, so the checks below see the state that each one
    // leaves behind.
    auto& range = dynamic_cast<range_interface<real>*>(c.root)->node_range();
    std::size_t r0 = 0;
    std::size_t r1 = 0;
    c.root->evaluate();
    // Start 5 lies beyond the end bound 2, so the argument fails and the watcher is not called.
    start = 5;
    EXPECT_TRUE(isnan(c.root->evaluate()));
    EXPECT_EQ(result->string_value(), "made");
    EXPECT_FALSE(range.resolve(r0, r1, result->string_length()));
    f.result = "again";
    start = 1;
    c.root->evaluate();
    EXPECT_TRUE(range.resolve(r0, r1, result->string_length()));
    EXPECT_EQ(range_characters(result->string_length(), r0, r1).second, 5u);
}

TEST(GenericFunctionNodes, BindingRecomputesTheDepthAndStopsAtTheFirstRefusal)
{
    watcher f;
    real x(1);
    variable_node<real> v(x);
    node* deep = create_node<unary_node<real>>(op_neg, create_node<unary_node<real>>(op_neg, lit(1)));
    auto* call = create_generic_call_node(&f, {&v, deep, lit(2)}, npos, false);
    // Before binding, the arguments do not count and the depth is 1. The double negation of a
    // literal is three levels deep, so the bound call reports 1 + 3 = 4.
    EXPECT_EQ(call->compute_depth(), 1u);
    ASSERT_TRUE(call->bind_arguments());
    EXPECT_EQ(call->compute_depth(), 4u);
    node* root = call;
    collect_and_delete_nodes(root);

    // Anything claiming a kind without its interface refuses to bind; the
    // arguments before it are the node's.
    class pretender final : public node {
    public:
        explicit pretender(node_kind kind) : kind_(kind) {}
        real evaluate() override { return real(0); }
        node_kind node_type() const override { return kind_; }

    private:
        node_kind kind_;
    };
    // Binding takes the literal, then refuses the pretender, leaving a bound count of 1. Deleting
    // the call therefore frees the literal but not the refused node, which the test must delete
    // itself.
    for (node_kind kind : {nk_vector, nk_string_literal, nk_variable}) {
        node* first = lit(1);
        node* bad = create_node<pretender>(kind);
        auto* refused = create_generic_call_node(&f, {first, bad}, npos, false);
        EXPECT_FALSE(refused->bind_arguments()) << kind;
        EXPECT_EQ(refused->bound_count(), 1u) << kind;
        node* doomed = refused;
        collect_and_delete_nodes(doomed);
        delete bad;
    }
}

TEST(GenericFunctionNodes, DeletingACallFreesOnlyItsOwnArguments)
{
    // Under the sanitizer build: the variable and the string variable stay
    // with their owners, the sub-expression goes with the call.
    watcher f;
    real x(1);
    std::string s = "abc";
    variable_node<real> v(x);
    stringvar_node<real> sv(s);
    {
        bound_call c(f, {&v, &sv, create_node<unary_node<real>>(op_neg, lit(2))});
        c.root->evaluate();
    }
    // Both nodes are used after the call is gone, so a wrongly deleted one would show up here.
    EXPECT_EQ(v.evaluate(), 1);
    EXPECT_EQ(sv.string_value(), "abc");
}

TEST(ReturnNodes, AReturnPublishesItsValuesAndUnwindsToTheEnvelope)
{
    return_results<real> results;
    real x(4);
    variable_node<real> v(x);
    std::string value = "abcdef";
    auto* ret = create_node<return_node<real>>(std::vector<node*>{&v, lit(5), ranged(value, constant_range(2, 3))},
                                               &results);
    ASSERT_TRUE(ret->bind_arguments());
    EXPECT_TRUE(ret->is_valid());
    EXPECT_EQ(ret->node_type(), nk_return);
    EXPECT_EQ(ret->compute_depth(), 2u);
    // The values are published before the exception unwinds, so results can be read once it has
    // been caught. The third value is the inclusive range 2 to 3 of "abcdef", "cd".
    EXPECT_THROW(ret->evaluate(), return_exception);
    ASSERT_TRUE(results.available);
    ASSERT_EQ(results.values.size(), 3u);
    EXPECT_EQ(results.values[0].data, &x);
    EXPECT_EQ(*static_cast<real*>(results.values[1].data), 5);
    EXPECT_EQ(std::string(static_cast<const char*>(results.values[2].data), results.values[2].size), "cd");

    // From here the envelope's tree includes the return node, so deleting the envelope at the end
    // frees both. Its depth is one more than the return node's 2.
    auto* envelope = create_node<return_envelope_node<real>>(ret, &results);
    EXPECT_TRUE(envelope->is_valid());
    EXPECT_EQ(envelope->node_type(), nk_return_envelope);
    EXPECT_EQ(envelope->compute_depth(), 3u);
    bool* invoked = envelope->return_invoked_flag();
    EXPECT_FALSE(*invoked);
    // Reset by hand so that finding it true afterwards proves that this evaluation published the
    // values again.
    results.available = false;
    EXPECT_TRUE(isnan(envelope->evaluate()));
    EXPECT_TRUE(*invoked);
    EXPECT_TRUE(results.available);

    // A failed range yields NaN, throws nothing and hands nothing back.
    value = "a";
    // The value now has one character, so a start of 2 fails. The envelope yields NaN here just as
    // it does after a real return, which means the invoked flag and the available flag are what
    // tell the two cases apart.
    EXPECT_TRUE(isnan(envelope->evaluate()));
    EXPECT_FALSE(*invoked);
    EXPECT_FALSE(results.available);
    node* root = envelope;
    collect_and_delete_nodes(root);
}

// A break must pass through the envelope to whatever encloses it; swallowing it would turn loop
// control into an ordinary NaN result. The remaining checks cover an envelope without a body and
// one without a results object, neither of which is valid.
TEST(ReturnNodes, TheEnvelopeCatchesOnlyAReturn)
{
    return_results<real> results;
    class breaking final : public node {
    public:
        real evaluate() override { throw break_exception<real>{real(1)}; }
    };
    auto* envelope = create_node<return_envelope_node<real>>(create_node<breaking>(), &results);
    EXPECT_THROW(envelope->evaluate(), break_exception<real>);
    node* root = envelope;
    collect_and_delete_nodes(root);

    return_envelope_node<real> empty(nullptr, &results);
    EXPECT_FALSE(empty.is_valid());
    EXPECT_EQ(empty.compute_depth(), 1u);
    return_envelope_node<real> unanswered(lit(1), nullptr);
    EXPECT_FALSE(unanswered.is_valid());
    node* body = unanswered.child(0);
    EXPECT_EQ(body, nullptr);
    // This envelope lives on the stack and is not passed to collect_and_delete_nodes, so the test
    // asks for the owned branch and releases the literal itself.
    std::vector<node**> owned;
    unanswered.collect_owned_branches(owned);
    ASSERT_EQ(owned.size(), 1u);
    release_node(*owned[0]);
}

} // namespace
} // namespace ormeca::details::testing
