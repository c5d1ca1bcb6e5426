/*
 * Writes call arguments to standard output through C stdio. An output_function call passes its
 * list to print_parameters, which hands each item to print_parameter. That switch picks the form
 * by kind, and scalars and vector elements share print_value.
 */
#include "ormeca/rtl/io.hpp"

#include <cstdio>
#include <cstring>

#include "ormeca/numeric/value_text.hpp"

namespace ormeca::rtl::io {

using details::numeric::real;

namespace {

void print_value(const real& value)
{
    std::printf("%s", details::numeric::value_text(value).c_str());
}

} // namespace

void print_parameter(const parameter_store& p)
{
    switch (p.kind) {
    case pk_scalar:
        print_value(*static_cast<const real*>(p.data));
        break;
    case pk_vector: {
        const real* elements = static_cast<const real*>(p.data);
        for (std::size_t i = 0; i < p.size; ++i) {
            // A space goes before each element but the first, so three elements give two spaces
            // and an empty vector writes nothing.
            if (i)
                std::putchar(' ');
            print_value(elements[i]);
        }
        break;
    }
    case pk_string: {
        // A string's storage need not end in a zero byte: its size bounds the text.
        const char* text = static_cast<const char*>(p.data);
        // memchr runs only when the size is nonzero. The five bytes a b 0 c d give length 2; five
        // bytes with no zero among them give 5.
        const void* zero = p.size ? std::memchr(text, 0, p.size) : nullptr;
        const std::size_t length = zero ? static_cast<std::size_t>(static_cast<const char*>(zero) - text) : p.size;
        if (length)
            std::fwrite(text, 1, length, stdout);
        break;
    }
    default:
        break;
    }
}

void print_parameters(const parameter_list& parameters)
{
    for (const parameter_store& p : parameters)
        print_parameter(p);
}

template <typename T, bool Newline>
T output_function<T, Newline>::operator()(parameter_list& parameters)
{
    print_parameters(parameters);
    if (Newline)
        std::putchar('\n');
    return T(0);
}

template <typename T>
bool io_bundle<T>::register_functions(symbol_table<T>& table)
{
    return table.register_generic_function("print", &print_function) &&
           table.register_generic_function("println", &println_function);
}

// The member bodies are defined here and the header declares these instances extern, so another T
// needs its own lines here to link.
template class output_function<real, false>;
template class output_function<real, true>;
template struct io_bundle<real>;

} // namespace ormeca::rtl::io
