#pragma once

#include <string>
#include <vector>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/vectors/vector_node.hpp"

namespace ormeca::details::testing {

// A user vector: its elements and a fixed holder over them, as a symbol
// table or a local definition has them. Optionally seen through a
// resizable view whose current size the test may change.
struct test_vector {
    explicit test_vector(std::vector<real> values, bool resizable = false)
        : elements(std::move(values)), view{elements.size(), elements.size(), {}},
          holder(resizable ? new vector_holder<real>(elements.data(), elements.size(), &view)
                           : new vector_holder<real>(elements.data(), elements.size()))
    {
    }
    ~test_vector() { delete holder; }
    test_vector(const test_vector&) = delete;
    test_vector& operator=(const test_vector&) = delete;

    // A fresh vector_node over the elements, for a tree to own.
    expression_node<real>* make_node() const { return create_node<vector_node<real>>(holder); }

    std::vector<real> elements;
    resizable_view<real> view;
    vector_holder<real>* holder;
};

// 1, 2, ..., n at the given precision.
inline std::vector<real> counting(std::size_t n, mpfr_prec_t precision = 1024, long first = 1)
{
    std::vector<real> v;
    for (std::size_t i = 0; i < n; ++i)
        v.emplace_back(first + static_cast<long>(i), precision);
    return v;
}

// The result elements a vector-valued node presents now.
inline std::vector<real> result_elements(node* n)
{
    auto* vi = dynamic_cast<vector_interface<real>*>(n);
    std::vector<real> out;
    if (!vi || !vi->result_vector_node())
        return out;
    const vec_data_store<real>& s = vi->result_vector_node()->result_store();
    for (std::size_t i = 0; i < vi->size(); ++i)
        out.push_back(s.data()[i]);
    return out;
}

inline vector_interface<real>* as_vector(node* n) { return dynamic_cast<vector_interface<real>*>(n); }

// Value and precision alike, NaN matching NaN.
inline void expect_same_elements(const std::vector<real>& actual, const std::vector<real>& expected,
                                 const std::string& context)
{
    ASSERT_EQ(actual.size(), expected.size()) << context;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_TRUE(same_value(actual[i], expected[i]))
            << context << " element " << i << ": " << describe(actual[i]) << " vs " << describe(expected[i]);
        EXPECT_EQ(actual[i].getPrecision(), expected[i].getPrecision()) << context << " element " << i;
    }
}

} // namespace ormeca::details::testing
