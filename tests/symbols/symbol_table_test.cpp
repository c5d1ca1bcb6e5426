/*
 * Exercises symbol_table<real> from names to lifetime: which names it accepts, what each store
 * holds, what clearing drops and what imports share. Entries go in through the define, register
 * and import calls and are looked up again through nodes, slots or the stores behind data(), often
 * in another case. Constants that are worked out when read are tested by changing the default
 * precision and counting how many were computed. Value memory is measured around repeated resets,
 * and compiled expressions show what a program keeps from the table.
 */
#include <gtest/gtest.h>

#include "ormeca/numeric/constants.hpp"
#include "ormeca/parser/parser.hpp"
#include "ormeca/symbols/symbol_table.hpp"
#include "support/default_precision.hpp"
#include "support/mpfr_allocations.hpp"

namespace ormeca {
namespace {

using real = details::numeric::real;
using table = symbol_table<real>;

TEST(SymbolNames, WellFormedNames)
{
    table t;
    for (const char* good : {"x", "x.y", "a_1", "x.1", "Abc9"})
        EXPECT_TRUE(t.is_valid_symbol_name(good, false)) << good;
    // Refused are an empty name, a leading digit or underscore, a trailing dot, and characters
    // such as a minus sign or a space. A dot inside is fine, even before a digit as in x.1.
    for (const char* bad : {"", "1x", "_x", "x.", "x-y", "x y"})
        EXPECT_FALSE(t.is_valid_symbol_name(bad, false)) << bad;
}

TEST(SymbolNames, TheReservedSetMatchesTheExactSpellingOnly)
{
    table t;
    // The second argument says whether the reserved set is consulted: if is refused with true and
    // passes with false.
    EXPECT_FALSE(t.is_valid_symbol_name("if", true));
    EXPECT_TRUE(t.is_valid_symbol_name("IF", true));
    EXPECT_TRUE(t.is_valid_symbol_name("if", false));
    // Pins the size of the reserved set, so adding or removing a name there means changing this
    // number too.
    EXPECT_EQ(t.data()->reserved_names.size(), 89u);
    // The table is empty, so sin counts as defined through the reserved set alone.
    EXPECT_TRUE(t.is_symbol_defined("sin", true));
    EXPECT_FALSE(t.is_symbol_defined("sin", false));
}

TEST(SymbolNames, ReservedSymbolsAndBaseFunctionsIgnoreCase)
{
    // Unlike the table's own set above, this test ignores case and covers operators too. The names
    // of the constants are not reserved, which leaves them free to be defined.
    for (const char* name : {"AND", "Sin", "deg2rad", "&"})
        EXPECT_TRUE(details::is_reserved_symbol(name)) << name;
    for (const char* name : {"pi", "e", "print", ""})
        EXPECT_FALSE(details::is_reserved_symbol(name)) << name;
    EXPECT_TRUE(details::is_base_function_name("like"));
    EXPECT_TRUE(details::is_base_function_name("SWAP"));
    EXPECT_FALSE(details::is_base_function_name("if"));
}

TEST(SymbolTable, VariablesAreFoundInAnyCaseAndKeepTheirPrecision)
{
    table t;
    ASSERT_TRUE(t.define_variable("Speed", real(3, 80)));
    details::variable_node<real>* node = t.variable_node("sPEED");
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->evaluate(), 3);
    // The variable keeps the 80 bits it was given instead of taking the default of 1024 that the
    // test program sets.
    EXPECT_EQ(node->evaluate().getPrecision(), 80);
    EXPECT_FALSE(t.is_constant("speed"));
    EXPECT_FALSE(t.define_variable("SPEED", real(1)));
    EXPECT_EQ(t.data()->variables.count, 1u);
}

TEST(SymbolTable, ConstantsHoldACopyAndCarryTheirFlag)
{
    table t;
    real value(0.25, 53);
    ASSERT_TRUE(t.define_constant("quarter", value));
    // Changing the original afterwards shows that the constant has its own value, at the 53 bits
    // of the argument.
    value = 7;
    EXPECT_TRUE(t.is_constant("QUARTER"));
    EXPECT_EQ(t.variable_node("quarter")->evaluate(), 0.25);
    EXPECT_EQ(t.variable_node("quarter")->evaluate().getPrecision(), 53);
}

TEST(SymbolTable, AddsThatMustFail)
{
    table t;
    ASSERT_TRUE(t.register_pi());
    real v[3];
    EXPECT_FALSE(t.define_constant("Pi", real(1)));
    EXPECT_FALSE(t.define_variable("if", real(1)));
    EXPECT_TRUE(t.define_variable("IF", real(1)));
    // Vector names are held to a stricter rule than variable names: SIN is refused here in any
    // event, as nothing of that name exists yet, while the next line accepts it for a variable. A
    // length of zero is refused as well.
    EXPECT_FALSE(t.define_vector("SIN", v, 3));
    EXPECT_TRUE(t.define_variable("SIN", real(1)));
    EXPECT_FALSE(t.define_vector("empty", v, 0));
    EXPECT_TRUE(t.define_vector("v", v, 3));
    EXPECT_FALSE(t.define_vector("V", v, 3));
    EXPECT_FALSE(t.define_variable("x.", real(1)));
    EXPECT_TRUE(t.define_variable("x.1", real(1)));
}

TEST(SymbolTable, VectorsAreStoredOverTheCallersElements)
{
    table t;
    real v[3] = {real(1), real(2), real(3)};
    ASSERT_TRUE(t.define_vector("vec", v, 3));
    details::vector_holder<real>* holder = t.data()->vectors.get("VEC");
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->size(), 3u);
    // The holder points at the caller's array, so the array must stay alive while its elements are
    // read through the table.
    EXPECT_EQ(holder->data(), v);
    EXPECT_FALSE(holder->rebaseable());
    EXPECT_TRUE(t.is_symbol_defined("Vec", false));
}

