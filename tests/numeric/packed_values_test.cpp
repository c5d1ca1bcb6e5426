/*
 * Packs lists of MPFR values into a vector of limbs, unpacks them into other storage and requires
 * each value back unchanged. The helper same() judges both tests by precision, sign and value.
 * unpack_values returns the position where it stopped, which the next call takes as its start, so
 * values are unpacked in the order they were packed.
 */
#include "ormeca/numeric/packed_values.hpp"

#include <vector>

#include <gtest/gtest.h>

namespace ormeca::details::numeric {
namespace {

// mpfr_equal_p is false for NaN and treats 0 and -0 as equal, so NaN has a branch of its own and
// the sign bits are compared first.
bool same(const real& a, const real& b)
{
    mpfr_srcptr x = a.mpfr_srcptr(), y = b.mpfr_srcptr();
    if (mpfr_get_prec(x) != mpfr_get_prec(y) || mpfr_signbit(x) != mpfr_signbit(y))
        return false;
    return mpfr_nan_p(x) ? mpfr_nan_p(y) != 0 : mpfr_equal_p(x, y) != 0;
}

// Every kind of value, and precisions of one limb, of several and of a
// partial last limb, come back exactly, at their own precision, into
// storage of any other.
TEST(PackedValues, EveryValueComesBackAtItsOwnPrecision)
{
    std::vector<real> values;
    for (mpfr_prec_t p : {2, 53, 64, 65, 1024, 1000, 40000}) {
        values.emplace_back(0, p);
        values.emplace_back(-real(0, p));
        values.emplace_back(0, p);
        real nan(0, p);
        mpfr_set_nan(nan.mpfr_ptr());
        values.push_back(nan);
        mpfr_setsign(nan.mpfr_ptr(), nan.mpfr_srcptr(), 1, MPFR_RNDN);
        values.push_back(nan);
        real inf(0, p);
        mpfr_set_inf(inf.mpfr_ptr(), -1);
        values.push_back(inf);
        values.emplace_back(7, p);
        values.emplace_back(-real(1, p) / 3);
        values.emplace_back(mpfr::ldexp(real(3, p), -70000));
        // 1 + 2^-(p - 1) sets the highest and the lowest of the p mantissa bits, so a dropped low
        // limb shows. For p = 2 the value is 1.5.
        values.emplace_back(real(1, p) + mpfr::ldexp(real(1, p), -(p - 1)));
    }
    std::vector<mp_limb_t> packed;
    pack_values(packed, values.data(), 5);
    // This call must append behind the first five values, not overwrite them.
    pack_values(packed, values.data() + 5, values.size() - 5);
    std::vector<real> back(values.size(), real(5, 100));
    std::size_t at = unpack_values(packed, 0, back.data(), 5);
    at = unpack_values(packed, at, back.data() + 5, back.size() - 5);
    EXPECT_EQ(at, packed.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_TRUE(same(back[i], values[i])) << i << ": " << values[i] << " came back as " << back[i];
}

// 9999 equal zeros follow a single 4. Written out in full, each zero would need 16 limbs of 64
// bits at 1024 bits.
TEST(PackedValues, ARunOfZerosTakesOneEntry)
{
    std::vector<real> zeros(10000, real(0, 1024));
    zeros[0] = 4;
    std::vector<mp_limb_t> packed;
    pack_values(packed, zeros.data(), zeros.size());
    // The 4 keeps its highest limb only.
    EXPECT_EQ(packed.size(), 3u + 1u + 3u);
    std::vector<real> back(zeros.size(), real(9, 1024));
    unpack_values(packed, 0, back.data(), back.size());
    EXPECT_EQ(back[0], 4);
    for (std::size_t i = 1; i < back.size(); ++i)
        ASSERT_TRUE(same(back[i], zeros[i])) << i;
}

} // namespace
} // namespace ormeca::details::numeric
