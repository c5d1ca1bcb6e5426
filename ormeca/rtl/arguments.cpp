/*
 * Reads counts from numeric arguments and decides whether a call's arguments fit the prototype it
 * names. A sequence is split once, at construction; accepts then matches the argument kinds
 * against one prototype's letters and checks that non-empty arguments have storage.
 */
#include "ormeca/rtl/arguments.hpp"

#include "ormeca/numeric/truncated_integers.hpp"

namespace ormeca::rtl {

static_assert(sizeof(unsigned long) == sizeof(std::uint64_t), "counts convert through a 64-bit unsigned long");

std::uint64_t to_count(const real& x) { return details::numeric::truncated_unsigned(x); }

// out is left untouched on failure: 7 gives 7, 2.5 and -1 fail, and -0 passes as 0.
bool read_range_bound(const real& x, std::uint64_t& out)
{
    mpfr_srcptr v = x.mpfr_srcptr();
    // An integer test is false for NaN and the infinities.
    if (!mpfr_integer_p(v) || mpfr_sgn(v) < 0)
        return false;
    out = to_count(x);
    return true;
}

prototype_list::prototype_list(const std::string& sequence)
{
    std::string::size_type start = 0;
    for (;;) {
        const std::string::size_type bar = sequence.find('|', start);
        // "TS|TST" gives "TS" at index 0 and "TST" at 1; an empty sequence gives one empty
        // prototype, which fits a call without arguments.
        prototypes_.push_back(sequence.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos)
            break;
        start = bar + 1;
    }
}

namespace {

char letter_of(parameter_kind kind)
{
    switch (kind) {
    case pk_scalar: return 'T';
    case pk_vector: return 'V';
    case pk_string: return 'S';
    default: return '\0';
    }
}

// Letter by letter: "X*" takes any number of X, "?" any one argument.
bool fits(const std::string& prototype, const parameter_list& arguments)
{
    std::size_t a = 0;
    for (std::size_t p = 0; p < prototype.size(); ++p) {
        const char want = prototype[p];
        if (p + 1 < prototype.size() && prototype[p + 1] == '*') {
            // Greedy, with no stepping back: in "T*T" the star takes every T and leaves none for
            // the last letter.
            while (a < arguments.size() && (want == '?' || letter_of(arguments[a].kind) == want))
                ++a;
            ++p;
            continue;
        }
        if (a == arguments.size() || (want != '?' && letter_of(arguments[a].kind) != want))
            return false;
        ++a;
    }
    return a == arguments.size();
}

} // namespace

bool prototype_list::accepts(std::size_t prototype, const parameter_list& arguments) const
{
    if (prototype >= prototypes_.size() || !fits(prototypes_[prototype], arguments))
        return false;
    // A null pointer is accepted only together with size 0.
    for (const parameter_store& s : arguments)
        if (!s.data && s.size != 0)
            return false;
    return true;
}

} // namespace ormeca::rtl
