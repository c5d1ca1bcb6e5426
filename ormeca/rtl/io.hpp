#pragma once

#include "ormeca/symbols/function_interfaces.hpp"
#include "ormeca/symbols/symbol_table.hpp"

// Console output for expressions: print and println write their arguments,
// whatever their kinds and number, to standard output and give 0.
namespace ormeca::rtl::io {

// Writes each argument in order, with nothing between two arguments: a
// scalar as its value text at its own precision, a vector as its elements'
// texts separated by one space, a string as at most its size in bytes,
// ending at its first zero byte.
void print_parameters(const parameter_list& parameters);
// One argument as print_parameters writes it.
void print_parameter(const parameter_store& p);

// Any list of arguments, none included; never folded, since its work is
// its output. The result is 0.
template <typename T, bool Newline>
class output_function : public igeneric_function<T> {
public:
    output_function()
    {
        this->zero_parameter_call_allowed = true;
        this->side_effects = true;
    }
    T operator()(parameter_list& parameters) override;
};

template <typename T>
class print final : public output_function<T, false> {};

// As print, then one newline.
template <typename T>
class println final : public output_function<T, true> {};

// The output package of a program; it must outlive every table and
// expression that can reach its functions.
template <typename T>
struct io_bundle {
    // Registers "print" and "println"; false at the first name the table
    // refuses, the names before it staying registered.
    bool register_functions(symbol_table<T>& table);

    print<T> print_function;
    println<T> println_function;
};

extern template class output_function<details::numeric::real, false>;
extern template class output_function<details::numeric::real, true>;
extern template struct io_bundle<details::numeric::real>;

} // namespace ormeca::rtl::io
