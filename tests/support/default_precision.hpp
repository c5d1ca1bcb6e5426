#pragma once

#include "ormeca/numeric/precision_scope.hpp"

namespace ormeca::testing {

// Sets the default precision for one scope and puts back the one the tests
// run at, also when an assertion ends the test early.
using default_precision = details::numeric::precision_scope;

} // namespace ormeca::testing
