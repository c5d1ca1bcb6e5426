/*
 * Tests the byte format that stores one multiple-precision number as a record. Values of each
 * class go through encode_record and decode_record and must come back identical, and fixed byte
 * patterns pin the layout. The refusal tests then spoil or shorten a good record and require both
 * decode_record and the stream-based read_record to fail without touching the element they were
 * given.
 */
#include <sstream>

#include "ormeca/rtl/vector_record.hpp"
#include "rtl/rtl_test_support.hpp"

namespace ormeca::rtl::testing {
namespace {

using io::file::decode_record;
using io::file::encode_record;
using io::file::max_record_precision;
using io::file::read_record;
using io::file::record_buffer;
using io::file::record_size;

real at(mpfr_prec_t precision) { return real(0, precision); }

// 2^exponent, at the given precision.
real power_of_two(mpfr_exp_t exponent, mpfr_prec_t precision)
{
    real x = at(precision);
    // A power of two has a single significant bit, so no rounding happens even at precision 1.
    mpfr_set_ui_2exp(x.mpfr_ptr(), 1, exponent, MPFR_RNDN);
    return x;
}

// The largest finite value of a precision: every significand bit set.
real largest(mpfr_prec_t precision)
{
    real x = infinity();
    // Changing the precision discards the value, so infinity has to be set again before stepping
    // down to the largest finite number.
    mpfr_set_prec(x.mpfr_ptr(), precision);
    mpfr_set_inf(x.mpfr_ptr(), 1);
    mpfr_nextbelow(x.mpfr_ptr());
    return x;
}

std::vector<real> samples(mpfr_prec_t p)
{
    std::vector<real> s;
    s.push_back(at(p));
    s.push_back(-at(p));
    mpfr_set_zero(s.back().mpfr_ptr(), -1);
    for (int sign : {1, -1}) {
        real inf = at(p);
        mpfr_set_inf(inf.mpfr_ptr(), sign);
        s.push_back(inf);
    }
    real nan = at(p);
    mpfr_set_nan(nan.mpfr_ptr());
    s.push_back(nan);
    // MPFR keeps significands in [1/2, 1), so 2^(e-1) is 1/2 × 2^e and has exponent e; hence the
    // -1 here and on the next line.
    s.push_back(power_of_two(mpfr_get_emin() - 1, p)); // exponent emin
    s.push_back(power_of_two(mpfr_get_emax() - 1, p)); // exponent emax
    s.push_back(largest(p));
    s.push_back(-largest(p));
    real third = at(p);
    mpfr_ui_div(third.mpfr_ptr(), 1, real(3).mpfr_srcptr(), MPFR_RNDN);
    s.push_back(third);
    return s;
}

TEST(VectorRecord, RoundTripsEveryClassAndTheExtremeExponents)
{
    // 64 bits fill one significand word exactly and 65 need a second, so both sides of the word
    // boundary are covered.
    for (mpfr_prec_t p : {mpfr_prec_t(1), mpfr_prec_t(53), mpfr_prec_t(64), mpfr_prec_t(65), mpfr_prec_t(1024),
                          max_record_precision}) {
        for (const real& x : samples(p)) {
            record_buffer record;
            ASSERT_TRUE(encode_record(x, record));
            EXPECT_EQ(record.size(), record_size(p));
            // Starts with another value and precision, so decoding has to replace both.
            real back(42, 17);
            ASSERT_TRUE(decode_record(record.data(), record.size(), back)) << p << " " << text_of(x);
            EXPECT_TRUE(identical(back, x)) << p << " " << text_of(x) << " " << text_of(back);
        }
    }
}

TEST(VectorRecord, HasTheDocumentedSizesAndLayout)
{
    // 24 bytes of header plus 8 for each started 64-bit word: 65 bits take two words, 24 + 16 =
    // 40, and 1024 bits take sixteen, 24 + 128 = 152.
    EXPECT_EQ(record_size(1), 32u);
    EXPECT_EQ(record_size(53), 32u);
    EXPECT_EQ(record_size(64), 32u);
    EXPECT_EQ(record_size(65), 40u);
    EXPECT_EQ(record_size(1024), 152u);
    EXPECT_EQ(record_size(max_record_precision), 24u + (1u << 21));

    // -1.5 at 53 bits: 0.11b × 2^1, negative.
    record_buffer r;
    ASSERT_TRUE(encode_record(real(-1.5, 53), r));
    // Low bytes come first: precision 53 in bytes 0 to 7, class 1, sign 1, six bytes of padding,
    // exponent 1 in bytes 16 to 23, then the significand. Its bits are aligned to the top of the
    // word, so 0.11b ends in 0xC0.
    const unsigned char expected[32] = {53, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0,    0,   0, 0,
                                        1,  0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0xC0};
    EXPECT_EQ(r, record_buffer(expected, expected + 32));

    // 2^-3 at 65 bits: exponent -2, two words, the second all zero.
    ASSERT_TRUE(encode_record(power_of_two(-3, 65), r));
    ASSERT_EQ(r.size(), 40u);
    EXPECT_EQ(r[8], 1);
    for (int i = 16; i < 24; ++i)
        EXPECT_EQ(r[static_cast<std::size_t>(i)], i == 16 ? 0xFE : 0xFF);
    EXPECT_EQ(r[31], 0x80);
    for (std::size_t i = 32; i < 40; ++i)
        EXPECT_EQ(r[i], 0);

    // NaN at 1024 bits: class 3, nothing else set.
    ASSERT_TRUE(encode_record(nan_value(), r));
    for (std::size_t i = 8; i < r.size(); ++i)
        EXPECT_EQ(r[i], i == 8 ? 3 : 0) << i;
}

TEST(VectorRecord, RefusesAValueWiderThanARecord)
{
    // Starts non-empty, so that the check below shows a refusal clears the buffer.
    record_buffer r(5, 1);
    EXPECT_FALSE(encode_record(real(1, max_record_precision + 1), r));
    EXPECT_TRUE(r.empty());
}

// A record with one field spoiled, and why it must be refused.
struct corruption {
    const char* what;
    real value;
    std::size_t offset;
    unsigned char byte;
};

TEST(VectorRecord, RefusesEachCorruptFieldLeavingTheElementUntouched)
{
    // 65 bits use one bit of the second word, the top bit of byte 39, so 0x01 there lies past the
    // precision. The top byte of the first word is byte 31, where 0x40 clears the leading bit.
    const real three(3, 65);
    const real zero(0, 65);
    real inf = infinity();
    const corruption rows[] = {
        {"precision 0", three, 0, 0},
        {"precision past 2^24", three, 3, 1},
        {"precision above 2^24 in a high byte", three, 7, 0x80},
        {"class 4", three, 8, 4},
        {"sign 2", three, 9, 2},
        {"padding byte 10", three, 10, 1},
        {"padding byte 15", three, 15, 0x80},
        {"exponent above the range", three, 19, 0x40},
        {"exponent below the range", three, 23, 0x80},
        {"regular without the top bit", three, 31, 0x40},
        {"regular with a bit past p", three, 39, 0x01},
        {"zero with an exponent", zero, 16, 1},
        {"zero with a significand bit", zero, 31, 0x80},
        {"infinity with a significand bit", inf, 24, 1},
        {"NaN announced over a regular record", three, 8, 3},
        {"zero announced over a regular record", three, 8, 0},
    };
    for (const corruption& c : rows) {
        record_buffer r;
        ASSERT_TRUE(encode_record(c.value, r)) << c.what;
        ASSERT_LT(c.offset, r.size()) << c.what;
        r[c.offset] = c.byte;
        real element(7, 11);
        EXPECT_FALSE(decode_record(r.data(), r.size(), element)) << c.what;
        EXPECT_TRUE(identical(element, real(7, 11))) << c.what;

        std::istringstream in(std::string(r.begin(), r.end()));
        record_buffer scratch;
        EXPECT_FALSE(read_record(in, element, scratch)) << c.what;
        EXPECT_TRUE(identical(element, real(7, 11))) << c.what;
    }
}

TEST(VectorRecord, RefusesATruncatedRecord)
{
    record_buffer r;
    ASSERT_TRUE(encode_record(real(1) / 3, r));
    // Nothing, part of the header, one byte short of it, the header alone, and one byte short of
    // the whole record.
    for (std::size_t cut : {std::size_t(0), std::size_t(10), std::size_t(23), std::size_t(24), r.size() - 1}) {
        real element(7, 11);
        EXPECT_FALSE(decode_record(r.data(), cut, element)) << cut;
        std::istringstream in(std::string(r.begin(), r.begin() + static_cast<long>(cut)));
        record_buffer scratch;
        EXPECT_FALSE(read_record(in, element, scratch)) << cut;
        EXPECT_TRUE(identical(element, real(7, 11))) << cut;
    }
}

} // namespace
} // namespace ormeca::rtl::testing
