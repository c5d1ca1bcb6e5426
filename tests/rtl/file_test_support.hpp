/*
 * Gives the file tests a scratch directory and wrappers that call a bundle's functions directly,
 * with the argument list a call node would build. A test opens a name, passes the returned handle
 * to the write, read or getline wrappers, and sets or checks the bytes on disk through make_file
 * and contents. The wrappers also pick the prototype index, which tells a function which argument
 * kinds the list holds.
 */
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "ormeca/rtl/file_io.hpp"
#include "rtl/rtl_test_support.hpp"

namespace ormeca::rtl::testing {

using bundle = io::file::file_io_bundle<real>;

// A fresh directory per test, removed with everything in it afterwards.
class FileFunctions : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp overwrites the six X's in place, so the pattern must be a writable buffer. A
        // failed assertion leaves SetUp before dir_ is set.
        std::string pattern = (std::filesystem::temp_directory_path() / "ormeca-rtl-XXXXXX").string();
        ASSERT_NE(mkdtemp(&pattern[0]), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string path(const std::string& name) const { return (dir_ / name).string(); }

    std::string contents(const std::string& name) const
    {
        std::ifstream in(path(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    void make_file(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of this statement, so the bytes are in the file
        // before a test opens it.
        std::ofstream(path(name), std::ios::binary) << bytes;
    }

    // The calls as an expression makes them; a name is used as given.
    real open_named(bundle& b, const std::string& name, const char* mode = nullptr)
    {
        // The list stores addresses, not copies, so n and a must both live until the call returns.
        call_arguments a;
        std::string n = name;
        a.text(n);
        if (mode)
            a.text(mode);
        // Prototype 0 takes the name alone, prototype 1 the name and a mode.
        return b.open_function(mode ? 1 : 0, a.list());
    }
    real open(bundle& b, const std::string& name, const char* mode = nullptr)
    {
        return open_named(b, path(name), mode);
    }
    // write or read of a string or a vector, with or without a count.
    template <typename Data>
    real transfer(igeneric_function<real>& f, const real& h, Data& data, std::optional<real> count)
    {
        call_arguments a;
        a.scalar(h);
        // Strings start at prototype 0 and vectors at 2, and a count adds one: a vector with a
        // count is 2 + 1 = 3.
        std::size_t prototype = add_data(a, data);
        if (count) {
            a.scalar(*count);
            ++prototype;
        }
        return f(prototype, a.list());
    }
    static std::size_t add_data(call_arguments& a, std::string& s)
    {
        a.text(s);
        return 0;
    }
    static std::size_t add_data(call_arguments& a, std::vector<real>& v)
    {
        a.vector(v);
        return 2;
    }
    // Taken by value because the list needs a writable string, while callers may pass a literal.
    real write(bundle& b, const real& h, std::string text, std::optional<real> count = std::nullopt)
    {
        return transfer(b.write_function, h, text, count);
    }
    // The list carries only the address and size of text, so the caller sizes it beforehand to the
    // room the read may fill.
    real read(bundle& b, const real& h, std::string& text, std::optional<real> count = std::nullopt)
    {
        return transfer(b.read_function, h, text, count);
    }
    real write_vector(bundle& b, const real& h, std::vector<real>& v, std::optional<real> count = std::nullopt)
    {
        return transfer(b.write_function, h, v, count);
    }
    real read_vector(bundle& b, const real& h, std::vector<real>& v, std::optional<real> count = std::nullopt)
    {
        return transfer(b.read_function, h, v, count);
    }
    // The line comes back through its own parameter; the argument list holds just the handle.
    real getline(bundle& b, const real& h, std::string& line)
    {
        call_arguments a;
        a.scalar(h);
        return b.getline_function(line, a.list());
    }

    std::filesystem::path dir_;
};

} // namespace ormeca::rtl::testing
