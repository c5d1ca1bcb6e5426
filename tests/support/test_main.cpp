#include <gtest/gtest.h>
#include <mpreal.h>

// Every test runs at the precision the calculator uses.
int main(int argc, char** argv)
{
    mpfr::mpreal::set_default_prec(1024);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