TEST(SymbolTable, TheStringStoreIsSearched)
{
    table t;
    std::string text = "abc";
    // Placed straight in the store. From then on the name is taken for variables too, since the
    // definedness test also looks among the strings.
    t.data()->strings.add("s", new details::string_slot<real>(text), false);
    EXPECT_TRUE(t.is_symbol_defined("S", false));
    EXPECT_FALSE(t.define_variable("s", real(1)));
}

// Gives x + 1 for one argument and overrides no other call, so the remaining forms keep the base's
// behaviour.
class constant_function : public ifunction<real> {
public:
    constant_function() : ifunction<real>(1) {}
    real operator()(const real& x) override { return x + real(1); }
};

// Brings in the base's constructors so that a function can be made from a signature and a kind.
// The tests compare addresses and do not call it.
class generic_function : public igeneric_function<real> {
public:
    using igeneric_function<real>::igeneric_function;
};

TEST(SymbolTable, FunctionsAndGenericFunctions)
{
    table t;
    constant_function f;
    // A signature must suit its kind: T:T|S:S is accepted as overloaded, while T:T is refused as
    // scalar. The lower-case t and the kind 3 are refused too.
    generic_function scalar("T|TT", grk_scalar), text("S", grk_string), overloaded("T:T|S:S", grk_overloaded),
        other("T|TT", grk_scalar), bad_kind("T", 3), lower_case("t", grk_scalar), colon("T:T", grk_scalar);
    EXPECT_TRUE(t.register_function("f", &f));
    EXPECT_FALSE(t.register_function("F", &f));
    EXPECT_TRUE(t.register_generic_function("g", &scalar));
    // The generic stores are not part of the definedness test: the second
    // registration succeeds and leaves the first in place.
    EXPECT_TRUE(t.register_generic_function("G", &other));
    EXPECT_EQ(t.data()->generic_functions.get("g"), &scalar);
    EXPECT_TRUE(t.register_generic_function("text", &text));
    EXPECT_TRUE(t.register_generic_function("over", &overloaded));
    // The kind picks the store: a string function and an overloaded one each land in a store apart
    // from generic_functions.
    EXPECT_EQ(t.data()->string_functions.get("TEXT"), &text);
    EXPECT_EQ(t.data()->overload_functions.get("over"), &overloaded);
    EXPECT_FALSE(t.register_generic_function("k", &bad_kind));
    EXPECT_FALSE(t.register_generic_function("l", &lower_case));
    EXPECT_FALSE(t.register_generic_function("c", &colon));
    // Refused because f is a plain function already; that store, unlike the generic ones, is part
    // of the definedness test.
    EXPECT_FALSE(t.register_generic_function("f", &scalar));
}

