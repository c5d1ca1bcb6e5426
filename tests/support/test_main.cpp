#include <gtest/gtest.h>
#include <mpreal.h>

#include "ormeca/compositor/recursion_limit.hpp"
#include "ormeca/nodes/evaluation_stack.hpp"
#include "ormeca/parser/parser_settings.hpp"

// Every test runs at the precision the calculator uses, with the stack the
// calculator gives the deepest tree its parser accepts and the user-function
// calls that may be in progress.
int main(int argc, char** argv)
{
    ormeca::details::reserve_evaluation_stack(ormeca::parser_settings().max_node_depth,
                                              ormeca::details::recursion_stack_bytes);
    mpfr::mpreal::set_default_prec(1024);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
