#pragma once

#include <mpfr.h>

namespace ormeca::details::numeric {

// Sets MPFR's default precision for one scope and puts back the one before,
// on every way out of it.
class precision_scope {
public:
    explicit precision_scope(mpfr_prec_t prec) : saved_(mpfr_get_default_prec()) { mpfr_set_default_prec(prec); }
    ~precision_scope() { mpfr_set_default_prec(saved_); }
    precision_scope(const precision_scope&) = delete;
    precision_scope& operator=(const precision_scope&) = delete;

private:
    mpfr_prec_t saved_;
};

} // namespace ormeca::details::numeric
