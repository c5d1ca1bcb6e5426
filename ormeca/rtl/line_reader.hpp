#pragma once

#include <cstddef>
#include <istream>
#include <string>

// Lines read in chunks against a cap, so an endless line (a device, a pipe)
// never holds more than the cap and one chunk.
namespace ormeca::rtl::io {

enum class line_read { line, end, too_long, out_of_memory };

// Reads the next line into text without its '\n'. line: a whole line of at
// most cap characters; end: nothing was left to read. too_long and
// out_of_memory refuse the line and leave text empty with its storage freed;
// with read_through the rest of the refused line is consumed, so the next
// read starts on the next line, otherwise it stays unread. The stream's
// state afterwards is what std::getline would leave.
line_read read_line(std::istream& in, std::string& text, std::size_t cap, bool read_through);

// Makes room for needed characters (needed <= cap), doubling as append
// would but never past the cap, so a text at the cap does not hold twice
// its size.
void reserve_within(std::string& text, std::size_t needed, std::size_t cap);

} // namespace ormeca::rtl::io
