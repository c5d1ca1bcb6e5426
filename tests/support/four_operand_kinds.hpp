#pragma once

// The thirteen operand-kind combinations of the four-operand template nodes,
// each with the node kind its nodes report: X(kinds, node kind).
#define ORMECA_TEST_FOUR_OPERAND_KINDS(X)                                                                        \
    X(vvvv, nk_vvvv) X(vvvc, nk_vvvc) X(vvcv, nk_vvcv) X(vcvv, nk_vcvv) X(cvvv, nk_cvvv) X(cvcv, nk_cvcv)         \
    X(vcvc, nk_vcvc) X(cvvc, nk_cvvc) X(vccv, nk_vccv) X(ccvc, nk_none) X(ccvv, nk_none) X(cvcc, nk_none)         \
    X(vvcc, nk_none)
