/*
 * Instantiates sf4ext_switch for three copied operands and a variable in third place.
 */
#include "ormeca/nodes/compound/sf4ext_node_classes.hpp"

namespace ormeca::details {

ORMECA_SF4EXT_SWITCH(ccvc, )

} // namespace ormeca::details
