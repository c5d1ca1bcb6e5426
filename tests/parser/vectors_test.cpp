/*
 * Checks how the parser builds vector nodes, from two sides. Some tests hand operands straight to
 * the node generator and watch the result, the diagnostics and which operands get deleted. The
 * others compile expression text and compare errors, values, node kinds and the local storage the
 * expression ends up owning. Settings and hooks on the parser are put in place before the compile
 * they are meant to affect, and local storage is inspected only after a successful compile.
 */
#include <string>
#include <vector>

#include "parser/parser_test_support.hpp"
#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/nodes/vectors/vector_elements.hpp"

namespace ormeca::testing {
namespace {

using node_ptr = details::expression_node<real>*;

// Stands for a vector-valued operand that presents no vector: the nodes
// built over it are invalid. Counts its deletions.
class vector_stand_in final : public details::expression_node<real> {
public:
    explicit vector_stand_in(int& deleted) : deleted_(deleted) {}
    ~vector_stand_in() override { ++deleted_; }
    real evaluate() override { return real(0); }
    // The reported kind is all that marks this node as a vector; it offers no elements or size,
    // which is what makes a node built over it invalid.
    details::node_kind node_type() const override { return details::nk_vec_binop_vecvec; }

private:
    int& deleted_;
};

TEST(VectorSynthesis, InvalidOperationNodesAreRefusedNamingTheirShape)
{
    // Arithmetic rows expect ERR271, comparison and logic rows ERR270. The sides show up
    // differently: the op_sub row, with its vector on the right, expects the vecval name with the
    // flags swapped, while the op_equal row expects a valvec name of its own.
    const struct {
        details::operator_code code;
        bool vector_left, vector_right;
        const char* diagnostic;
    } cases[] = {
        {details::op_add, true, true, "ERR271 - Failed to synthesize node: vec_binop_vecvec_node"},
        {details::op_add, true, false, "ERR271 - Failed to synthesize node: vec_binop_vecval_node(b0ivec,!b1ivec)"},
        {details::op_sub, false, true, "ERR271 - Failed to synthesize node: vec_binop_vecval_node(!b0ivec,b1ivec)"},
        {details::op_lt, true, true, "ERR270 - Failed to synthesize node: vec_binop_vecvec_node"},
        {details::op_and, true, false, "ERR270 - Failed to synthesize node: vec_binop_vecval_node"},
        {details::op_equal, false, true, "ERR270 - Failed to synthesize node: vec_binop_valvec_node"},
    };
    for (const auto& c : cases) {
        compiler cc;
        int deleted = 0;
        {
            // The record lives in an inner scope so that its end can be observed: the counter must
            // still be 0 before the closing brace and is compared again after it.
            node_record record;
            const auto operand = [&](bool vector) -> node_ptr {
                return vector ? static_cast<node_ptr>(new vector_stand_in(deleted))
                              : details::create_node<details::literal_node<real>>(real(1));
            };
            node_ptr branch[2] = {operand(c.vector_left), operand(c.vector_right)};
            EXPECT_EQ(cc.p.generator().synthesize_binary_operation(c.code, branch), nullptr) << c.diagnostic;
            EXPECT_EQ(cc.diagnostics(), std::vector<std::string>{c.diagnostic});
            ASSERT_EQ(cc.p.error_count(), 1u);
            EXPECT_EQ(cc.p.get_error(0).mode, em_synthesis);
            EXPECT_EQ(cc.p.get_error(0).token.position, details::no_position);
            // Refusing the operation frees nothing by itself; an operand deleted here would be
            // deleted again when the record ends.
            EXPECT_EQ(deleted, 0) << c.diagnostic;
        }
        // The record frees the refused node and its operands, each once.
        EXPECT_EQ(deleted, c.vector_left + c.vector_right) << c.diagnostic;
    }
}

TEST(VectorSynthesis, AnInvalidVectorConditionalIsRefused)
{
    compiler cc;
    // The condition is a variable so that no branch can be picked while synthesizing, and a
    // conditional node has to be attempted.
    cc.define("c", real(1));
    int deleted = 0;
    {
        node_record record;
        node_ptr result = cc.p.generator().synthesize_conditional_vector(
            cc.table.variable_node("c"), new vector_stand_in(deleted), new vector_stand_in(deleted));
        EXPECT_EQ(result, nullptr);
        EXPECT_EQ(cc.diagnostics(),
                  std::vector<std::string>{"ERR251 - Failed to synthesize node: conditional_vector_node_t"});
        EXPECT_EQ(cc.p.get_error(0).mode, em_synthesis);
    }
    EXPECT_EQ(deleted, 2);
    // A constant condition picks its branch as it is.
    compiler fresh;
    int kept = 0;
    node_ptr chosen = new vector_stand_in(kept);
    EXPECT_EQ(fresh.p.generator().synthesize_conditional_vector(
                  details::create_node<details::literal_node<real>>(real(1)), chosen, new vector_stand_in(kept)),
              chosen);
    // No record is active here, so the one deletion is that of the branch not taken, done by the
    // synthesis itself. The chosen branch is left to the caller, hence the delete below.
    EXPECT_EQ(kept, 1);
    delete chosen;
}

// A table vector of three elements in a second, immutable table.
struct frozen_vector {
    real elements[3] = {real(1), real(2), real(3)};
    symbol_table<real> table;

