#include "ormeca/rtl/file_io.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <new>

#include "ormeca/nodes/strings/string_interfaces.hpp"
#include "ormeca/rtl/arguments.hpp"
#include "ormeca/rtl/line_reader.hpp"

namespace ormeca::rtl::io::file {

using details::numeric::real;

access_mode parse_access_mode(const char* text, std::size_t size)
{
    if (size != 1 && size != 2)
        return am_none;
    int reads = 0, writes = 0;
    for (std::size_t i = 0; i < size; ++i) {
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[i])));
        if (c == 'r')
            ++reads;
        else if (c == 'w')
            ++writes;
        else
            return am_none;
    }
    if (reads > 1 || writes > 1)
        return am_none;
    if (reads && writes)
        return am_read_write;
    return reads ? am_read : am_write;
}

void file_entry::turn_to(direction d)
{
    if (mode == am_read_write && last != idle && last != d) {
        // Reading to the end leaves end-of-file and failure set; the
        // position there is where the next write goes.
        stream.clear();
        if (last == reading)
            stream.seekp(stream.tellg());
        else
            stream.seekg(stream.tellp());
    }
    last = d;
}

namespace {

bool is_directory(const std::string& name)
{
    struct stat info;
    return ::stat(name.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// A read-write file is created when missing and never emptied.
bool create_if_missing(const std::string& name)
{
    std::FILE* f = std::fopen(name.c_str(), "ab");
    if (!f)
        return false;
    return std::fclose(f) == 0;
}

std::ios::openmode open_mode_of(access_mode mode)
{
    switch (mode) {
    case am_read: return std::ios::in | std::ios::binary;
    case am_write: return std::ios::out | std::ios::trunc | std::ios::binary;
    default: return std::ios::in | std::ios::out | std::ios::binary;
    }
}

} // namespace

std::uint64_t handle_table::open(const std::string& name, access_mode mode)
{
    // A name is a path of the user's own, but never one cut short at a zero
    // byte, and never a directory.
    if (mode == am_none || name.empty() || name.find('\0') != std::string::npos || is_directory(name))
        return 0;
    if (mode == am_read_write && !create_if_missing(name))
        return 0;
    auto entry = std::make_unique<file_entry>();
    entry->stream.open(name, open_mode_of(mode));
    if (!entry->stream.is_open() || entry->stream.fail())
        return 0;
    entry->mode = mode;
    entry->name = name;
    const std::uint64_t id = ++last_id_;
    entries_.emplace(id, std::move(entry));
    return id;
}

namespace {

// The id a handle value names: 0, which no entry has, for anything but a
// non-negative integer; a value past 64 bits saturates to an id never issued.
std::uint64_t handle_id(const real& handle)
{
    std::uint64_t id = 0;
    return read_range_bound(handle, id) ? id : 0;
}

} // namespace

file_entry* handle_table::find(const real& handle) const
{
    const auto it = entries_.find(handle_id(handle));
    return it == entries_.end() ? nullptr : it->second.get();
}

int handle_table::close(const real& handle)
{
    const auto it = entries_.find(handle_id(handle));
    if (it == entries_.end())
        return -1;
    file_entry* entry = it->second.get();
    // A failed read leaves the stream failed; only the close itself counts.
    entry->stream.clear();
    entry->stream.close();
    const bool clean = !entry->stream.fail() && !entry->write_failed;
    entries_.erase(it);
    return clean ? 1 : 0;
}

namespace {

// A handle is created wide enough to hold any id exactly.
real handle_value(std::uint64_t id)
{
    real h(0, std::max<mpfr_prec_t>(64, mpfr_get_default_prec()));
    mpfr_set_uj(h.mpfr_ptr(), id, MPFR_RNDN);
    return h;
}

bool allows(const file_entry* e, access_mode direction)
{
    return e && (e->mode == direction || e->mode == am_read_write);
}

} // namespace

template <typename T>
T open<T>::operator()(const std::size_t& prototype, parameter_list& parameters)
{
    if (!this->accepts(prototype, parameters))
        return T(0);
    const std::string name(string_argument(parameters, 0), parameters[0].size);
    access_mode mode = am_read;
    if (prototype == 1)
        mode = parse_access_mode(string_argument(parameters, 1), parameters[1].size);
    const std::uint64_t id = this->table_.open(name, mode);
    return id ? handle_value(id) : T(0);
}

template <typename T>
T close<T>::operator()(const T& handle)
{
    return T(this->table_.close(handle) == 1 ? 1 : 0);
}

template <typename T>
file_entry* transfer_function<T>::entry_for(std::size_t prototype, const parameter_list& parameters,
                                            access_mode direction, std::size_t& amount) const
{
    if (!this->accepts(prototype, parameters))
        return nullptr;
    file_entry* entry = this->table_.find(scalar_argument(parameters, 0));
    if (!allows(entry, direction))
        return nullptr;
    // The data's size, or less with a count argument.
    amount = parameters[1].size;
    if (prototype == 1 || prototype == 3)
        amount = static_cast<std::size_t>(std::min<std::uint64_t>(amount, to_count(scalar_argument(parameters, 2))));
    return entry;
}

template <typename T>
T write<T>::operator()(const std::size_t& prototype, parameter_list& parameters)
{
    std::size_t amount = 0;
    file_entry* entry = this->entry_for(prototype, parameters, am_write, amount);
    if (!entry)
        return T(0);
    bool written = true;
    if (parameters[1].kind == pk_string) {
        entry->turn_to(file_entry::writing);
        if (amount)
            entry->stream.write(string_argument(parameters, 1), static_cast<std::streamsize>(amount));
        written = !entry->stream.fail();
    } else {
        const T* elements = vector_argument(parameters, 1);
        // Every record written must read back, so a vector with an element
        // too wide for a record is refused whole.
        for (std::size_t i = 0; i < parameters[1].size; ++i)
            if (mpfr_get_prec(elements[i].mpfr_srcptr()) > max_record_precision)
                return T(0);
        entry->turn_to(file_entry::writing);
        for (std::size_t i = 0; i < amount && written; ++i)
            written = write_record(entry->stream, elements[i], this->scratch_);
        written = written && !entry->stream.fail();
    }
    if (!written)
        entry->write_failed = true;
    return T(written ? 1 : 0);
}

template <typename T>
T read<T>::operator()(const std::size_t& prototype, parameter_list& parameters)
{
    std::size_t amount = 0;
    file_entry* entry = this->entry_for(prototype, parameters, am_read, amount);
    if (!entry)
        return T(0);
    entry->turn_to(file_entry::reading);
    bool complete = true;
    if (parameters[1].kind == pk_string) {
        // A short read keeps what came.
        if (amount) {
            entry->stream.read(string_argument(parameters, 1), static_cast<std::streamsize>(amount));
            complete = entry->stream.gcount() == static_cast<std::streamsize>(amount);
        }
    } else {
        T* elements = vector_argument(parameters, 1);
        for (std::size_t i = 0; i < amount && complete; ++i)
            complete = read_record(entry->stream, elements[i], this->scratch_);
    }
    return T(complete ? 1 : 0);
}

template <typename T>
T getline<T>::operator()(std::string& result, parameter_list& parameters)
{
    result.clear();
    if (!this->accepts(0, parameters))
        return T(0);
    file_entry* entry = this->table_.find(scalar_argument(parameters, 0));
    if (!allows(entry, am_read))
        return T(0);
    entry->turn_to(file_entry::reading);
    // A line longer than any string may be is refused as a join past the
    // cap is; what was read of it is dropped and the rest stays unread.
    const line_read got = read_line(entry->stream, result, details::max_string_length, false);
    if (got == line_read::too_long || got == line_read::out_of_memory)
        throw std::bad_alloc();
    return T(entry->stream.fail() ? 0 : 1);
}

template <typename T>
T eof<T>::operator()(const T& handle)
{
    const file_entry* entry = this->table_.find(handle);
    return T(!entry || entry->stream.eof() ? 1 : 0);
}

template <typename T>
bool file_io_bundle<T>::register_functions(symbol_table<T>& table)
{
    return table.register_generic_function("open", &open_function) &&
           table.register_function("close", &close_function) &&
           table.register_generic_function("write", &write_function) &&
           table.register_generic_function("read", &read_function) &&
           table.register_generic_function("getline", &getline_function) &&
           table.register_function("eof", &eof_function);
}

template class file_function<real>;
template class handle_function<real>;
template class transfer_function<real>;
template class open<real>;
template class close<real>;
template class write<real>;
template class read<real>;
template class getline<real>;
template class eof<real>;
template struct file_io_bundle<real>;

} // namespace ormeca::rtl::io::file
