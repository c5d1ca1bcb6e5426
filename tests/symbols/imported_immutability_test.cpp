/*
 * Compiles small programs against tables that share storage through imports, and checks which
 * writes the parser refuses. imports builds a source, a target that imports from it and an onward
 * table that imports from the target; session registers a choice of them in an expression, in a
 * given order, and compiles with its own parser. Refused programs must give the exact diagnostic
 * and leave the storage as it was, while permitted ones must change just what they name. A source
 * left mutable serves as the contrast.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ormeca/parser/parser.hpp"
#include "ormeca/rtl/vecops.hpp"
#include "ormeca/symbols/symbol_table.hpp"

// Variables and vectors imported from an immutable table share its storage,
// so they keep its refusal to be written, in whichever table they are found.
namespace ormeca {
namespace {

using real = details::numeric::real;
using table = symbol_table<real>;

// Compared in full, so the name in the text also tells which operand was blamed.
const std::string refused_x = "ERR265 - Symbol 'x' cannot be assigned-to as it is immutable.";
const std::string refused_v = "ERR265 - Symbol 'v' cannot be assigned-to as it is immutable.";

// x = 1 and v = {1, 2} in an immutable source; a mutable table that imported
// them and holds y = 5, w = {8, 9} and the vector package of its own; and a
// third, mutable, table that imported from the second.
struct imports {
    // These arrays are the vectors' storage, not a copy, so a write through a table shows here.
    // They and the package stand before the tables, which are therefore destroyed first.
    real v[2] = {real(1), real(2)};
    real w[2] = {real(8), real(9)};
    rtl::vecops::vecops_bundle<real> package;
    table source, target, onward;

    explicit imports(bool immutable_source = true)
    {
        source.define_variable("x", real(1));
        source.define_vector("v", v, 2);
        if (immutable_source)
            source.set_mutability(tm_immutable);
        target.define_variable("y", real(5));
        target.define_vector("w", w, 2);
        package.register_functions(target);
        // The order matters: the source is complete, and frozen if asked, before target imports
        // from it, and onward comes last so that it gets x and v at second hand, along with
        // target's y and w.
        target.import_variables(source);
        target.import_vectors(source);
        onward.import_variables(target);
        onward.import_vectors(target);
    }
    // Read from the table that defined the variable, so a write that slipped through an importer's
    // shared entry would be seen.
    real x() const { return source.variable_node("x")->value_ref(); }
    real y() const { return target.variable_node("y")->value_ref(); }
    bool unchanged() const { return x() == 1 && y() == 5 && v[0] == 1 && v[1] == 2 && w[0] == 8 && w[1] == 9; }
};

// The expression's tables, the importing ones first or alone: onward holds
// x and v imported in turn, target brings the package.
enum listing : int { target_alone, target_then_source, source_then_target, onward_then_target };
const listing listings[] = {target_alone, target_then_source, source_then_target, onward_then_target};

// The tables in an expression, listed one way, and a parser to compile with.
struct session {
    // Declared before the expression and the parser, so the tables and arrays outlive the tree
    // compiled over them.
    imports t;
    expression<real> e;
    parser<real> p;

    explicit session(listing l, bool immutable_source = true) : t(immutable_source)
    {
        // The listing is the index, so the rows must keep the order of the enumerators:
        // onward_then_target is 3 and picks the last row.
        const std::vector<table*> lists[] = {
            {&t.target}, {&t.target, &t.source}, {&t.source, &t.target}, {&t.onward, &t.target}};
        for (table* each : lists[l])
            e.register_symbol_table(*each);
    }
    bool compile(const std::string& text) { return p.compile(text, e); }
    // Empty when there was no error, so a program that compiles by mistake also fails the
    // comparison with its diagnostic.
    std::string first_error() const { return p.error_count() ? p.get_error(0).diagnostic : std::string(); }
};

TEST(ImportedImmutability, AnImportedEntryIsMarkedWhenItsSourceIsImmutable)
{
    imports frozen;
    EXPECT_TRUE(frozen.target.variable_slot("x")->immutable());
    EXPECT_TRUE(frozen.target.data()->vectors.get("v")->immutable());
    EXPECT_TRUE(frozen.onward.variable_slot("x")->immutable());
    EXPECT_TRUE(frozen.onward.data()->vectors.get("v")->immutable());
    // The importer's own entries, and what it passes on of them, stay writable.
    EXPECT_FALSE(frozen.target.variable_slot("y")->immutable());
    EXPECT_FALSE(frozen.target.data()->vectors.get("w")->immutable());
    EXPECT_FALSE(frozen.onward.variable_slot("y")->immutable());
    EXPECT_FALSE(frozen.onward.data()->vectors.get("w")->immutable());

    // The same imports from a mutable source carry no mark, so the mark comes from the source and
    // not from importing as such.
    imports free(false);
    EXPECT_FALSE(free.target.variable_slot("x")->immutable());
    EXPECT_FALSE(free.target.data()->vectors.get("v")->immutable());
    EXPECT_FALSE(free.onward.variable_slot("x")->immutable());
}

TEST(ImportedImmutability, EveryWriteOfAnImportedEntryIsRefusedWhicheverTableComesFirst)
{
    // The diagnostic names the refused operand wherever it stands: y <=> x blames x although y may
    // be written, and axpy(2, w, v) blames v, the vector it writes. Where both sides are refused,
    // as in x <=> v[1], the first is reported.
    const struct {
        const char* text;
        const std::string& diagnostic;
    } cases[] = {
        {"x := 7", refused_x},          {"x += 1", refused_x},       {"x <=> y", refused_x},
        {"y <=> x", refused_x},         {"swap(x, y)", refused_x},   {"x <=> v[1]", refused_x},
        {"v[0] := 9", refused_v},       {"v[1] -= 1", refused_v},    {"v := 5", refused_v},
        {"v := w", refused_v},          {"v *= 2", refused_v},       {"v <=> w", refused_v},
        {"w <=> v", refused_v},         {"v[0] <=> w[0]", refused_v}, {"y <=> v[0]", refused_v},
        {"sort(v)", refused_v},         {"assign(v, 7)", refused_v}, {"reverse(v)", refused_v},
        {"axpy(2, w, v)", refused_v},   {"rotate_left(v, 1)", refused_v}, {"copy(w, v)", refused_v},
    };
    for (const listing l : listings) {
        for (const auto& c : cases) {
            session s(l);
            const bool compiled = s.compile(c.text);
            // A refusal is due at compile time. Should a program compile after all, it is run, so
            // that unchanged() tells whether the write reached the storage.
            if (compiled)
                s.e.value();
            EXPECT_FALSE(compiled) << c.text << " listing " << l;
            EXPECT_EQ(s.first_error(), c.diagnostic) << c.text << " listing " << l;
            EXPECT_TRUE(s.t.unchanged()) << c.text << " listing " << l;
        }
    }
}

TEST(ImportedImmutability, ImportedEntriesAreStillReadAndWhatIsFreeIsStillWritten)
{
    // y and w0 are what y and w[0] must hold after the run. For axpy(2, v, w), w[0] becomes 2 * 1
    // + 8 = 10; the first program gives 1 + 2 + (1 + 2) = 6 and leaves both at 5 and 8.
    const struct {
        const char* text;
        double value;
        double y, w0;
    } cases[] = {
        {"x + v[1] + sum(v)", 6, 5, 8},
        {"y := x + v[0]", 2, 2, 8},
        {"w := v; w[0] + w[1]", 3, 5, 1},
        {"axpy(2, v, w)", 1, 5, 10},
        {"copy(v, w)", 2, 5, 1},
        {"var z := 0; z <=> y; z", 5, 0, 8},
    };
    for (const listing l : listings) {
        for (const auto& c : cases) {
            session s(l);
            ASSERT_TRUE(s.compile(c.text)) << c.text << ": " << s.first_error();
            EXPECT_EQ(s.e.value(), c.value) << c.text;
            EXPECT_EQ(s.t.y(), c.y) << c.text;
            EXPECT_EQ(s.t.w[0], c.w0) << c.text;
            EXPECT_TRUE(s.t.x() == 1 && s.t.v[0] == 1 && s.t.v[1] == 2) << c.text;
        }
    }
}

TEST(ImportedImmutability, EntriesImportedFromAMutableTableWriteTheSourcesStorage)
{
    for (const char* text : {"x := 7; v[0] := 7; v[1] := 7", "x += 6; v[0] += 6; v[1] += 5",
                             "sort(v, 'descending'); assign(v, 7); x := v[1]"}) {
        // With onward listed first, x and v are reached through two imports. The three programs
        // all end at 7: the second adds 1 + 6, 1 + 6 and 2 + 5, the third fills v with 7 and
        // copies v[1] to x.
        session s(onward_then_target, false);
        ASSERT_TRUE(s.compile(text)) << text << ": " << s.first_error();
        s.e.value();
        EXPECT_EQ(s.t.x(), 7) << text;
        EXPECT_EQ(s.t.v[0], 7) << text;
        EXPECT_EQ(s.t.v[1], 7) << text;
    }
}

} // namespace
} // namespace ormeca