TEST(SymbolTable, ClearingDropsVariablesAndFunctionsButNotGenericOnes)
{
    table t;
    constant_function f;
    generic_function g("T");
    real v[2];
    t.define_variable("x", real(1));
    t.define_vector("v", v, 2);
    t.register_function("f", &f);
    t.register_generic_function("g", &g);
    t.clear_symbol_table();
    EXPECT_FALSE(t.is_symbol_defined("x", false));
    EXPECT_FALSE(t.is_symbol_defined("v", false));
    EXPECT_FALSE(t.is_symbol_defined("f", false));
    EXPECT_EQ(t.data()->variables.count, 0u);
    EXPECT_EQ(t.data()->generic_functions.get("g"), &g);
    // The table holds only a pointer to the function, so the caller's object still works after the
    // clear.
    EXPECT_EQ(f(real(1)), 2);
}

// The calculator's reset before each line: what each reset drops is freed,
// and the values held stay where the first line left them.
TEST(SymbolTable, ClearingVariablesOverAndOverFreesWhatItDrops)
{
    // One reset and the definitions after it. A name that is still defined is refused, so a true
    // result also shows that the clear dropped all four constants.
    const auto line = [](table& t) {
        t.clear_variables();
        return t.register_pi() && t.register_epsilon() && t.register_infinity() &&
               t.define_constant("e", real(2.718281828459045));
    };
    {
        // What a first definition makes for good (epsilon's and inf's
        // values) is made before the counts.
        table first;
        ASSERT_TRUE(line(first));
    }
    // Made before the table, so that the table goes first and its frees are still counted.
    testing::mpfr_allocations values;
    table t;
    // Taken once the table exists, so whatever value memory an empty table holds is left out of
    // the comparison.
    const long empty = values.bytes_held();
    ASSERT_TRUE(line(t));
    const long defined = values.bytes_held();
    EXPECT_GT(defined, empty);
    // Starts at 1 because one line has already run. Each round drops and makes values, so the
    // bytes held are compared rather than the number of allocations; even a few bytes kept per
    // round would add up over 99,999 rounds.
    for (int i = 1; i < 100000; ++i)
        ASSERT_TRUE(line(t));
    EXPECT_EQ(values.bytes_held(), defined);
    t.clear_variables();
    EXPECT_EQ(values.bytes_held(), empty);
}

TEST(SymbolTable, AClearedVariableLivesOnWhileSomethingStillUsesIt)
{
    table t;
    t.define_variable("x", real(5));
    details::variable_slot<real>* slot = t.variable_slot("x");
    // A share of the test's own, taken before the clear drops the table's; without it the slot
    // pointer could dangle.
    slot->acquire();
    t.clear_variables();
    EXPECT_EQ(t.variable_node("x"), nullptr);
    EXPECT_EQ(slot->node()->evaluate(), 5);
    // Gives that share back, so the slot must not be used after this.
    slot->release();
}

TEST(SymbolTable, TheThreeConstants)
{
    table t;
    ASSERT_TRUE(t.register_pi());
    ASSERT_TRUE(t.register_epsilon());
    ASSERT_TRUE(t.register_infinity());
    const real pi = t.variable_node("pi")->evaluate();
    EXPECT_EQ(pi.getPrecision(), 1024);
    // The expected value is worked out by MPFR directly, at the same precision, and must match
    // exactly.
    EXPECT_EQ(pi, mpfr::const_pi(1024));
    EXPECT_EQ(t.variable_node("epsilon")->evaluate(), details::numeric::epsilon());
    EXPECT_TRUE(mpfr_inf_p(t.variable_node("inf")->evaluate().mpfr_srcptr()));
    EXPECT_TRUE(t.is_constant("inf"));
    // A second registration is refused while the name is defined; it takes a clear to register it
    // again.
    EXPECT_FALSE(t.register_pi());
}

TEST(SymbolTable, PiHasTheDefaultPrecisionOfTheCall)
{
    for (const mpfr_prec_t p : {53, 4096, 1024}) {
        // In force before the registration and through the read, since pi takes the default
        // precision of the moment. Going from 53 up to 4096 and down to 1024 would expose a value
        // kept from an earlier round.
        const ormeca::testing::default_precision at_p(p);
        table t;
        ASSERT_TRUE(t.register_pi());
        const real pi = t.variable_node("pi")->evaluate();
        EXPECT_EQ(pi.getPrecision(), p);
        EXPECT_EQ(pi, mpfr::const_pi(p));
    }
}

