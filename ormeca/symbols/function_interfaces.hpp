#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "ormeca/nodes/functions/parameter_store.hpp"
#include "ormeca/numeric/real.hpp"

// The interfaces of functions that expressions call. Function objects belong
// to whoever registers them; tables and nodes only point at them.
namespace ormeca {

struct function_traits {
    bool zero_parameter_call_allowed = false;
    // A call without side effects over literal arguments is folded at compile time.
    bool side_effects = true;
    std::size_t min_parameter_count = 0;
    std::size_t max_parameter_count = std::numeric_limits<std::size_t>::max();
};

#define ORMECA_ARGS_0
#define ORMECA_ARGS_1 const T&
#define ORMECA_ARGS_2 ORMECA_ARGS_1, const T&
#define ORMECA_ARGS_3 ORMECA_ARGS_2, const T&
#define ORMECA_ARGS_4 ORMECA_ARGS_3, const T&
#define ORMECA_ARGS_5 ORMECA_ARGS_4, const T&
#define ORMECA_ARGS_6 ORMECA_ARGS_5, const T&
#define ORMECA_ARGS_7 ORMECA_ARGS_6, const T&
#define ORMECA_ARGS_8 ORMECA_ARGS_7, const T&
#define ORMECA_ARGS_9 ORMECA_ARGS_8, const T&
#define ORMECA_ARGS_10 ORMECA_ARGS_9, const T&
#define ORMECA_ARGS_11 ORMECA_ARGS_10, const T&
#define ORMECA_ARGS_12 ORMECA_ARGS_11, const T&
#define ORMECA_ARGS_13 ORMECA_ARGS_12, const T&
#define ORMECA_ARGS_14 ORMECA_ARGS_13, const T&
#define ORMECA_ARGS_15 ORMECA_ARGS_14, const T&
#define ORMECA_ARGS_16 ORMECA_ARGS_15, const T&
#define ORMECA_ARGS_17 ORMECA_ARGS_16, const T&
#define ORMECA_ARGS_18 ORMECA_ARGS_17, const T&
#define ORMECA_ARGS_19 ORMECA_ARGS_18, const T&
#define ORMECA_ARGS_20 ORMECA_ARGS_19, const T&

// A fixed number of scalar arguments; a class provides the call of its
// parameter_count, every other arity gives NaN.
template <typename T>
class ifunction : public function_traits {
public:
    explicit ifunction(std::size_t parameters) : parameter_count(parameters) {}
    virtual ~ifunction() = default;

#define ORMECA_IFUNCTION_CALL(N) \
    virtual T operator()(ORMECA_ARGS_##N) { return details::numeric::quiet_nan(); }
    ORMECA_IFUNCTION_CALL(0) ORMECA_IFUNCTION_CALL(1) ORMECA_IFUNCTION_CALL(2) ORMECA_IFUNCTION_CALL(3)
    ORMECA_IFUNCTION_CALL(4) ORMECA_IFUNCTION_CALL(5) ORMECA_IFUNCTION_CALL(6) ORMECA_IFUNCTION_CALL(7)
    ORMECA_IFUNCTION_CALL(8) ORMECA_IFUNCTION_CALL(9) ORMECA_IFUNCTION_CALL(10) ORMECA_IFUNCTION_CALL(11)
    ORMECA_IFUNCTION_CALL(12) ORMECA_IFUNCTION_CALL(13) ORMECA_IFUNCTION_CALL(14) ORMECA_IFUNCTION_CALL(15)
    ORMECA_IFUNCTION_CALL(16) ORMECA_IFUNCTION_CALL(17) ORMECA_IFUNCTION_CALL(18) ORMECA_IFUNCTION_CALL(19)
    ORMECA_IFUNCTION_CALL(20)
#undef ORMECA_IFUNCTION_CALL

    std::size_t parameter_count;
};

#undef ORMECA_ARGS_0
#undef ORMECA_ARGS_1
#undef ORMECA_ARGS_2
#undef ORMECA_ARGS_3
#undef ORMECA_ARGS_4
#undef ORMECA_ARGS_5
#undef ORMECA_ARGS_6
#undef ORMECA_ARGS_7
#undef ORMECA_ARGS_8
#undef ORMECA_ARGS_9
#undef ORMECA_ARGS_10
#undef ORMECA_ARGS_11
#undef ORMECA_ARGS_12
#undef ORMECA_ARGS_13
#undef ORMECA_ARGS_14
#undef ORMECA_ARGS_15
#undef ORMECA_ARGS_16
#undef ORMECA_ARGS_17
#undef ORMECA_ARGS_18
#undef ORMECA_ARGS_19
#undef ORMECA_ARGS_20

// Any number of scalar arguments, as one list in argument order.
template <typename T>
class ivararg_function : public function_traits {
public:
    virtual ~ivararg_function() = default;
    virtual T operator()(const std::vector<T>& arguments) = 0;
};

enum generic_return_kind : int { grk_scalar = 0, grk_string = 1, grk_overloaded = 2 };

// Arguments of mixed kinds, seen in place, matched against the prototypes of
// parameter_sequence ("T" scalar, "V" vector, "S" string, "Z" no arguments,
// "?" and "*" wildcards, "|" between prototypes).
template <typename T>
class igeneric_function : public function_traits {
public:
    explicit igeneric_function(std::string sequence = "", int kind = grk_scalar)
        : parameter_sequence(std::move(sequence)), return_kind(kind)
    {
    }
    virtual ~igeneric_function() = default;

    virtual T operator()(parameter_list&) { return details::numeric::quiet_nan(); }
    virtual T operator()(std::string& /*result*/, parameter_list&) { return details::numeric::quiet_nan(); }
    virtual T operator()(const std::size_t& /*prototype*/, parameter_list&) { return details::numeric::quiet_nan(); }
    virtual T operator()(const std::size_t& /*prototype*/, std::string& /*result*/, parameter_list&)
    {
        return details::numeric::quiet_nan();
    }

    std::string parameter_sequence;
    int return_kind;
    // The arguments a call writes in place: bit k stands for the call's k-th
    // argument that is a vector or a string, from 0. The compiler refuses an
    // immutable table's vector or string in a position marked here; what a
    // function leaves unmarked is its own business.
    std::uint64_t written_arguments = 0;
};

} // namespace ormeca
