/*
 * Defines out of line the throw that composed_call_scope makes on refusal.
 */
#include "ormeca/compositor/recursion_limit.hpp"

namespace ormeca::details {

void throw_recursion_limit() { throw recursion_limit_exception(); }

} // namespace ormeca::details
