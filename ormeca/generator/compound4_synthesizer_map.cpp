#include "ormeca/generator/compound4_synthesis.hpp"

namespace ormeca::details {

// Each generic four-operand class's text is the key of the synthesiser that
// builds it when no template matches, mode by mode as the table lists them.
void expression_generator<numeric::real>::fill_compound4_synthesizers()
{
#define ORMECA_COMPOUND4_KEY(kinds, mode) \
    synthesizer_map_[generic4_node<kinds, mode>::class_id_text()] = &expression_generator::synthesize_compound4<kinds, mode>;
    ORMECA_GENERIC4_CLASSES(ORMECA_COMPOUND4_KEY)
#undef ORMECA_COMPOUND4_KEY
}

} // namespace ormeca::details
