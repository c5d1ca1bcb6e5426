#pragma once

#include <cstdint>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "ormeca/rtl/package_function.hpp"
#include "ormeca/rtl/vector_record.hpp"
#include "ormeca/symbols/symbol_table.hpp"

// Files for expressions. open gives a handle, an ordinary value holding the
// id of an open entry: 1 for the first file opened, then 2, 3, ..., never
// reused. Any other value (0, a closed or never issued id, a fraction, a
// negative, NaN, an infinity) finds no entry, and every function then
// fails harmlessly; no value is ever taken for an address.
namespace ormeca::rtl::io::file {

enum access_mode : int { am_none = 0, am_read = 1, am_write = 2, am_read_write = 4 };

// One or two letters, r and w at most once each, in either case.
access_mode parse_access_mode(const char* text, std::size_t size);

struct file_entry {
    enum direction { idle, reading, writing };

    // A read-write file shares one position between reads and writes; a
    // change of direction re-seeks there, so the stream may switch.
    void turn_to(direction d);

    std::fstream stream;
    access_mode mode = am_none;
    std::string name;
    direction last = idle;
    // A write the stream did not fully take; close reports it.
    bool write_failed = false;
};

// The open entries of a program, by id. Entries still open when the table
// goes are closed, so what was written reaches the file.
class handle_table {
public:
    handle_table() = default;
    handle_table(const handle_table&) = delete;
    handle_table& operator=(const handle_table&) = delete;

    // Opens name in mode; the new id, or 0 when nothing could be opened.
    std::uint64_t open(const std::string& name, access_mode mode);
    // The open entry a handle value names exactly, or null.
    file_entry* find(const details::numeric::real& handle) const;
    // Closes the entry of a handle and forgets it: 1 when it closed cleanly,
    // 0 when closing or an earlier write failed, -1 when the handle names no
    // open entry.
    int close(const details::numeric::real& handle);

    std::size_t open_count() const { return entries_.size(); }

private:
    std::map<std::uint64_t, std::unique_ptr<file_entry>> entries_;
    std::uint64_t last_id_ = 0;
};

// The generic functions of the package, over the program's handle table.
template <typename T>
class file_function : public package_function<T> {
public:
    file_function(handle_table& table, const char* sequence, int kind = grk_scalar, std::uint64_t written = 0)
        : package_function<T>(sequence, kind, written), table_(table)
    {
    }

protected:
    handle_table& table_;
};

// The functions of one handle argument.
template <typename T>
class handle_function : public ifunction<T> {
public:
    explicit handle_function(handle_table& table) : ifunction<T>(1), table_(table) { this->side_effects = true; }

protected:
    handle_table& table_;
};

template <typename T>
class open final : public file_function<T> {
public:
    explicit open(handle_table& table) : file_function<T>(table, "S|SS") {}
    // (name) opens for reading; (name, mode) as the mode says.
    T operator()(const std::size_t& prototype, parameter_list& parameters) override;
};

// 1 when the file closed cleanly; 0 when closing or an earlier write failed
// (the entry goes either way), or for a handle that names no open file.
template <typename T>
class close final : public handle_function<T> {
public:
    explicit close(handle_table& table) : handle_function<T>(table) {}
    T operator()(const T& handle) override;
};

// write and read: (h, string), (h, string, count), (h, vector), (h, vector,
// count). 1 only when every byte or record went through.
template <typename T>
class transfer_function : public file_function<T> {
public:
    explicit transfer_function(handle_table& table, std::uint64_t written = 0)
        : file_function<T>(table, "TS|TST|TV|TVT", grk_scalar, written)
    {
    }

protected:
    // The entry of a call's handle when the call fits its prototype and the
    // entry's mode allows the direction, with the amount to move; else null.
    file_entry* entry_for(std::size_t prototype, const parameter_list& parameters, access_mode direction,
                          std::size_t& amount) const;

    record_buffer scratch_;
};

template <typename T>
class write final : public transfer_function<T> {
public:
    explicit write(handle_table& table) : transfer_function<T>(table) {}
    T operator()(const std::size_t& prototype, parameter_list& parameters) override;
};

// Into a string's own characters (its length stays) or a vector's elements.
template <typename T>
class read final : public transfer_function<T> {
public:
    // Its one string or vector is written: an immutable one is refused.
    explicit read(handle_table& table) : transfer_function<T>(table, 1 << 0) {}
    T operator()(const std::size_t& prototype, parameter_list& parameters) override;
};

// The next line without its '\n' (a '\r' stays); 1 while lines come, else 0.
template <typename T>
class getline final : public file_function<T> {
public:
    explicit getline(handle_table& table) : file_function<T>(table, "T", grk_string) {}
    T operator()(std::string& result, parameter_list& parameters) override;
};

// 1 at the end of the file and for a handle that names no open file.
template <typename T>
class eof final : public handle_function<T> {
public:
    explicit eof(handle_table& table) : handle_function<T>(table) {}
    T operator()(const T& handle) override;
};

// The file package of a program; it must outlive every table and expression
// that can reach its functions.
template <typename T>
struct file_io_bundle {
    // Registers "open", "close", "write", "read", "getline" and "eof" in this
    // order; false at the first name the table refuses, the earlier ones
    // staying registered.
    bool register_functions(symbol_table<T>& table);

    handle_table handles;
    open<T> open_function{handles};
    close<T> close_function{handles};
    write<T> write_function{handles};
    read<T> read_function{handles};
    getline<T> getline_function{handles};
    eof<T> eof_function{handles};
};

extern template struct file_io_bundle<details::numeric::real>;

} // namespace ormeca::rtl::io::file
