#pragma once

namespace ormeca::details {

// The number every node reports through node_type(); the parser and the
// generator decide by it, so no member may be renumbered.
enum node_kind : int {
    nk_none = 0, nk_null = 1, nk_literal = 2, nk_unary = 3, nk_binary = 4, nk_binary_ext = 5,
    nk_trinary = 6, nk_quaternary = 7, nk_vararg = 8, nk_conditional = 9, nk_while_loop = 10,
    nk_repeat_until_loop = 11, nk_for_loop = 12, nk_switch = 13, nk_multi_switch = 14,
    nk_return = 15, nk_return_envelope = 16, nk_variable = 17, nk_stringvar = 18,
    nk_string_literal = 19, nk_string_range = 20, nk_const_string_range = 21,
    nk_generic_string_range = 22, nk_string_concat = 23, nk_stringvar_size = 24,
    nk_swap_string = 25, nk_string_size = 26, nk_str_vararg = 27, nk_function = 28,
    nk_vararg_function = 29, nk_generic_function = 30, nk_string_function = 31,
    nk_conditional_string = 32,
    // Variable and constant nodes of the binary operators; xor and xnor report nk_nor.
    nk_add = 34, nk_sub = 35, nk_mul = 36, nk_div = 37, nk_mod = 38, nk_pow = 39,
    nk_lt = 40, nk_lte = 41, nk_gt = 42, nk_gte = 43, nk_eq = 44, nk_ne = 45,
    nk_and = 46, nk_nand = 47, nk_or = 48, nk_nor = 49,
    nk_in = 52, nk_like = 53, nk_ilike = 54, nk_inranges = 55, nk_ipow = 56, nk_ipowinv = 57,
    // Unary function nodes of a variable or a branch, one number per function
    // in the order of unary_functions.def: nk_abs = 58 ... nk_trunc = 97.
    nk_unary_function = 58,
#define ORMECA_UNARY_OP(name, value) nk_##name,
    nk_unary_function_base = nk_unary_function - 1, // numbering aid only; no node reports it
#include "ormeca/numeric/unary_functions.def"
#undef ORMECA_UNARY_OP
    nk_uvouv = 98,
    nk_vvv = 106, nk_vvc = 107, nk_vcv = 108, nk_cvv = 109, nk_cvc = 110,
    nk_vvvv = 111, nk_vvvc = 112, nk_vvcv = 113, nk_vcvv = 114, nk_cvvv = 115,
    nk_cvcv = 116, nk_vcvc = 117, nk_cvvc = 118, nk_vccv = 119,
    nk_null_eq = 122, nk_string_assignment = 123, nk_vector = 124, nk_vector_size = 125,
    nk_vector_elem = 126, nk_vector_celem = 127, nk_vector_elem_rtc = 128, nk_vector_celem_rtc = 129,
    nk_rebasevector_elem = 130, nk_rebasevector_elem_rtc = 131, nk_rebasevector_celem = 132,
    nk_rebasevector_celem_rtc = 133, nk_vector_init = 134, nk_assignment_vec = 135,
    nk_assignment_vecvec = 136, nk_assignment_vec_op = 137, nk_assignment_vecvec_op = 138,
    nk_vectorize = 139, nk_swap_vecvec = 140, nk_vec_binop_vecvec = 144,
    nk_vec_binop_vecval = 145, nk_unary_vector = 147, nk_conditional_vector = 148,
    // break and continue share one number.
    nk_break = 149, nk_swap = 151, nk_assert = 152,
};

static_assert(nk_abs == 58 && nk_neg == 75 && nk_r2d == 87 && nk_trunc == 97,
              "unary_functions.def must list the functions in node-kind order");

} // namespace ormeca::details
