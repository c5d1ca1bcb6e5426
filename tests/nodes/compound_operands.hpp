#pragma once

#include <array>
#include <cstddef>
#include <type_traits>
#include <utility>
#include <vector>

#include "nodes/node_test_support.hpp"
#include "ormeca/nodes/compound/compound_node_bases.hpp"

namespace ormeca::details::testing {

template <typename Kinds, typename = void>
constexpr bool has_four_operands = false;
template <typename Kinds>
constexpr bool has_four_operands<Kinds, std::void_t<typename Kinds::T3>> = true;

template <typename Kinds>
constexpr auto constant_mask()
{
    if constexpr (has_four_operands<Kinds>)
        return std::array<bool, 4>{is_constant_operand<typename Kinds::T0>, is_constant_operand<typename Kinds::T1>,
                                   is_constant_operand<typename Kinds::T2>, is_constant_operand<typename Kinds::T3>};
    else
        return std::array<bool, 3>{is_constant_operand<typename Kinds::T0>, is_constant_operand<typename Kinds::T1>,
                                   is_constant_operand<typename Kinds::T2>};
}

// Which operands of a compound node's kinds (kinds3 or kinds4) are
// constants, in operand order.
template <typename Kinds>
constexpr auto constants_of = constant_mask<Kinds>();

// The operands of one compound node: the variables' own storage, and the
// constants as handed over, which the node must have copied.
template <std::size_t N>
struct compound_operands {
    compound_operands(const std::array<real, N>& values, const std::array<bool, N>& constant_mask)
        : original(values), storage(values), constant(constant_mask)
    {
    }

    // The values the node must read now.
    std::vector<real> current() const
    {
        std::vector<real> values;
        for (std::size_t i = 0; i < N; ++i)
            values.push_back(constant[i] ? original[i] : storage[i]);
        return values;
    }

    // Builds through make with the constants passed as temporaries that die
    // before the node is read.
    template <typename Make>
    node* build(Make&& make)
    {
        const std::array<real, N> passed = original;
        return build_from(passed, make, std::make_index_sequence<N>{});
    }

    void change_variables()
    {
        for (real& v : storage)
            v = v * real(2) + real(1);
    }

    std::array<real, N> original;
    std::array<real, N> storage;
    std::array<bool, N> constant;

private:
    template <typename Make, std::size_t... I>
    node* build_from(const std::array<real, N>& passed, Make& make, std::index_sequence<I...>)
    {
        return make((constant[I] ? passed[I] : storage[I])...);
    }
};

} // namespace ormeca::details::testing
