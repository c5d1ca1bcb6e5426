#include "ormeca/rtl/line_reader.hpp"

#include <limits>
#include <new>

namespace ormeca::rtl::io {

namespace {

constexpr std::size_t chunk_size = 4096;

line_read refuse(std::istream& in, std::string& text, line_read why, bool line_ended, bool read_through)
{
    std::string().swap(text);
    if (read_through && !line_ended)
        in.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    return why;
}

} // namespace

void reserve_within(std::string& text, std::size_t needed, std::size_t cap)
{
    if (needed <= text.capacity())
        return;
    // Powers of two land exactly on a cap that is one, so the last step
    // holds one and a half times the cap at most, never twice.
    std::size_t grown = 1;
    while (grown < needed || grown < 2 * text.capacity())
        grown *= 2;
    if (grown <= cap) {
        text.reserve(grown);
        return;
    }
    // The string itself never grows by less than double, so the last step
    // to any other cap is a fresh string of exactly the cap.
    std::string fresh;
    fresh.reserve(cap);
    fresh.append(text);
    text.swap(fresh);
}

line_read read_line(std::istream& in, std::string& text, std::size_t cap, bool read_through)
{
    text.clear();
    char chunk[chunk_size + 1];
    bool any = false;
    for (;;) {
        in.getline(chunk, sizeof chunk);
        const std::size_t got = static_cast<std::size_t>(in.gcount());
        // A full chunk sets the failed state with the line not yet ended.
        const bool full = in.fail() && !in.eof() && !in.bad() && got == chunk_size;
        const bool ended = !full;
        std::size_t stored = got;
        if (full)
            in.clear();
        else if (!in.eof() && !in.fail())
            --stored; // the '\n', consumed but not kept
        if (!any && ended && got == 0)
            return line_read::end;
        any = true;
        if (stored > cap - text.size())
            return refuse(in, text, line_read::too_long, ended, read_through);
        try {
            reserve_within(text, text.size() + stored, cap);
        } catch (const std::bad_alloc&) {
            return refuse(in, text, line_read::out_of_memory, ended, read_through);
        }
        text.append(chunk, stored);
        if (ended) {
            // A line that ends a file on a chunk's edge got its characters;
            // the empty last read must not fail it.
            if (in.eof() && in.fail() && !in.bad() && got == 0)
                in.clear(std::ios::eofbit);
            return line_read::line;
        }
    }
}

} // namespace ormeca::rtl::io
