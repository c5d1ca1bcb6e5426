/*
 * Checks how vector elements are held and shared, through holders over a plain array or a
 * resizable view and through the reference-counted blocks behind the stores. The store tests build
 * handles by size, over a caller's array and by copy, then read block() to see who must destroy
 * the elements and how many handles share them. Two smaller tests pin which kind numbers count as
 * vector valued and how a string node follows its string.
 */
#include <gtest/gtest.h>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/strings/stringvar_node.hpp"
#include "ormeca/nodes/vectors/vector_storage.hpp"

namespace ormeca::details::testing {
namespace {

using store = vec_data_store<real>;

TEST(VectorStorage, HoldersForwardToTheirImplementation)
{
    real elements[3];
    vector_holder<real> fixed(elements, 3);
    EXPECT_FALSE(fixed.rebaseable());
    EXPECT_EQ(fixed.size(), 3u);
    EXPECT_EQ(fixed.base_size(), 3u);
    EXPECT_EQ(fixed[2], elements + 2);
    EXPECT_EQ(fixed.view(), nullptr);

    // The view's sizes win over the 3 given to the holder: 2 is the current size, 5 the base size.
    resizable_view<real> view{5, 2, {}};
    vector_holder<real> resizable(elements, 3, &view);
    EXPECT_TRUE(resizable.rebaseable());
    EXPECT_EQ(resizable.size(), 2u);
    EXPECT_EQ(resizable.base_size(), 5u);
    EXPECT_EQ(resizable.view(), &view);
}

TEST(VectorStorage, BlocksOfTheThreeConstructions)
{
    store empty(0);
    EXPECT_EQ(empty.block()->data, nullptr);
    EXPECT_TRUE(empty.block()->destruct);

    mpfr::mpreal::set_default_prec(200);
    store sized(3);
    // Set back before the elements are read, so the 200 bits found below must date from
    // construction.
    mpfr::mpreal::set_default_prec(1024);
    ASSERT_NE(sized.data(), nullptr);
    EXPECT_TRUE(sized.block()->destruct);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(sized.data()[i], 0);
        EXPECT_EQ(sized.data()[i].getPrecision(), 200);
    }

    real user[2];
    store over_user(2, user);
    EXPECT_EQ(over_user.data(), user);
    EXPECT_FALSE(over_user.block()->destruct);
    // A null array counts as none given, so the store allocates its own elements and has to
    // destroy them.
    store over_nothing(2, nullptr);
    EXPECT_NE(over_nothing.data(), nullptr);
    EXPECT_TRUE(over_nothing.block()->destruct);
}

TEST(VectorStorage, MatchingSizes)
{
    // Zero yields to the other size; otherwise the smaller wins, so 5 and 3 give 3.
    const struct { std::size_t a, b, common; } cases[] = {{5, 0, 5}, {0, 5, 5}, {5, 3, 3}, {0, 0, 0}};
    for (const auto& c : cases) {
        store a(c.a), b(c.b);
        store::match_sizes(a, b);
        EXPECT_EQ(a.size(), c.common);
        EXPECT_EQ(b.size(), c.common);
    }
}

TEST(VectorStorage, AssignmentSharesUnlessTheTargetIsAUsersArray)
{
    real user[4];
    store user_store(4, user);
    store fresh;
    store::assign(fresh, fresh);
    EXPECT_EQ(fresh.block()->ref_count, 1u);

    store::assign(fresh, user_store);
    EXPECT_EQ(fresh.block(), user_store.block());
    EXPECT_EQ(user_store.block()->ref_count, 2u);
    EXPECT_EQ(fresh.size(), 4u);

    store computed(2);
    // A target over a user's array keeps that array instead of sharing the source's block; only
    // its size drops, from 4 to 2.
    store::assign(user_store, computed);
    EXPECT_EQ(user_store.data(), user);
    EXPECT_EQ(user_store.size(), 2u);
    EXPECT_EQ(computed.size(), 2u);
}

TEST(VectorStorage, TheLastHandleOverAUsersArrayLeavesTheArray)
{
    real user[2] = {real(1), real(2)};
    {
        store a(2, user);
        store b(a);
        EXPECT_EQ(a.block()->ref_count, 2u);
    }
    EXPECT_EQ(user[1], 2);
}

TEST(VectorStorage, OnlyVectorKindsAreVectorValued)
{
    for (int kind : {124, 135, 136, 137, 138, 140, 144, 145, 147, 148})
        EXPECT_TRUE(is_vector_valued(kind)) << kind;
    for (int kind : {125, 126, 130, 133, 134, 139, 17, 0})
        EXPECT_FALSE(is_vector_valued(kind)) << kind;
}

TEST(StringVariable, ItsRangeFollowsTheVariablesLength)
{
    std::string s = "abc";
    stringvar_node<real> n(s);
    n.evaluate();
    EXPECT_EQ(n.node_range().cache, std::make_pair(std::size_t{0}, std::size_t{3}));
    s += "de";
    // The range is read after a second evaluate(), and its upper number is the length, 3 and then
    // 5.
    EXPECT_TRUE(numeric::is_nan(n.evaluate()));
    EXPECT_EQ(n.node_range().end_const.second, 5u);
    EXPECT_EQ(n.node_range().cache.second, 5u);
    EXPECT_EQ(n.string_value(), "abcde");
    EXPECT_EQ(n.string_length(), 5u);
    EXPECT_EQ(&n.string_storage(), &s);
    EXPECT_TRUE(is_string_node<real>(&n));
}

} // namespace
} // namespace ormeca::details::testing
