/*
 * Fixes the text and numbers tied to operator codes: the symbol of an operator, the name of a
 * logic operation and the values of the numbered special-function codes.
 */
#include "ormeca/numeric/operator_code.hpp"

#include <gtest/gtest.h>

namespace ormeca::details {
namespace {

TEST(OperatorText, SymbolsOfEveryCodeThatHasOne)
{
    // op_eq and op_equal are separate codes with separate spellings, as are op_ne and op_nequal.
    // The last row holds codes without a symbol, which give N/A.
    const struct { operator_code code; const char* text; } cases[] = {
        {op_add, "+"}, {op_sub, "-"}, {op_mul, "*"}, {op_div, "/"}, {op_mod, "%"}, {op_pow, "^"},
        {op_lt, "<"}, {op_lte, "<="}, {op_eq, "=="}, {op_equal, "="}, {op_ne, "!="}, {op_nequal, "<>"},
        {op_gte, ">="}, {op_gt, ">"}, {op_and, "and"}, {op_nand, "nand"}, {op_or, "or"},
        {op_nor, "nor"}, {op_xor, "xor"}, {op_xnor, "xnor"}, {op_assign, ":="}, {op_addass, "+="},
        {op_subass, "-="}, {op_mulass, "*="}, {op_divass, "/="}, {op_modass, "%="},
        {op_atan2, "N/A"}, {op_scand, "N/A"}, {op_in, "N/A"}, {op_swap, "N/A"}, {op_sf05, "N/A"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(operator_symbol(c.code), c.text) << "code " << c.code;
}

TEST(OperatorText, LogicNamesOnlyForTheDisableableLogicOperations)
{
    EXPECT_EQ(logic_operator_name(op_and), "and");
    EXPECT_EQ(logic_operator_name(op_xnor), "xnor");
    // The name differs from the code's spelling here: op_notl reads as "not".
    EXPECT_EQ(logic_operator_name(op_notl), "not");
    EXPECT_EQ(logic_operator_name(op_scand), "");
    EXPECT_EQ(logic_operator_name(op_scor), "");
    EXPECT_EQ(logic_operator_name(op_add), "");
}

TEST(OperatorCode, GeneratedSpecialFunctionCodes)
{
    // The code is 1000 + NN for sf and 2000 + NN for sfext, so sf47 is 1047 and sfext61 is 2061.
    // Rows 08 and 09 are the delicate ones: taken alone as number literals, they would be invalid
    // octal.
    EXPECT_EQ(op_sf00, 1000);
    EXPECT_EQ(op_sf08, 1008);
    EXPECT_EQ(op_sf09, 1009);
    EXPECT_EQ(op_sf47, 1047);
    EXPECT_EQ(op_sf48, 1048);
    EXPECT_EQ(op_sf99, 1099);
    EXPECT_EQ(op_sfext00, 2000);
    EXPECT_EQ(op_sfext61, 2061);
}

} // namespace
} // namespace ormeca::details
