#pragma once

#include <string>

namespace ormeca::details {

// Two-digit lists of the special functions; the numbers are fixed because
// the parser spells "$fNN" and the template maps key on the codes.
#define ORMECA_DIGITS_0_9(X, D) X(D##0) X(D##1) X(D##2) X(D##3) X(D##4) X(D##5) X(D##6) X(D##7) X(D##8) X(D##9)
#define ORMECA_SF3_NUMBERS(X) ORMECA_DIGITS_0_9(X, 0) ORMECA_DIGITS_0_9(X, 1) ORMECA_DIGITS_0_9(X, 2) \
    ORMECA_DIGITS_0_9(X, 3) X(40) X(41) X(42) X(43) X(44) X(45) X(46) X(47)
#define ORMECA_SF4_NUMBERS(X) X(48) X(49) ORMECA_DIGITS_0_9(X, 5) ORMECA_DIGITS_0_9(X, 6) \
    ORMECA_DIGITS_0_9(X, 7) ORMECA_DIGITS_0_9(X, 8) ORMECA_DIGITS_0_9(X, 9)
#define ORMECA_SFEXT_NUMBERS(X) ORMECA_DIGITS_0_9(X, 0) ORMECA_DIGITS_0_9(X, 1) ORMECA_DIGITS_0_9(X, 2) \
    ORMECA_DIGITS_0_9(X, 3) ORMECA_DIGITS_0_9(X, 4) ORMECA_DIGITS_0_9(X, 5) X(60) X(61)

// "1##NN" turns a two-digit token such as 08 into the decimal 108, avoiding octal.
#define ORMECA_TWO_DIGITS(NN) (1##NN - 100)

enum operator_code : int {
    op_none = 0,
    op_add = 2, op_sub = 3, op_mul = 4, op_div = 5, op_mod = 6, op_pow = 7,
    op_atan2 = 8, op_min = 9, op_max = 10, op_avg = 11, op_sum = 12, op_prod = 13,
    op_lt = 14, op_lte = 15, op_eq = 16, op_equal = 17, op_ne = 18, op_nequal = 19,
    op_gte = 20, op_gt = 21,
    op_and = 22, op_nand = 23, op_or = 24, op_nor = 25, op_xor = 26, op_xnor = 27,
    op_mand = 28, op_mor = 29, op_scand = 30, op_scor = 31, op_shr = 32, op_shl = 33,
    op_abs = 34, op_acos = 35, op_acosh = 36, op_asin = 37, op_asinh = 38, op_atan = 39,
    op_atanh = 40, op_ceil = 41, op_cos = 42, op_cosh = 43, op_exp = 44, op_expm1 = 45,
    op_floor = 46, op_log = 47, op_log10 = 48, op_log2 = 49, op_log1p = 50, op_logn = 51,
    op_neg = 52, op_pos = 53, op_round = 54, op_roundn = 55, op_root = 56, op_sqrt = 57,
    op_sin = 58, op_sinc = 59, op_sinh = 60, op_sec = 61, op_csc = 62, op_tan = 63,
    op_tanh = 64, op_cot = 65, op_clamp = 66, op_iclamp = 67, op_inrange = 68, op_sgn = 69,
    op_r2d = 70, op_d2r = 71, op_d2g = 72, op_g2d = 73, op_hypot = 74, op_notl = 75,
    op_erf = 76, op_erfc = 77, op_ncdf = 78, op_frac = 79, op_trunc = 80,
    op_assign = 81, op_addass = 82, op_subass = 83, op_mulass = 84, op_divass = 85, op_modass = 86,
    op_in = 87, op_like = 88, op_ilike = 89, op_multi = 90, op_string_multi = 91, op_swap = 92,
#define ORMECA_SF_ENUMERATOR(NN) op_sf##NN = 1000 + ORMECA_TWO_DIGITS(NN),
    ORMECA_SF3_NUMBERS(ORMECA_SF_ENUMERATOR)
    ORMECA_SF4_NUMBERS(ORMECA_SF_ENUMERATOR)
#undef ORMECA_SF_ENUMERATOR
#define ORMECA_SFEXT_ENUMERATOR(NN) op_sfext##NN = 2000 + ORMECA_TWO_DIGITS(NN),
    ORMECA_SFEXT_NUMBERS(ORMECA_SFEXT_ENUMERATOR)
#undef ORMECA_SFEXT_ENUMERATOR
};

// The operator's text as diagnostics print it; "N/A" for codes without one.
const char* operator_symbol_chars(operator_code code);
std::string operator_symbol(operator_code code);

// The name under which a logic operation can be disabled; empty otherwise.
std::string logic_operator_name(operator_code code);

} // namespace ormeca::details
