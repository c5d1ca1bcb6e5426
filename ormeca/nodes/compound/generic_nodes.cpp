/*
 * Holds the single compiled copy of the three-operand generic classes, which the header declares
 * extern.
 */
#include "ormeca/nodes/compound/generic_nodes.hpp"

namespace ormeca::details {

#define ORMECA_GENERIC3_INSTANTIATE(kinds, mode) \
    template class T0oT1oT2<numeric::real, kinds::T0, kinds::T1, kinds::T2, mode>;
ORMECA_GENERIC3_CLASSES(ORMECA_GENERIC3_INSTANTIATE)
#undef ORMECA_GENERIC3_INSTANTIATE

} // namespace ormeca::details
