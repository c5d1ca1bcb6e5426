#include "ormeca/numeric/packed_values.hpp"

#include <cstdint>
#include <cstring>
#include <limits>

namespace ormeca::details::numeric {

namespace {

// An entry: the precision, the exponent, then one word of kind (MPFR's
// custom-interface kind, unsigned), sign and count, where the count is the
// stored limbs of a regular value or the length of a run of the others;
// then the limbs.
constexpr std::size_t head_words = 3;
// The word of kind, sign and count keeps the count in its upper 32 bits, and
// a precision or an exponent fills one word.
static_assert(GMP_NUMB_BITS == 64 && sizeof(mp_limb_t) == 8, "packed values assume 64-bit limbs without nails");
static_assert(sizeof(mpfr_prec_t) <= sizeof(mp_limb_t) && sizeof(mpfr_exp_t) <= sizeof(mp_limb_t),
              "a precision and an exponent must each fit in one limb");
constexpr mp_limb_t sign_bit = 0x100;
constexpr std::uint64_t max_run = std::numeric_limits<std::uint32_t>::max();

mp_limb_t tag(int kind, bool negative, std::uint64_t count)
{
    return static_cast<mp_limb_t>(kind) | (negative ? sign_bit : 0) | (static_cast<mp_limb_t>(count) << 32);
}

int tag_kind(mp_limb_t t) { return static_cast<int>(t & 0xff); }
bool tag_negative(mp_limb_t t) { return (t & sign_bit) != 0; }
std::uint64_t tag_count(mp_limb_t t) { return t >> 32; }

std::size_t limbs_of(mpfr_prec_t precision) { return static_cast<std::size_t>((precision + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS); }

void take_precision(mpfr_ptr x, mpfr_prec_t precision)
{
    if (mpfr_get_prec(x) != precision)
        mpfr_set_prec(x, precision);
}

} // namespace

void pack_values(std::vector<mp_limb_t>& packed, const real* values, std::size_t count)
{
    // Where the entry that a run of singular values may grow starts.
    std::size_t run = std::numeric_limits<std::size_t>::max();
    for (std::size_t i = 0; i < count; ++i) {
        mpfr_srcptr x = values[i].mpfr_srcptr();
        const mpfr_prec_t precision = mpfr_get_prec(x);
        const int signed_kind = mpfr_custom_get_kind(x);
        const int kind = signed_kind < 0 ? -signed_kind : signed_kind;
        const bool negative = mpfr_signbit(x) != 0;
        if (kind != MPFR_REGULAR_KIND) {
            if (run < packed.size()) {
                mp_limb_t& t = packed[run + 2];
                if (packed[run] == static_cast<mp_limb_t>(precision) && tag_kind(t) == kind &&
                    tag_negative(t) == negative && tag_count(t) < max_run) {
                    t = tag(kind, negative, tag_count(t) + 1);
                    continue;
                }
            }
            run = packed.size();
            packed.insert(packed.end(), {static_cast<mp_limb_t>(precision), 0, tag(kind, negative, 1)});
            continue;
        }
        run = std::numeric_limits<std::size_t>::max();
        const mp_limb_t* limbs = static_cast<const mp_limb_t*>(mpfr_custom_get_significand(x));
        const std::size_t n = limbs_of(precision);
        // The highest limb of a regular value is never zero.
        std::size_t low = 0;
        while (limbs[low] == 0)
            ++low;
        packed.insert(packed.end(), {static_cast<mp_limb_t>(precision), static_cast<mp_limb_t>(mpfr_custom_get_exp(x)),
                                     tag(kind, negative, n - low)});
        packed.insert(packed.end(), limbs + low, limbs + n);
    }
}

std::size_t unpack_values(const std::vector<mp_limb_t>& packed, std::size_t at, real* values,
                          std::size_t count)
{
    std::size_t i = 0;
    while (i < count) {
        const mpfr_prec_t precision = static_cast<mpfr_prec_t>(packed[at]);
        const mpfr_exp_t exponent = static_cast<mpfr_exp_t>(packed[at + 1]);
        const mp_limb_t t = packed[at + 2];
        at += head_words;
        const int kind = tag_kind(t);
        const bool negative = tag_negative(t);
        if (kind != MPFR_REGULAR_KIND) {
            for (std::uint64_t k = tag_count(t); k != 0; --k) {
                mpfr_ptr x = values[i++].mpfr_ptr();
                take_precision(x, precision);
                if (kind == MPFR_NAN_KIND) {
                    mpfr_set_nan(x);
                    mpfr_setsign(x, x, negative, MPFR_RNDN);
                } else if (kind == MPFR_INF_KIND)
                    mpfr_set_inf(x, negative ? -1 : 1);
                else
                    mpfr_set_zero(x, negative ? -1 : 1);
            }
            continue;
        }
        mpfr_ptr x = values[i++].mpfr_ptr();
        take_precision(x, precision);
        mp_limb_t* limbs = static_cast<mp_limb_t*>(mpfr_custom_get_significand(x));
        const std::size_t n = limbs_of(precision);
        const std::size_t stored = static_cast<std::size_t>(tag_count(t));
        std::memset(limbs, 0, (n - stored) * sizeof(mp_limb_t));
        std::memcpy(limbs + (n - stored), packed.data() + at, stored * sizeof(mp_limb_t));
        at += stored;
        mpfr_custom_init_set(x, negative ? -MPFR_REGULAR_KIND : MPFR_REGULAR_KIND, exponent, precision, limbs);
    }
    return at;
}

} // namespace ormeca::details::numeric
