#include "ormeca/generator/template_ids.hpp"

namespace ormeca::details {

const char* operator_symbol_text(operator_code code)
{
    switch (code) {
    case op_add: return "+";
    case op_sub: return "-";
    case op_mul: return "*";
    case op_div: return "/";
    case op_mod: return "%";
    case op_pow: return "^";
    case op_lt: return "<";
    case op_lte: return "<=";
    case op_eq: return "==";
    case op_ne: return "!=";
    case op_gte: return ">=";
    case op_gt: return ">";
    case op_and: return "and";
    case op_nand: return "nand";
    case op_or: return "or";
    case op_nor: return "nor";
    case op_xor: return "xor";
    case op_xnor: return "xnor";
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
