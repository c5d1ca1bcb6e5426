#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/stack_room.hpp"
#include "parser/parser_test_support.hpp"

namespace ormeca::testing {
namespace {

std::string repeated(const std::string& text, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

// Notes the deepest stack frame it is called in: at the bottom of a tree it
// shows how much stack the evaluation above it took.
struct stack_probe : ifunction<real> {
    stack_probe() : ifunction<real>(1) {}
    real operator()(const real& x) override
    {
        const auto here = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        lowest = here < lowest ? here : lowest;
        return x;
    }
    std::uintptr_t lowest = UINTPTR_MAX;
};

struct depth_case {
    const char* name;
    std::string text;
};

// A chain of n links of each kind the parser builds without recursion, so
// only the depth limit bounds it: operator chains, which nest to the left,
// and else-if chains, which nest to the right.
std::vector<depth_case> long_chains(int n)
{
    std::string else_if = "if (y == 1) 0;";
    std::string else_if_string = "if (y == 1) s;";
    for (int i = 2; i < n; ++i) {
        else_if += " else if (y == " + std::to_string(i) + ") 0;";
        else_if_string += " else if (y == " + std::to_string(i) + ") s;";
    }
    const std::string& else_if_open = else_if;
    return {
        {"branch + variable", "probe(1)" + repeated(" + x", n)},
        {"branch + branch", "probe(1)" + repeated(" + x * x", n)},
        {"branch * constant + variable", "probe(1)" + repeated(" * 2 + x", n)},
        {"short-circuit and", "probe(1)" + repeated(" & x", n)},
        {"short-circuit or", "probe(0)" + repeated(" | y", n)},
        {"comparison", "probe(1)" + repeated(" < x", n)},
        {"logic and", "probe(1)" + repeated(" and x", n)},
        {"else-if", else_if + " else probe(1)"},
        {"else-if without else", else_if_open + " else if (y == 0) probe(1)"},
        {"string concatenation", "var s := 'ab'; s[probe(0):1]" + repeated(" + s", n)},
        {"string else-if", "var s := 'ab'; " + else_if_string + " else s[probe(0):1]"},
        {"vector operations", "var v[2] := {1, 2}; sum((probe(1) ? v : v)" + repeated(" + v", n - 2) + ")"},
        // The few hundred levels brackets allow, of the largest calls, around a chain.
        {"calls around a chain", repeated("f(", 190) + "probe(1)" + repeated(" + x", n - 200) +
                                     repeated(repeated(", x", 19) + ")", 190)},
    };
}

// A compiler with the probe, the twenty-argument f and the variables x = 1
// and y = 0 the cases use.
struct probed_compiler {
    probed_compiler()
    {
        for (const auto& entry : {std::pair<const char*, ifunction<real>*>{"probe", &probe}, {"f", &f}})
            cc.table.register_function(entry.first, entry.second);
        cc.define("x", real(1));
        cc.define("y", real(0));
    }

    // The stack one evaluation of the compiled tree takes down to the probe;
    // 0 when the probe was not reached.
    std::size_t stack_used()
    {
        probe.lowest = UINTPTR_MAX;
        const auto top = reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0));
        cc.expr.value();
        return probe.lowest == UINTPTR_MAX ? 0 : top - probe.lowest;
    }

    compiler cc;
    stack_probe probe;
    twenty f;
};

TEST(EvaluationDepth, TheDeepestTreesEvaluateWithinTheStackGivenToEvaluation)
{
    probed_compiler pc;
    compiler& cc = pc.cc;
    const std::size_t limit = cc.p.settings.max_node_depth;
    for (const depth_case& c : long_chains(static_cast<int>(limit) - 10)) {
        ASSERT_TRUE(cc.compile(c.text)) << c.name << ": " << cc.first_error();
        const std::size_t depth = cc.expr.root()->compute_depth();
        EXPECT_GT(depth, limit - 20) << c.name;
        const std::size_t used = pc.stack_used();
        ASSERT_NE(used, 0u) << c.name;
        EXPECT_LE(used, details::evaluation_stack_need(depth)) << c.name << ": " << used / depth << " bytes a level";
        // Room to spare for node families to come.
        EXPECT_LE(2 * used, details::evaluation_stack_need(depth)) << c.name << ": " << used / depth
                                                                     << " bytes a level";
    }
}

// The stack an evaluation asks for before it starts covers short trees of
// the largest frames too: calls of twenty arguments nested as deep as
// brackets allow, with nothing else around them.
TEST(EvaluationDepth, TheStackAskedForCoversNestedCallsOfTwentyArguments)
{
    probed_compiler pc;
    for (const int nesting : {10, 100, 190}) {
        const std::string text = repeated("f(", nesting) + "probe(x)" + repeated(repeated(", x", 19) + ")", nesting);
        ASSERT_TRUE(pc.cc.compile(text)) << nesting << ": " << pc.cc.first_error();
        const std::size_t depth = pc.cc.expr.root()->compute_depth();
        const std::size_t used = pc.stack_used();
        ASSERT_NE(used, 0u) << nesting;
        EXPECT_LE(used, details::evaluation_stack_need(depth)) << nesting << ": " << used / depth
                                                               << " bytes a level";
    }
}

TEST(EvaluationDepth, TheDepthLimitCountsEveryBranch)
{
    compiler cc;
    cc.define("x", real(1));
    cc.define("y", real(0));
    // A sum as deep as the limit allows: past its first few terms, each
    // further term is one level more.
    const std::size_t limit = cc.p.settings.max_node_depth;
    std::string chain = "x" + repeated(" + x", static_cast<int>(limit));
    ASSERT_TRUE(cc.compile(chain)) << cc.first_error();
    chain += repeated(" + x", static_cast<int>(limit - cc.expr.root()->compute_depth()));
    ASSERT_TRUE(cc.compile(chain)) << cc.first_error();
    ASSERT_EQ(cc.expr.root()->compute_depth(), limit);
    // The chain lies in the consequent, the body, the alternative or a later
    // case: each would once have been left out of the depth.
    const char* wrappers[][2] = {
        {"(y == 0 ? ", " : 0)"},     {"(y == 1 ? 0 : ", ")"},         {"if (y == 0) { ", " } else 0"},
        {"while (y == 1) { ", " }"}, {"repeat ", "; until (y == 0)"}, {"switch { case y == 1: 0; case y == 0: ", "; }"},
        {"[*] { case y == 0: ", "; }"},
    };
    for (const auto& w : wrappers) {
        const std::string text = std::string(w[0]) + chain + w[1];
        EXPECT_FALSE(cc.compile(text)) << w[0];
        ASSERT_GE(cc.p.error_count(), 1u) << w[0];
        EXPECT_EQ(cc.first_error(), "ERR017 - Expression depth of 10001 exceeds maximum allowed expression depth "
                                    "of 10000")
            << w[0];
    }
}

} // namespace
} // namespace ormeca::testing
