#pragma once

#include <string>
#include <vector>

#include "ormeca/rtl/vecops.hpp"
#include "rtl/rtl_test_support.hpp"

namespace ormeca::rtl::testing {

// The package registered in a table of its own, its functions found by name
// as a call finds them.
struct vecops_fixture {
    vecops_fixture() { package.register_functions(table); }

    igeneric_function<real>& function(const std::string& name) const
    {
        igeneric_function<real>* f = table.data()->generic_functions.get(name);
        EXPECT_NE(f, nullptr) << name;
        return *f;
    }

    vecops::vecops_bundle<real> package;
    symbol_table<real> table;
};

} // namespace ormeca::rtl::testing
