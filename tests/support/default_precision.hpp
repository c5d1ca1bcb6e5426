#pragma once

#include <mpreal.h>

namespace ormeca::testing {

// Sets the default precision for one scope and puts back the one the tests
// run at, also when an assertion ends the test early.
class default_precision {
public:
    explicit default_precision(mpfr_prec_t prec) : saved_(mpfr::mpreal::get_default_prec())
    {
        mpfr::mpreal::set_default_prec(prec);
    }
    ~default_precision() { mpfr::mpreal::set_default_prec(saved_); }
    default_precision(const default_precision&) = delete;
    default_precision& operator=(const default_precision&) = delete;

private:
    mpfr_prec_t saved_;
};

} // namespace ormeca::testing
