#include "tests/compositor/compositor_test_support.hpp"

#include <functional>
#include <stdexcept>

namespace ormeca::testing {
namespace {

using details::expression_node;
using details::local_data_entry;

// A body root that runs a test's own step and keeps a value, a string and a
// size of its own between the step's parts, as the argument caches and
// result stores of real nodes do.
class probe_node final : public expression_node<real> {
public:
    explicit probe_node(std::function<real(probe_node&)> step) : step_(std::move(step)) {}

    real evaluate() override { return step_(*this); }
    void collect_node_state(details::node_state_list<real>& list) override
    {
        list.add_value(&held);
        list.add_string(&held_text);
        list.add_size(&held_size);
    }

    real held;
    std::string held_text;
    std::size_t held_size = 0;

private:
    std::function<real(probe_node&)> step_;
};

// A hand-made compiled body with one local of every kind: the parameter
// (uninitialised definition 1), a scalar, a vector of three, a string, and
// entries a frame leaves out (nodes, a holder, an empty vector).
struct hand_body {
    expression<real> e;
    real* parameter = new real(7, 64);
    real* local = new real(0);
    real* vector = new real[3];
    real* empty_vector = new real[1];
    std::string* text = new std::string();

    explicit hand_body(std::function<real(probe_node&)> step)
    {
        e.set_root_node(new probe_node(std::move(step)));
        auto& data = e.block()->local_data;
        data.push_back({new details::variable_node<real>(*parameter), details::ld_node, 0, 0});
        data.push_back({parameter, details::ld_value, 1, 1});
        data.push_back({new details::variable_node<real>(*local), details::ld_node, 0, 0});
        data.push_back({local, details::ld_value, 1, 0});
        data.push_back({new details::vector_holder<real>(vector, 3), details::ld_vector_holder, 0, 0});
        data.push_back({vector, details::ld_values, 3, 0});
        data.push_back({empty_vector, details::ld_values, 0, 0});
        data.push_back({text, details::ld_string, 0, 0});
    }

    probe_node& root() { return static_cast<probe_node&>(*e.root()); }
};

constexpr std::size_t no_reserve = 0;

// Each level fills every local and its node's own storage from its n, calls
// the level below, and reports whether it then finds its own values again.
struct recursion {
    compositor::func_nparam<1> f{no_reserve};
    hand_body body;
    int wrong_after_inner = 0;
    int throw_at = -1;

    recursion() : body([this](probe_node& node) { return level(node); })
    {
        EXPECT_TRUE(f.bind_body(body.e));
    }

    real level(probe_node& node)
    {
        const real n = *body.parameter;
        set_all(node, n);
        if (n == throw_at)
            throw std::runtime_error("deepest level");
        if (n > 0) {
            f(n - 1);
            if (!holds(node, n))
                ++wrong_after_inner;
        }
        return n;
    }

    void set_all(probe_node& node, const real& n)
    {
        *body.local = n * 10;
        for (int i = 0; i < 3; ++i)
            body.vector[i] = n * 100 + i;
        *body.text = std::string(static_cast<std::size_t>(n.toLong()), 's');
        node.held = -n;
        node.held_text = std::string(static_cast<std::size_t>(n.toLong()), 'h');
        node.held_size = static_cast<std::size_t>(n.toLong());
    }

