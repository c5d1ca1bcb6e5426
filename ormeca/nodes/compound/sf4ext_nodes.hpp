#pragma once

#include "ormeca/nodes/compound/compound_node_bases.hpp"
#include "ormeca/numeric/operator_code.hpp"

// The creators of the four-operand template nodes T0oT1oT2oT3_sf4ext, one per
// operand-kind combination, each a table of the 98 templates sf48..sf83 and
// sfext00..sfext61 indexed by code. The node's class fixes its formula.
namespace ormeca::details {

// The template node of code 1048..1083 or 2000..2061 over t0..t3 in operand
// order: a v operand must be a variable's own storage, which the node keeps
// referring to; a c operand is copied at its own precision. Null for any
// other code, and nothing is allocated.
template <typename Kinds>
expression_node<numeric::real>* sf4ext_switch(operator_code code, const numeric::real& t0, const numeric::real& t1,
                                              const numeric::real& t2, const numeric::real& t3);

// The thirteen combinations that have nodes; one family per translation unit
// (sf4ext_<kinds>_nodes.cpp).
#define ORMECA_SF4EXT_KINDS(X) \
    X(vvvv) X(vvvc) X(vvcv) X(vcvv) X(cvvv) X(cvcv) X(vcvc) X(cvvc) X(vccv) X(ccvc) X(ccvv) X(cvcc) X(vvcc)
#define ORMECA_SF4EXT_SWITCH(kinds, linkage)                                                              \
    linkage template expression_node<numeric::real>* sf4ext_switch<kinds>(                                 \
        operator_code, const numeric::real&, const numeric::real&, const numeric::real&, const numeric::real&);
#define ORMECA_SF4EXT_EXTERN(kinds) ORMECA_SF4EXT_SWITCH(kinds, extern)
ORMECA_SF4EXT_KINDS(ORMECA_SF4EXT_EXTERN)
#undef ORMECA_SF4EXT_EXTERN

} // namespace ormeca::details
