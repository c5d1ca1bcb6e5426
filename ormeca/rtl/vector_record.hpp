#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "ormeca/numeric/real.hpp"

// The file image of one vector element, self-describing so that a value
// reads back exactly, precision included. Little-endian:
//   bytes 0-7    precision p in bits, 1 .. 2^24
//   byte  8      class: 0 zero, 1 regular, 2 infinity, 3 NaN
//   byte  9      sign bit, 0 or 1
//   bytes 10-15  zero
//   bytes 16-23  exponent e, signed: the value is 0.m × 2^e (0 unless regular)
//   then ceil(p/64) 64-bit words of the significand m, most significant
//   first, top bit set, bits past p zero (all words zero unless regular).
namespace ormeca::rtl::io::file {

constexpr std::size_t record_header_size = 24;
constexpr mpfr_prec_t max_record_precision = mpfr_prec_t(1) << 24;

enum record_class : unsigned char { rc_zero = 0, rc_regular = 1, rc_infinity = 2, rc_nan = 3 };

// 24 + 8 ceil(p/64) bytes.
std::size_t record_size(mpfr_prec_t precision);

using record_buffer = std::vector<unsigned char>;

// The record of x, in place of record's contents; false, record emptied,
// when x is wider than a record can hold.
bool encode_record(const details::numeric::real& x, record_buffer& record);

// The precision a header announces, after checking every header field;
// 0 when the header is refused.
mpfr_prec_t header_precision(const unsigned char* header);

// Decodes one whole record into x. False, x untouched, for a record that
// encode_record could not have made.
bool decode_record(const unsigned char* record, std::size_t size, details::numeric::real& x);

// Stream forms over a caller's scratch buffer. write_record is false when the
// stream did not take every byte; read_record when the record was short or
// refused, x then untouched.
bool write_record(std::ostream& out, const details::numeric::real& x, record_buffer& scratch);
bool read_record(std::istream& in, details::numeric::real& x, record_buffer& scratch);

} // namespace ormeca::rtl::io::file
