#include "ormeca/compositor/function_compositor.hpp"

#include "ormeca/numeric/real.hpp"

namespace ormeca {

template <typename T>
function_compositor<T>::function_compositor(const symbol_table<T>& table) : table_(table)
{
}

template <typename T>
void function_compositor<T>::add_auxiliary_symbol_table(symbol_table<T>& table)
{
    auxiliary_tables_.push_back(&table);
}

template <typename T>
bool function_compositor<T>::add(const function&, bool)
{
    return false;
}

template class function_compositor<details::numeric::real>;

} // namespace ormeca
