#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "ormeca/rtl/arguments.hpp"
#include "ormeca/symbols/function_interfaces.hpp"

namespace ormeca::rtl {

// A generic function of a package: never folded, no empty call, and able to
// tell a call whose arguments do not fit the prototype it names, so that it
// reads none of them. written marks the vector and string arguments it
// changes, as igeneric_function's written_arguments does.
template <typename T>
class package_function : public igeneric_function<T> {
public:
    explicit package_function(const char* sequence, int kind = grk_scalar, std::uint64_t written = 0)
        : igeneric_function<T>(sequence, kind), prototypes_(sequence)
    {
        this->zero_parameter_call_allowed = false;
        this->side_effects = true;
        this->written_arguments = written;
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
