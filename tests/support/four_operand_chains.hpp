#pragma once

#include <string>

// The thirteen operand-kind combinations of the four-operand template nodes,
// each with the node kind its nodes report: X(kinds, node kind).
#define ORMECA_TEST_FOUR_OPERAND_KINDS(X)                                                                        \
    X(vvvv, nk_vvvv) X(vvvc, nk_vvvc) X(vvcv, nk_vvcv) X(vcvv, nk_vcvv) X(cvvv, nk_cvvv) X(cvcv, nk_cvcv)         \
    X(vcvc, nk_vcvc) X(cvvc, nk_cvvc) X(vccv, nk_vccv) X(ccvc, nk_none) X(ccvv, nk_none) X(cvcc, nk_none)         \
    X(vvcc, nk_none)

namespace ormeca::testing {

// The chain of a four-operand bracketing (mode 0 to 4) with its operator
// texts in place, as chain_oracle reads it.
inline std::string four_operand_chain(int mode, const std::string& o0, const std::string& o1, const std::string& o2)
{
    switch (mode) {
    case 0: return "(t" + o0 + "t)" + o1 + "(t" + o2 + "t)";
    case 1: return "t" + o0 + "(t" + o1 + "(t" + o2 + "t))";
    case 2: return "t" + o0 + "((t" + o1 + "t)" + o2 + "t)";
    case 3: return "((t" + o0 + "t)" + o1 + "t)" + o2 + "t";
    default: return "(t" + o0 + "(t" + o1 + "t))" + o2 + "t";
    }
}

} // namespace ormeca::testing
