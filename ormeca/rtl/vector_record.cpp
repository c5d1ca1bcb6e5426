/*
 * Converts one multiple-precision value to a self-contained byte record and back, in memory or
 * over a stream. Reading from a stream takes the fixed header first, since only a checked
 * precision tells how many significand bytes follow. The whole-record decode then checks the
 * header again, so it can also be called alone. Nothing is written to the target until all checks
 * have passed. No state is kept between calls: the stream forms work in the caller's buffer and
 * replace its contents.
 */
#include "ormeca/rtl/vector_record.hpp"

#include <gmp.h>

namespace ormeca::rtl::io::file {

using details::numeric::real;

static_assert(GMP_NUMB_BITS == 64 && sizeof(mp_limb_t) == 8, "records hold the significand as 64-bit limbs");

namespace {

constexpr std::size_t word_bits = 64;

std::size_t word_count(mpfr_prec_t precision)
{
    // Rounds up: 64 bits take (64 + 63) / 64 = 1 word, 65 bits take 128 / 64 = 2.
    return (static_cast<std::size_t>(precision) + word_bits - 1) / word_bits;
}

void put_u64(unsigned char* at, std::uint64_t v)
{
    // Shifts rather than a memory copy, so the byte order does not depend on the machine's.
    for (int i = 0; i < 8; ++i)
        at[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint64_t get_u64(const unsigned char* at)
{
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | at[i];
    return v;
}

// Two's complement, as the record stores it.
std::int64_t get_i64(const unsigned char* at)
{
    const std::uint64_t u = get_u64(at);
    // Avoids converting an out-of-range unsigned value: all ones gives ~u = 0, hence -0 - 1 = -1,
    // and the lowest integer comes out without overflow.
    return u <= static_cast<std::uint64_t>(INT64_MAX) ? static_cast<std::int64_t>(u)
                                                      : -static_cast<std::int64_t>(~u) - 1;
}

record_class class_of(mpfr_srcptr x)
{
    if (mpfr_nan_p(x))
        return rc_nan;
    if (mpfr_inf_p(x))
        return rc_infinity;
    return mpfr_zero_p(x) ? rc_zero : rc_regular;
}

} // namespace

std::size_t record_size(mpfr_prec_t precision)
{
    return record_header_size + 8 * word_count(precision);
}

bool encode_record(const real& x, record_buffer& record)
{
    mpfr_srcptr v = x.mpfr_srcptr();
    const mpfr_prec_t precision = mpfr_get_prec(v);
    if (precision > max_record_precision) {
        record.clear();
        return false;
    }
    const std::size_t words = word_count(precision);
    // The zero fill already supplies the reserved bytes, and the exponent and words of a value
    // that is not regular.
    record.assign(record_size(precision), 0);
    unsigned char* r = record.data();
    put_u64(r, static_cast<std::uint64_t>(precision));
    const record_class kind = class_of(v);
    r[8] = kind;
    // The sign bit is read directly, since a comparison with 0 would lose the sign of a negative
    // zero or a NaN.
    r[9] = mpfr_signbit(v) ? 1 : 0;
    if (kind == rc_regular) {
        put_u64(r + 16, static_cast<std::uint64_t>(static_cast<std::int64_t>(mpfr_get_exp(v))));
        // MPFR keeps the least significant limb first, its unused low bits zero.
        const mp_limb_t* limbs = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(v));
        for (std::size_t w = 0; w < words; ++w)
            put_u64(r + record_header_size + 8 * w, limbs[words - 1 - w]);
    }
    return true;
}

mpfr_prec_t header_precision(const unsigned char* header)
{
    const std::uint64_t precision = get_u64(header);
    // Tested while still unsigned, so a huge value cannot turn negative in the cast below.
    if (precision < 1 || precision > static_cast<std::uint64_t>(max_record_precision))
        return 0;
    if (header[8] > rc_nan || header[9] > 1)
        return 0;
    for (int i = 10; i < 16; ++i)
        if (header[i] != 0)
            return 0;
    const std::int64_t exponent = get_i64(header + 16);
    if (header[8] == rc_regular) {
        // These are MPFR's current exponent limits, so a record written under a wider range is
        // refused under a narrower one.
        if (exponent < mpfr_get_emin() || exponent > mpfr_get_emax())
            return 0;
    } else if (exponent != 0) {
        return 0;
    }
    return static_cast<mpfr_prec_t>(precision);
}

bool decode_record(const unsigned char* record, std::size_t size, real& x)
{
    if (size < record_header_size)
        return false;
    const mpfr_prec_t precision = header_precision(record);
    // Bytes beyond the record's own size are accepted and ignored.
    if (precision == 0 || size < record_size(precision))
        return false;
    const std::size_t words = word_count(precision);
    const unsigned char* m = record + record_header_size;
    const bool regular = record[8] == rc_regular;
    const int sign = record[9] ? -1 : 1;
    if (regular) {
        // At precision 100 there are 2 words and 128 - 100 = 28 unused bits, so the low 28 bits of
        // the last word must be zero.
        const std::uint64_t unused_bits = words * word_bits - static_cast<std::uint64_t>(precision);
        const std::uint64_t last = get_u64(m + 8 * (words - 1));
        if (!(get_u64(m) >> 63) || (unused_bits && (last & ((std::uint64_t(1) << unused_bits) - 1))))
            return false;
    } else {
        for (std::size_t i = 0; i < 8 * words; ++i)
            if (m[i] != 0)
                return false;
    }

    mpfr_ptr v = x.mpfr_ptr();
    switch (record[8]) {
    case rc_zero:
        mpfr_set_prec(v, precision);
        mpfr_set_zero(v, sign);
        break;
    case rc_infinity:
        mpfr_set_prec(v, precision);
        mpfr_set_inf(v, sign);
        break;
    case rc_nan:
        mpfr_set_prec(v, precision);
        mpfr_set_nan(v);
        // mpfr_set_nan leaves the sign unspecified, so it is set separately.
        mpfr_setsign(v, v, sign < 0, MPFR_RNDN);
        break;
    default: {
        // Allocated before x is changed, so running out of memory here leaves x as it was.
        std::vector<mp_limb_t> limbs(words);
        for (std::size_t w = 0; w < words; ++w)
            limbs[words - 1 - w] = get_u64(m + 8 * w);
        mpfr_t image;
        // The image borrows the limbs, so they must outlive the mpfr_set below, and it is never
        // cleared.
        mpfr_custom_init_set(image, sign * MPFR_REGULAR_KIND, static_cast<mpfr_exp_t>(get_i64(record + 16)),
                             precision, limbs.data());
        mpfr_set_prec(v, precision);
        mpfr_set(v, image, MPFR_RNDN); // exact: the same precision
        break;
    }
    }
    return true;
}

bool write_record(std::ostream& out, const real& x, record_buffer& scratch)
{
    if (!encode_record(x, scratch))
        return false;
    out.write(reinterpret_cast<const char*>(scratch.data()), static_cast<std::streamsize>(scratch.size()));
    return !out.fail();
}

bool read_record(std::istream& in, real& x, record_buffer& scratch)
{
    scratch.resize(record_header_size);
    in.read(reinterpret_cast<char*>(scratch.data()), record_header_size);
    if (in.gcount() != static_cast<std::streamsize>(record_header_size))
        return false;
    const mpfr_prec_t precision = header_precision(scratch.data());
    if (precision == 0)
        return false;
    const std::size_t size = record_size(precision);
    // Keeps the header bytes already read. The precision limit bounds the buffer at 24 + 2^24 / 8
    // bytes, about 2 MiB.
    scratch.resize(size);
    const std::streamsize rest = static_cast<std::streamsize>(size - record_header_size);
    in.read(reinterpret_cast<char*>(scratch.data() + record_header_size), rest);
    // On failure the stream is not moved back: the bytes taken stay consumed.
    return in.gcount() == rest && decode_record(scratch.data(), size, x);
}

} // namespace ormeca::rtl::io::file
