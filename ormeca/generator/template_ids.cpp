#include "ormeca/generator/template_ids.hpp"

namespace ormeca::details {

const char* operator_symbol_text(operator_code code)
{
    switch (code) {
#define ORMECA_BINARY_OP(name, kind, formula) case op_##name:
#include "ormeca/numeric/binary_operators.def"
#undef ORMECA_BINARY_OP
        return operator_symbol_chars(code);
    default: return "UNKNOWN";
    }
}

std::string fill_template_shape(const char* shape, const operator_code* codes)
{
    // No id comes near 64 characters (three "UNKNOWN" make 29), so building
    // one never reallocates.
    std::string id;
    id.reserve(64);
    for (; *shape; ++shape) {
        if (*shape == 'o')
            id += operator_symbol_text(*codes++);
        else
            id += *shape;
    }
    return id;
}

} // namespace ormeca::details