    // The vector is defined first and the table made immutable afterwards. Registration goes to
    // the compiler's expression, so this object has to be built before the text that names the
    // vector is compiled.
    explicit frozen_vector(compiler& cc)
    {
        table.define_vector("frozen", elements, 3);
        table.set_mutability(details::tm_immutable);
        cc.expr.register_symbol_table(table);
    }
};

TEST(VectorSynthesis, AnImmutableVectorRefusesEveryElementWithoutRunningTheIndex)
{
    // The texts cover an index with a side effect, a constant index, the whole vector, and
    // compound assignment to an element and to the whole. Since k stays 0, the index of the first
    // text was not evaluated.
    for (const char* text : {"frozen[k += 1] := 5", "frozen[2] := 5", "frozen := 5", "frozen[k] += 1", "frozen *= 2"}) {
        compiler cc;
        real& k = cc.define("k", real(0));
        frozen_vector f(cc);
        EXPECT_FALSE(cc.compile(text)) << text;
        EXPECT_EQ(cc.first_error(), "ERR265 - Symbol 'frozen' cannot be assigned-to as it is immutable.") << text;
        EXPECT_EQ(k, 0) << text;
        EXPECT_EQ(f.elements[2], 3) << text;
    }
    compiler cc;
    frozen_vector f(cc);
    // Reading stays allowed: 2 + (1 + 2 + 3) = 8.
    EXPECT_EQ(cc.value("frozen[1] + sum(frozen)"), 8);
}

TEST(VectorSynthesis, AssignmentsToTableVectorsAreRecordedByName)
{
    compiler cc;
    real elements[3];
    cc.table.define_vector("tv", elements, 3);
    cc.p.usage.collect_assignments = true;
    cc.define("i", real(1));
    // The text assigns to tv twice, once to an element and once as a whole, and each gives an
    // entry. The assignments to the local lv give none.
    ASSERT_TRUE(cc.compile("tv[i] := 1; tv := 2; var lv[2]; lv := 3; lv[i] := 4"));
    std::vector<std::string> names;
    for (const auto& e : cc.p.usage.assignments)
        names.push_back(e.first + ":" + std::to_string(e.second));
    EXPECT_EQ(names, (std::vector<std::string>{"tv:2", "tv:2"}));
}

// Counts the accesses it refuses and sends each to the last element.
class last_element_hook final : public details::vector_access_check_hook<real> {
public:
    bool handle_access_violation(details::vector_access_context<real>& context) override
    {
        ++calls;
        // The end is one past the last element, so this is the address of the last one. Returning
        // true lets the evaluation go on with the replaced address, as the expected 30 for v[7]
        // shows.
        context.access = context.end - 1;
        return true;
    }
    int calls = 0;
};

TEST(VectorSynthesis, AnAccessHookTurnsElementAccessesIntoCheckedOnes)
{
    // With i at 7 and three elements, an access by i is out of range and calls the hook once,
    // yielding 30, or 31 from the sum. The constant index 2 lies in range, so its node is a
    // checked one but the hook is not called.
    const struct {
        const char* text;
        details::node_kind kind;
        double value;
        int calls;
    } cases[] = {
        {"v[i]", details::nk_vector_elem_rtc, 30, 1},
        {"(v + 1)[i]", details::nk_vector_elem_rtc, 31, 1},
        {"(v + 1)[2]", details::nk_vector_celem_rtc, 31, 0},
        // A constant element of a named vector stays a plain variable.
        {"v[1]", details::nk_variable, 20, 0},
    };
    for (const auto& c : cases) {
        compiler cc;
        last_element_hook hook;
        // The hook has to be set before compiling, because its presence decides the kind of node
        // that is built.
        cc.p.vector_access_check_hook = &hook;
        real elements[3] = {real(10), real(20), real(30)};
        cc.table.define_vector("v", elements, 3);
        cc.define("i", real(7));
        ASSERT_TRUE(cc.compile(c.text)) << c.text << " " << cc.first_error();
        EXPECT_EQ(cc.expr.root()->node_type(), c.kind) << c.text;
        EXPECT_EQ(cc.expr.value(), c.value) << c.text;
        EXPECT_EQ(hook.calls, c.calls) << c.text;
    }
}

// The locals a compiled expression owns: its vectors, and the variable
// nodes that read an element of one.
struct owned_locals {
    int vectors = 0;
    int elements = 0;
};

owned_locals locals_of(const expression<real>& e)
{
    owned_locals out;
    const auto& local = e.block()->local_data;
    for (const auto& entry : local) {
        out.vectors += entry.kind == details::ld_vector_holder;
        if (entry.kind != details::ld_node)
            continue;
        auto* node = static_cast<details::expression_node<real>*>(entry.pointer);
        if (!details::is_variable_node(node))
            continue;
        // The address of the value tells whose variable this is: it reads an element if it falls
        // in the half-open range of a local block of values, from first up to first + size.
        const real* read = &static_cast<details::variable_node<real>*>(node)->value_ref();
        for (const auto& values : local)
            if (values.kind == details::ld_values) {
                const real* first = static_cast<const real*>(values.pointer);
                out.elements += read >= first && read < first + values.size;
            }
    }
    return out;
}

TEST(VectorSynthesis, AConstantElementIsSharedWithinItsScopeOnly)
{
    compiler cc;
    ASSERT_TRUE(cc.compile("var v[3] := {1, 2, 3}; v[1] := v[1] + 10; v[1]"));
    EXPECT_EQ(cc.expr.value(), 12);
    // Three mentions of v[1] share a single node; the last one therefore sees the assignment and
    // gives 2 + 10 = 12.
    EXPECT_EQ(locals_of(cc.expr).elements, 1);
    // A vector of the same name in a later block has storage of its own.
    EXPECT_EQ(cc.value("var s := 0; ~{ var v[2] := {1, 2}; s += v[1]; }; ~{ var v[3] := {5, 6, 7}; s += v[1]; }; s"),
              8);
}

TEST(VectorSynthesis, AnElementOfAnEndedBlockIsReusedAndCanBeNegatedThere)
{
    // The later blocks take the first block's element, which that block's
    // end left inactive, and negating it finds it again.
    compiler cc;
    // The last block gives -3 - 2 * 2 = -7; the values of the earlier blocks are dropped.
    EXPECT_EQ(cc.value("var x := 2; var u[1] := {3}; ~{ u[0] }; ~{ ~{ -u[0] * (x + 1) } }; ~{ -u[0] - 2 * x }"), -7);
    EXPECT_EQ(locals_of(cc.expr).elements, 1);
}

TEST(VectorDefinitions, RefusalsNameTheVectorAndTheFault)
{
    // Where two diagnostics are listed, the failure of the inner expression comes first and that
    // of the definition second. In the last row n holds 1 but is a variable, so it is no constant
    // size.
    const diagnostic_case cases[] = {
        {"var v[]", {"ERR240 - Premature end of expression[2]", "ERR156 - Failed to determine size of vector 'v'"}},
        {"var v[3", {"ERR005 - Mismatched brackets: ']'"}},
        {"var v[3] + 1", {"ERR162 - Expected ':=' as part of vector definition"}},
        {"var v[3] := ", {"ERR166 - Expected '{' as part of vector initialiser list"}},
        {"var v[3] := [1 : ]", {"ERR240 - Premature end of expression[2]",
                               "ERR164 - Failed to parse second component of vector initialiser for vector: v"}},
        {"var v[3] := [1 2]", {"ERR007 - Invalid token sequence: '1' and '2'"}},
        {"var v[3] := {1, 2} + 1", {"ERR169 - Expected ';' at end of vector definition"}},
        {"var v[3]; var v[3]", {"ERR178 - Illegal redefinition of local variable: 'v'"}},
        {"var v[4] := {1, 2, 3, 4, 5}", {"ERR170 - Initialiser list larger than the number of elements in the vector: 'v'"}},
        {"var n := 1; var v[n]", {"ERR157 - Expected a constant literal number as size of vector 'v'"}},
    };
    for (const auto& c : cases) {
        compiler cc;
        expect_diagnostics(cc, c);
    }
}

TEST(VectorDefinitions, AnInactiveVectorOfTheSameSizeIsTakenUpAgain)
{
    compiler cc;
    // The second block's definition finds the first one's storage, which
    // keeps its elements until the initialiser runs.
    EXPECT_EQ(cc.value("var s := 0; ~{ var v[2] := {4, 5}; }; ~{ var v[2] := null; s := v[0] + v[1]; }; "
                       "~{ var v[2] := null; s += v[1]; }; s"),
              14);
    // The null initialiser leaves the elements as found, so s becomes 4 + 5 = 9 and then 9 + 5 =
    // 14, with one vector serving three definitions.
    EXPECT_EQ(locals_of(cc.expr).vectors, 1);
}

TEST(VectorReferences, ABracketAfterAParenthesisedVectorIsRefusedWithoutImpliedProducts)
{
    compiler cc;
    cc.p.settings.commutative_check_enabled = false;
    real elements[2] = {real(1), real(2)};
    cc.table.define_vector("v", elements, 2);
    EXPECT_FALSE(cc.compile("(v)[1]"));
    EXPECT_EQ(cc.first_error(), "ERR223 - Invalid sequence of brackets");
    cc.p.settings.commutative_check_enabled = true;
    // With the setting back on, the same compiler accepts the brackets as element accesses: 2 + 1
    // = 3.
    EXPECT_EQ(cc.value("(v)[1] + ((v))[0]"), 3);
}

} // namespace
} // namespace ormeca::testing