TEST(SymbolTable, ADeferredConstantChangesInPlaceButNotEarlierCompiles)
{
    table t;
    ASSERT_TRUE(t.register_pi());
    parser<real> p;
    expression<real> before;
    before.register_symbol_table(t);
    ASSERT_TRUE(p.compile("pi", before));
    details::variable_node<real>* node = t.variable_node("pi");

    const ormeca::testing::default_precision wide(4096);
    // The wider default does not replace the node: the pointer taken earlier is still the table's,
    // and reading through it now gives the value at 4096 bits.
    EXPECT_EQ(t.variable_node("PI"), node);
    EXPECT_EQ(node->evaluate().getPrecision(), 4096);
    EXPECT_EQ(node->evaluate(), mpfr::const_pi(4096));
    EXPECT_TRUE(t.is_constant("pi"));
    // A compiled constant is a literal copy of the value it met.
    EXPECT_EQ(before.value().getPrecision(), 1024);
    EXPECT_EQ(before.value(), mpfr::const_pi(1024));
}

TEST(SymbolTable, DeferredConstantsAreMadeOnlyWhenALineReadsThem)
{
    // Precisions no other test asks for, so nothing is cached for them yet.
    const ormeca::testing::default_precision at_777(777);
    // The count runs across tests, so only its difference from this reading means something.
    const std::size_t before = details::numeric::constants_computed();
    table t;
    ASSERT_TRUE(t.register_pi());
    ASSERT_TRUE(t.register_e());
    // Asking whether e is a constant must not compute it either, as the unchanged count below
    // confirms.
    ASSERT_TRUE(t.is_constant("e"));
    ASSERT_TRUE(t.define_variable("x", real(1)));
    parser<real> p;
    expression<real> unused;
    unused.register_symbol_table(t);
    ASSERT_TRUE(p.compile("x := x + 1", unused));
    EXPECT_EQ(unused.value(), 2);
    EXPECT_EQ(details::numeric::constants_computed(), before);

    expression<real> used;
    used.register_symbol_table(t);
    ASSERT_TRUE(p.compile("pi", used));
    // Compiling is already a read: the count rises by one before value() is called.
    EXPECT_EQ(details::numeric::constants_computed(), before + 1);
    EXPECT_EQ(used.value(), mpfr::const_pi(777));
    EXPECT_EQ(used.value().getPrecision(), 777);
    // Read again at the precision it was made at, it is not made again.
    EXPECT_EQ(t.variable_node("pi")->evaluate(), mpfr::const_pi(777));
    EXPECT_EQ(details::numeric::constants_computed(), before + 1);

    // Another precision makes nothing until the next read.
    const ormeca::testing::default_precision at_779(779);
    EXPECT_EQ(details::numeric::constants_computed(), before + 1);
    EXPECT_EQ(t.variable_node("e")->evaluate(), mpfr::exp(real(1, 779)));
    EXPECT_EQ(t.variable_node("e")->evaluate().getPrecision(), 779);
    // Two in all: pi at 777 bits and e at 779. pi was not read at 779, so it was not made again.
    EXPECT_EQ(details::numeric::constants_computed(), before + 2);
}

TEST(SymbolTable, DeferredConstantsAreRightAtEveryPrecisionTheyAreFirstReadAt)
{
    // A placeholder that happens to have the precision asked for must not
    // pass for the value: every small precision, each on a fresh table.
    for (mpfr_prec_t bits = MPFR_PREC_MIN; bits <= 64; ++bits) {
        SCOPED_TRACE(::testing::Message() << bits << " bits");
        const ormeca::testing::default_precision at_bits(bits);
        table t;
        ASSERT_TRUE(t.register_pi() && t.register_e());
        EXPECT_EQ(t.variable_node("pi")->evaluate(), mpfr::const_pi(bits));
        EXPECT_EQ(t.variable_node("e")->evaluate(), mpfr::exp(real(1, bits)));
        // Checked apart from the value, because equality ignores precision. At 2 bits, for
        // example, pi and e both round to 3, a number that other precisions hold just as well.
        EXPECT_EQ(t.variable_node("e")->evaluate().getPrecision(), bits);
    }
}

TEST(SymbolTable, VariableValuesAreCollectedInNameOrderIgnoringCase)
{
    table t;
    t.define_variable("b", real(1));
    t.define_variable("A", real(2));
    t.define_constant("a1", real(3));
    table::variable_list values;
    // The constant is collected along with the variables, and the names come back in the spelling
    // they were defined with.
    EXPECT_EQ(t.collect_variable_values(values), 3u);
    ASSERT_EQ(values.size(), 3u);
    EXPECT_EQ(values[0].first, "A");
    EXPECT_EQ(values[1].first, "a1");
    EXPECT_EQ(values[2].first, "b");
    EXPECT_EQ(values[2].second, 1);
}

