#pragma once

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include <mpfr.h>
#include <mpreal.h>

// An evaluation of operator chains written as template ids, such as
// "t-((t*t)/t)" or "(t<t)and(t<=t)", made here from MPFR calls alone, so that
// the compound nodes and template functions can be checked against it.
// Operands stand in order for the t's; each step is one MPFR operation on
// two rounded inputs, at the larger of their precisions (a power at its
// base's), in the default rounding mode. Comparisons and logic give 1 or 0
// at the default precision, and NaN counts as true in logic.
namespace ormeca::testing {

class chain_oracle {
public:
    static mpfr::mpreal evaluate(const std::string& id, const std::vector<mpfr::mpreal>& operands)
    {
        chain_oracle o(id, operands);
        mpfr::mpreal r = o.chain();
        if (o.pos_ != id.size() || o.next_ != operands.size())
            throw std::invalid_argument("bad chain: " + id);
        return r;
    }

private:
    chain_oracle(const std::string& id, const std::vector<mpfr::mpreal>& operands) : id_(id), operands_(operands) {}

    mpfr::mpreal chain()
    {
        mpfr::mpreal left = operand();
        if (pos_ == id_.size() || id_[pos_] == ')')
            return left;
        const std::string op = operator_text();
        mpfr::mpreal right = operand();
        return apply(op, left, right);
    }

    mpfr::mpreal operand()
    {
        if (id_.at(pos_) == 't') {
            ++pos_;
            return operands_.at(next_++);
        }
        if (id_.at(pos_++) != '(')
            throw std::invalid_argument("bad chain: " + id_);
        mpfr::mpreal inner = chain();
        if (id_.at(pos_++) != ')')
            throw std::invalid_argument("bad chain: " + id_);
        return inner;
    }

    std::string operator_text()
    {
        const std::size_t start = pos_;
        while (pos_ < id_.size() && id_[pos_] != 't' && id_[pos_] != '(')
            ++pos_;
        return id_.substr(start, pos_ - start);
    }

    using mpfr_binary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_srcptr, mpfr_rnd_t);

    static mpfr::mpreal at_larger(mpfr_binary f, const mpfr::mpreal& x, const mpfr::mpreal& y)
    {
        mpfr::mpreal r(0, std::max(x.getPrecision(), y.getPrecision()));
        f(r.mpfr_ptr(), x.mpfr_srcptr(), y.mpfr_srcptr(), mpfr_get_default_rounding_mode());
        return r;
    }

    static mpfr::mpreal truth(bool b) { return mpfr::mpreal(b ? 1 : 0); }
    static bool is_true(const mpfr::mpreal& x) { return !mpfr_zero_p(x.mpfr_srcptr()); }

    static mpfr::mpreal apply(const std::string& op, const mpfr::mpreal& x, const mpfr::mpreal& y)
    {
        mpfr_srcptr a = x.mpfr_srcptr();
        mpfr_srcptr b = y.mpfr_srcptr();
        if (op == "+") return at_larger(mpfr_add, x, y);
        if (op == "-") return at_larger(mpfr_sub, x, y);
        if (op == "*") return at_larger(mpfr_mul, x, y);
        if (op == "/") return at_larger(mpfr_div, x, y);
        if (op == "%") return at_larger(mpfr_fmod, x, y);
        if (op == "^") {
            mpfr::mpreal r(0, x.getPrecision());
            mpfr_pow(r.mpfr_ptr(), a, b, mpfr_get_default_rounding_mode());
            return r;
        }
        if (op == "<") return truth(mpfr_less_p(a, b));
        if (op == "<=") return truth(mpfr_lessequal_p(a, b));
        if (op == "==") return truth(mpfr_equal_p(a, b));
        if (op == "!=") return truth(!mpfr_equal_p(a, b));
        if (op == ">=") return truth(mpfr_greaterequal_p(a, b));
        if (op == ">") return truth(mpfr_greater_p(a, b));
        if (op == "and") return truth(is_true(x) && is_true(y));
        if (op == "nand") return truth(!(is_true(x) && is_true(y)));
        if (op == "or") return truth(is_true(x) || is_true(y));
        if (op == "nor") return truth(!(is_true(x) || is_true(y)));
        if (op == "xor") return truth(is_true(x) != is_true(y));
        if (op == "xnor") return truth(is_true(x) == is_true(y));
        throw std::invalid_argument("unknown operator: " + op);
    }

    const std::string& id_;
    const std::vector<mpfr::mpreal>& operands_;
    std::size_t pos_ = 0;
    std::size_t next_ = 0;
};

} // namespace ormeca::testing
