/*
 * Explicitly instantiates synthesize_compound4 for the mode 2 classes; the empty linkage argument
 * turns the header's extern declarations into definitions.
 */
#include "ormeca/generator/compound4_chain_synthesis.hpp"

namespace ormeca::details {

#define ORMECA_COMPOUND4_INSTANTIATE(kinds, mode) ORMECA_COMPOUND4_SYNTHESIZER(kinds, mode, )
ORMECA_GENERIC4_MODE2(ORMECA_COMPOUND4_INSTANTIATE)
#undef ORMECA_COMPOUND4_INSTANTIATE

} // namespace ormeca::details