TEST(SymbolTable, HandlesShareOneTable)
{
    // On the heap so that the first handle can be destroyed while the second still uses the table.
    table* a = new table;
    a->define_variable("x", real(1));
    table b(*a);
    EXPECT_EQ(b.identity(), a->identity());
    delete a;
    EXPECT_TRUE(b.valid());
    EXPECT_NE(b.variable_node("x"), nullptr);

    table c;
    c = b;
    // Only b lets go; c keeps the table alive. An empty handle answers false, even when asked to
    // define a name, and a second reset finds nothing to drop.
    b.reset();
    EXPECT_FALSE(b.valid());
    EXPECT_FALSE(b.define_variable("y", real(1)));
    EXPECT_FALSE(b.is_symbol_defined("x", true));
    b.reset();
    EXPECT_NE(c.variable_node("x"), nullptr);
}

TEST(SymbolTable, ImportsShareFunctionsValuesAndElements)
{
    table source, target;
    constant_function f;
    generic_function g("T");
    real v[2] = {real(1), real(2)};
    source.register_function("f", &f);
    source.register_generic_function("g", &g);
    source.define_constant("c", real(9));
    source.define_vector("v", v, 2);

    // Defined before the import, so the source's constant of the same name must be passed over and
    // the 0 kept.
    target.define_variable("c", real(0));
    // This call brings in the functions, plain and generic; variables and vectors each need a call
    // of their own.
    target.import_symbol_table(source);
    target.import_variables(source);
    target.import_vectors(source);

    EXPECT_EQ(target.data()->functions.get("F"), &f);
    EXPECT_EQ(target.data()->generic_functions.get("g"), &g);
    EXPECT_EQ(target.variable_node("c")->evaluate(), 0); // already defined there
    EXPECT_EQ(target.data()->vectors.get("v")->data(), v);

    table other;
    other.import_variables(source);
    // The imported variable reads the source's value and is no constant.
    EXPECT_FALSE(other.is_constant("c"));
    // The same address, not just an equal value. The import also holds a share, so the value 9 is
    // still there after the source is cleared.
    EXPECT_EQ(&other.variable_node("c")->value_ref(), &source.variable_node("c")->value_ref());
    source.clear_variables();
    EXPECT_EQ(other.variable_node("c")->evaluate(), 9);
}

TEST(SymbolTable, AnImportByNamesTakesThoseNamesAsTheWholeImportWould)
{
    table source;
    constant_function f, g, taken, unnamed;
    generic_function h("T");
    source.register_function("Fast", &f);
    source.register_function("g", &g);
    source.register_function("taken", &taken);
    source.register_function("unnamed", &unnamed);
    source.register_generic_function("h", &h);

    // Two targets start alike, each with a variable named taken, so that the function of that name
    // has to be refused by both imports.
    table whole, named;
    for (table* t : {&whole, &named})
        t->define_variable("taken", real(0));
    whole.import_symbol_table(source);
    // Names in another case, twice, and one the source does not hold.
    named.import_symbol_table(source, {"fAST", "G", "g", "taken", "h", "absent"});

    for (const char* name : {"fast", "g", "taken"}) {
        const auto* expected = whole.data()->functions.find(name);
        const auto* found = named.data()->functions.find(name);
        // Presence is compared first, so neither pointer is followed unless both were found.
        ASSERT_EQ(found != nullptr, expected != nullptr) << name;
        if (found) {
            EXPECT_EQ(found->second, expected->second) << name;
        }
    }
    // The entry has the source's spelling, not the fAST it was asked for by.
    EXPECT_EQ(named.data()->functions.map.begin()->first, "Fast");
    EXPECT_EQ(named.data()->generic_functions.get("H"), &h);
    EXPECT_EQ(named.data()->functions.get("unnamed"), nullptr);
    // Fast and g: g counts once though named twice, taken was refused, absent is skipped, and h
    // went to the generic store.
    EXPECT_EQ(named.data()->functions.count, 2u);
}

TEST(SymbolTable, TheCallsAnIfunctionDoesNotProvideGiveNaN)
{
    constant_function f;
    // Overriding one operator() hides the base's other forms in the derived class, so they are
    // called through a reference to the base.
    ifunction<real>& call = f;
    EXPECT_EQ(call(real(1)), 2);
    EXPECT_TRUE(details::numeric::is_nan(call(real(1), real(2))));
    EXPECT_TRUE(details::numeric::is_nan(call()));
}

} // namespace
} // namespace ormeca
