#pragma once

#include "ormeca/nodes/compound/compound_node_bases.hpp"
#include "ormeca/numeric/operator_code.hpp"

// The creators of the three-operand template nodes T0oT1oT2_sf3ext, one per
// operand-kind combination, each a table of the 31 templates sf00..sf30
// indexed by code. The node's class fixes its formula.
namespace ormeca::details {

// The template node of code 1000 + NN (NN = 00..30) over t0, t1, t2 in
// operand order: a v operand must be a variable's own storage, which the
// node keeps referring to; a c operand is copied at its own precision.
// Null for any other code, and nothing is allocated.
template <typename Kinds>
expression_node<numeric::real>* sf3ext_switch(operator_code code, const numeric::real& t0, const numeric::real& t1,
                                              const numeric::real& t2);

// One family per translation unit (sf3ext_<kinds>_nodes.cpp).
#define ORMECA_SF3EXT_SWITCH(kinds, linkage)                                                              \
    linkage template expression_node<numeric::real>* sf3ext_switch<kinds>(                                 \
        operator_code, const numeric::real&, const numeric::real&, const numeric::real&);
#define ORMECA_SF3EXT_KINDS(X) X(vvv) X(vvc) X(vcv) X(cvv) X(cvc) X(ccv) X(vcc)
#define ORMECA_SF3EXT_EXTERN(kinds) ORMECA_SF3EXT_SWITCH(kinds, extern)
ORMECA_SF3EXT_KINDS(ORMECA_SF3EXT_EXTERN)
#undef ORMECA_SF3EXT_EXTERN

} // namespace ormeca::details
