/*
 * Compiles the four-operand nodes that evaluate two pairs, then join them.
 */
#include "ormeca/nodes/compound/generic4_nodes.hpp"

namespace ormeca::details {

// The empty linkage makes this a definition, not extern.
#define ORMECA_GENERIC4_INSTANTIATE(kinds, mode) ORMECA_GENERIC4_CLASS(kinds, mode, )
ORMECA_GENERIC4_MODE0(ORMECA_GENERIC4_INSTANTIATE)
#undef ORMECA_GENERIC4_INSTANTIATE

} // namespace ormeca::details
