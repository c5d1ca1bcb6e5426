/*
 * Instantiates sf3ext_switch for a variable's storage followed by two copied operands.
 */
#include "ormeca/nodes/compound/sf3ext_node_classes.hpp"

namespace ormeca::details {

ORMECA_SF3EXT_SWITCH(vcc, )

} // namespace ormeca::details