    bool holds(probe_node& node, const real& n) const
    {
        bool same = *body.parameter == n && *body.local == n * 10;
        for (int i = 0; i < 3; ++i)
            same = same && body.vector[i] == n * 100 + i;
        const std::size_t count = static_cast<std::size_t>(n.toLong());
        return same && *body.text == std::string(count, 's') && node.held == -n &&
               node.held_text == std::string(count, 'h') && node.held_size == count;
    }
};

TEST(CallFrames, BindingFindsEveryLocalKindAndZeroesTheParameter)
{
    recursion r;
    // Parameter, local, three vector elements, the node's value.
    EXPECT_EQ(r.f.frame_value_count(), 1u + 1u + 3u + 1u);
    // The empty local string takes part, and so does the node's.
    EXPECT_EQ(r.f.frame_string_count(), 2u);
    EXPECT_TRUE(iszero(*r.body.parameter));
    EXPECT_EQ(r.body.parameter->get_prec(), 64);
    EXPECT_EQ(r.f.parameter_count, 1u);
    EXPECT_TRUE(r.f.side_effects);
}

TEST(CallFrames, ABodyWithoutItsParameterDefinitionDoesNotBind)
{
    compositor::func_nparam<2> f{no_reserve};
    hand_body body([](probe_node&) { return real(0); });
    EXPECT_FALSE(f.bind_body(body.e));
}

TEST(CallFrames, CallsThatDoNotOverlapSaveNothing)
{
    recursion r;
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(r.f(real(0)), 0);
    EXPECT_EQ(r.f.kept_frames(), 0u);
    EXPECT_EQ(r.f.active_calls(), 0u);
    // The locals keep what the last call left.
    EXPECT_EQ(*r.body.local, 0);
}

TEST(CallFrames, EveryLevelFindsItsWholeFrameAfterTheInnerCall)
{
    recursion r;
    EXPECT_EQ(r.f(real(4)), 4);
    EXPECT_EQ(r.wrong_after_inner, 0);
    EXPECT_EQ(r.f.kept_frames(), 4u);
    EXPECT_EQ(r.f.active_calls(), 0u);
    // The outermost call ends with its own values; a shallower recursion
    // reuses the kept frames.
    EXPECT_TRUE(r.holds(r.body.root(), real(4)));
    EXPECT_EQ(r.f(real(2)), 2);
    EXPECT_EQ(r.wrong_after_inner, 0);
    EXPECT_EQ(r.f.kept_frames(), 4u);
}

TEST(CallFrames, AnExceptionRestoresEveryFrameItPasses)
{
    recursion r;
    r.throw_at = 1;
    EXPECT_THROW(r.f(real(5)), std::runtime_error);
    EXPECT_EQ(r.f.active_calls(), 0u);
    EXPECT_EQ(details::per_thread::calls_in_progress, 0u);
    EXPECT_TRUE(r.holds(r.body.root(), real(5)));
    r.throw_at = -1;
    EXPECT_EQ(r.f(real(3)), 3);
    EXPECT_EQ(r.wrong_after_inner, 0);
}

TEST(CallFrames, AParameterTakesItsArgumentsPrecisionAndGetsItsOwnBack)
{
    compositor::func_nparam<1> f{no_reserve};
    std::vector<long> seen;
    hand_body body([&](probe_node&) {
        real& x = *body.parameter;
        seen.push_back(x.get_prec());
        if (x > 1) {
            real wider = x - 1;
            wider.setPrecision(static_cast<int>(2 * x.get_prec()));
            f(wider);
            seen.push_back(x.get_prec());
        }
        return x;
    });
    ASSERT_TRUE(f.bind_body(body.e));
    EXPECT_EQ(f(real(2, 100)), 2);
    EXPECT_EQ(seen, (std::vector<long>{100, 200, 100}));
}

TEST(CallFrames, AnArgumentThatIsTheParameterItselfIsLeftAlone)
{
    compositor::func_nparam<2> f{no_reserve};
    real* y = new real(0);
    hand_body body([&](probe_node&) {
        real& x = *body.parameter;
        // The inner call is handed the running call's own x.
        return *y < 3 ? f(x, *y + 1) : x;
    });
    // The second parameter is uninitialised definition 2.
    body.e.block()->local_data.push_back({y, details::ld_value, 1, 2});
    ASSERT_TRUE(f.bind_body(body.e));
    EXPECT_EQ(f(real(5), real(0)), 5);
    EXPECT_EQ(f.active_calls(), 0u);
}

TEST(CallFrames, TheTenThousandthCallInProgressIsTheLast)
{
    compositor::func_nparam<1> f{no_reserve};
    std::size_t levels = 0;
    hand_body body([&](probe_node&) {
        ++levels;
        return f(*body.parameter + 1);
    });
    ASSERT_TRUE(f.bind_body(body.e));
    // As if other calls of any function were running already.
    details::per_thread::calls_in_progress = details::max_calls_in_progress - 5;
    EXPECT_THROW(f(real(0)), recursion_limit_exception);
    EXPECT_EQ(details::per_thread::calls_in_progress, details::max_calls_in_progress - 5);
    details::per_thread::calls_in_progress = 0;
    EXPECT_EQ(levels, 5u);
    EXPECT_EQ(f.active_calls(), 0u);
}

TEST(CallFrames, EndlessRecursionStopsBeforeTheStackRunsOut)
{
    // As the compositor makes them: each call must find a body's stack left.
    compositor::func_nparam<1> f{details::body_stack_reserve(parser_settings().max_node_depth)};
    std::size_t deepest = 0;
    hand_body body([&](probe_node&) {
        deepest = std::max(deepest, details::per_thread::calls_in_progress);
        return f(*body.parameter + 1);
    });
    ASSERT_TRUE(f.bind_body(body.e));
    EXPECT_THROW(f(real(0)), recursion_limit_exception);
    EXPECT_LE(deepest, details::max_calls_in_progress);
    EXPECT_EQ(f.active_calls(), 0u);
    EXPECT_EQ(details::per_thread::calls_in_progress, 0u);
}

} // namespace
} // namespace ormeca::testing
