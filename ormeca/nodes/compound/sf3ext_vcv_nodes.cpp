/*
 * Instantiates sf3ext_switch for a copied operand between two variables' storage.
 */
#include "ormeca/nodes/compound/sf3ext_node_classes.hpp"

namespace ormeca::details {

ORMECA_SF3EXT_SWITCH(vcv, )

} // namespace ormeca::details
