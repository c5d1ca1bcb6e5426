#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ormeca/rtl/arguments.hpp"
#include "ormeca/symbols/function_interfaces.hpp"

namespace ormeca::rtl {

// A generic function of a package: never folded, no empty call, and able to
// tell a call whose arguments do not fit the prototype it names, so that it
// reads none of them. written is the place among the call's vector and
// string arguments (from 1) of the one it changes, 0 when it changes none.
template <typename T>
class package_function : public igeneric_function<T> {
public:
    explicit package_function(const char* sequence, int kind = grk_scalar, unsigned written = 0)
        : igeneric_function<T>(sequence, kind), prototypes_(sequence)
    {
        this->zero_parameter_call_allowed = false;
        this->side_effects = true;
        if (written != 0)
            this->written_arguments = std::uint64_t(1) << (written - 1);
    }

protected:
    bool accepts(std::size_t prototype, const parameter_list& arguments) const
    {
        return prototypes_.accepts(prototype, arguments);
    }

private:
    prototype_list prototypes_;
};

} // namespace ormeca::rtl
