#pragma once

namespace ormeca::details::numeric {

// Routes GMP's (and so MPFR's) allocations through size-class free lists, so
// that the temporaries every evaluation creates and drops are recycled rather
// than returned to malloc each time. Process-wide and meant for a
// single-threaded program; blocks stay malloc blocks, so it may be installed
// after values already exist. Idempotent.
void use_value_pool();

} // namespace ormeca::details::numeric
