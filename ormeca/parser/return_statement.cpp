/*
 * Reads a statement of the form return [a, b] into a return node. parse_return_statement takes the
 * keyword and the bracketed values, then notes the kinds of the values as a signature and builds
 * the node. A flag held by the parser is set while this runs, so a return inside one of the values
 * is refused.
 */
#include "ormeca/parser/parser.hpp"

#include "ormeca/parser/parameter_sequence_checker.hpp"

namespace ormeca {

using namespace details;
using real = numeric::real;

namespace {

// Set while a return statement, values included, is read.
class inside_return_guard {
public:
    // The destructor clears the flag instead of restoring it, so a guard may be made only where
    // the flag is known to be clear.
    explicit inside_return_guard(bool& flag) : flag_(flag) { flag_ = true; }
    ~inside_return_guard() { flag_ = false; }
    inside_return_guard(const inside_return_guard&) = delete;
    inside_return_guard& operator=(const inside_return_guard&) = delete;

private:
    bool& flag_;
};

} // namespace

parser<real>::node_ptr parser<real>::parse_return_statement()
{
    // Tested ahead of the guard: a refused inner return makes no guard and so leaves the outer
    // one's flag set.
    if (inside_return_statement) {
        record_error(em_syntax, current_token(), "ERR207 - Return call within a return call is not allowed",
                     ORMECA_SITE);
        return nullptr;
    }
    inside_return_guard inside(inside_return_statement);
    if (!iequal(current_token().text, "return"))
        return nullptr;
    advance_token();
    if (!token_matches_kind(token_kind::open_square, 1)) {
        record_error(em_syntax, current_token(), "ERR208 - Expected '[' at start of return statement", ORMECA_SITE);
        return nullptr;
    }

    std::vector<node_ptr> values;
    if (token_matches_kind(token_kind::close_square, 1)) {
        if (settings.disable_zero_return) {
            record_error(em_syntax, current_token(), "ERR210 - Zero parameter return statement not allowed",
                         ORMECA_SITE);
            return nullptr;
        }
    } else if (!parse_argument_list(values, "ERR209 - Expected ',' between values during call to return",
                                    token_kind::close_square)) {
        return nullptr;
    }
    if (token_matches_kind(token_kind::close_square, 1) && !values.empty()) {
        record_error(em_syntax, current_token(), "ERR211 - Invalid ']' found during return call", ORMECA_SITE);
        return nullptr;
    }

    // With no values the signature is empty, and it is still noted.
    std::string signature;
    for (const node_ptr v : values)
        signature += kind_letter(v);
    usage.note_return_signature(signature);

    node_ptr node = generator_.synthesize_return(values);
    return_present = true;
    mark_side_effect();
    return node;
}

} // namespace ormeca
