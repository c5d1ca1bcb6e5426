/*
 * Validates a token stream without changing it: bracket nesting, number texts, and neighbours
 * taken two or three at a time. Tokens arrive through scan_1, scan_2 or scan_3, and passed() gives
 * the verdict once the stream has been fed. bracket_checker returns false from its scan on a
 * mismatch, whereas the other checkers return true and collect findings in an error list. Findings
 * outlive the stream, so they have to be cleared before the next one, with clear_state() or, for
 * the sequence validators, clear_errors().
 */
#include "ormeca/lexer/scanners.hpp"

#include "ormeca/numeric/real.hpp"

namespace ormeca::details {

void bracket_checker::clear_state()
{
    open_brackets_.clear();
    state_ = true;
    error_token_ = token();
}

bool bracket_checker::passed()
{
    if (open_brackets_.empty())
        return state_;
    // For «(a[b» the stack holds ")" at 0 and "]" at 2, so the report is "]" at position 2: the
    // missing closer, placed where its opening bracket stands.
    const auto& innermost = open_brackets_.back();
    error_token_ = token{token_kind::none, std::string(1, innermost.first), innermost.second};
    state_ = false;
    return false;
}

bool bracket_checker::scan_1(const token& t)
{
    // The closing test below looks at the text, so a string holding ")" would otherwise count as a
    // bracket.
    if (t.text.empty() || t.kind == token_kind::symbol || t.kind == token_kind::string)
        return true;
    switch (t.kind) {
    // The stack keeps the closer it expects, not the opener, so matching is a plain character
    // comparison.
    case token_kind::open_brace: open_brackets_.emplace_back('}', t.position); return true;
    case token_kind::open_square: open_brackets_.emplace_back(']', t.position); return true;
    case token_kind::open_paren: open_brackets_.emplace_back(')', t.position); return true;
    default: break;
    }
    const char c = t.text[0];
    if (c != ')' && c != ']' && c != '}')
        return true;
    if (!open_brackets_.empty() && open_brackets_.back().first == c) {
        open_brackets_.pop_back();
        return true;
    }
    // The open bracket stays on the stack. After «(]» the error token is "]", but a later passed()
    // replaces it by the ")" still expected.
    state_ = false;
    error_token_ = t;
    return false;
}

void numeric_checker::clear_state()
{
    error_list_.clear();
    // The index has to restart with each list, or the reported indexes would be shifted by the
    // length of the previous one. clear_errors() leaves it alone.
    current_index_ = 0;
}

bool numeric_checker::scan_1(const token& t)
{
    if (t.kind == token_kind::number) {
        const char* begin = t.text.data();
        numeric::real value;
        if (!numeric::string_to_real(begin, t.text.data() + t.text.size(), value))
            error_list_.push_back(current_index_);
    }
    // Counts tokens of every kind, so in «a + 1e5e5» the bad number is reported as index 2.
    ++current_index_;
    return true;
}

namespace {

constexpr bool kind_between(token_kind k, token_kind low, token_kind high) { return k >= low && k <= high; }

// The operators from ":=" to "<=>" (kinds 10 to 21).
constexpr bool is_compound_operator(token_kind k)
{
    // Depends on the numeric order of token_kind: a kind added between assign and swap becomes
    // part of this class.
    return kind_between(k, token_kind::assign, token_kind::swap);
}

constexpr bool is_open_bracket(token_kind k)
{
    return k == token_kind::open_paren || k == token_kind::open_square || k == token_kind::open_brace;
}

constexpr bool is_close_bracket(token_kind k)
{
    return k == token_kind::close_paren || k == token_kind::close_square || k == token_kind::close_brace;
}

// What may not come right after an opening bracket.
constexpr bool bad_after_open(token_kind k)
{
    // Signs, ":" and "?" are absent, as are brackets, so «(-», «[:» and «()» pass.
    switch (k) {
    case token_kind::end: case token_kind::bang: case token_kind::percent: case token_kind::star:
    case token_kind::comma: case token_kind::dot: case token_kind::slash: case token_kind::less:
    case token_kind::equal: case token_kind::greater: case token_kind::caret:
        return true;
    default:
        return is_compound_operator(k);
    }
}

// What may not come right before a closing bracket.
constexpr bool bad_before_close(token_kind k)
{
    // Unlike after an opening bracket, "+" and "-" are refused here, because a sign needs an
    // operand after it: «(-a)» passes, «(a-)» does not.
    switch (k) {
    case token_kind::bang: case token_kind::percent: case token_kind::star: case token_kind::plus:
    case token_kind::comma: case token_kind::minus: case token_kind::dot: case token_kind::slash:
    case token_kind::less: case token_kind::equal: case token_kind::greater: case token_kind::caret:
        return true;
    default:
        return is_compound_operator(k);
    }
}

// Brackets first; false when the rule leaves the pair to the set.
bool bracket_rule_rejects(token_kind k0, token_kind k1)
{
    if (is_open_bracket(k0))
        return bad_after_open(k1);
    // «) :=» and «} :=» are refused while «] :=» is allowed, which leaves room for assigning to an
    // element.
    if (k0 == token_kind::close_paren)
        return k1 == token_kind::assign;
    if (k0 == token_kind::close_square)
        return k1 == token_kind::string;
    if (k0 == token_kind::close_brace)
        return k1 == token_kind::string || k1 == token_kind::assign;
    if (is_close_bracket(k1))
        return bad_before_close(k0);
    return false;
}

// An operator may be followed by a sign ("+", "-") or by "?", never by
// these.
constexpr token_kind operator_followers[] = {
    token_kind::assign, token_kind::shift_right, token_kind::shift_left, token_kind::less_equal,
    token_kind::not_equal, token_kind::greater_equal, token_kind::less, token_kind::greater,
    token_kind::equal, token_kind::comma, token_kind::slash, token_kind::star,
    token_kind::percent, token_kind::caret, token_kind::colon,
};

// The followers plus "+", "-" and "?": a sign may follow an operator, yet what follows the sign is
// restricted in the same way.
constexpr token_kind operator_leaders[] = {
    token_kind::assign, token_kind::shift_right, token_kind::shift_left, token_kind::less_equal,
    token_kind::not_equal, token_kind::greater_equal, token_kind::less, token_kind::greater,
    token_kind::equal, token_kind::comma, token_kind::plus, token_kind::minus,
    token_kind::slash, token_kind::star, token_kind::percent, token_kind::caret,
    token_kind::colon, token_kind::question,
};

// A negative kind wraps to a huge index, so the test against kind_limit catches it too.
std::size_t kind_index(token_kind k) { return static_cast<std::size_t>(static_cast<std::int32_t>(k)); }

} // namespace

// Fills in 4 operand pairs and 18 leaders times 15 followers, 274 distinct pairs in all.
sequence_validator::sequence_validator() : token_scanner(2)
{
    add_invalid_pair(token_kind::number, token_kind::number);
    add_invalid_pair(token_kind::string, token_kind::string);
    add_invalid_pair(token_kind::number, token_kind::string);
    add_invalid_pair(token_kind::string, token_kind::number);
    for (token_kind first : operator_leaders)
        add_invalid_pairs(first);
}

void sequence_validator::add_invalid_pair(token_kind first, token_kind second)
{
    const std::size_t a = kind_index(first), b = kind_index(second);
    // Kinds outside the matrix are ignored without notice. Number after number, both kind 7, sets
    // bit 7 * 128 + 7 = 903.
    if (a < kind_limit && b < kind_limit)
        invalid_pairs_.set(a * kind_limit + b);
}

void sequence_validator::add_invalid_pairs(token_kind first)
{
    for (token_kind second : operator_followers)
        add_invalid_pair(first, second);
}

bool sequence_validator::is_invalid_pair(token_kind first, token_kind second) const
{
    const std::size_t a = kind_index(first), b = kind_index(second);
    return a < kind_limit && b < kind_limit && invalid_pairs_.test(a * kind_limit + b);
}

bool sequence_validator::scan_2(const token& t0, const token& t1)
{
    // Either check is enough to record the pair, so a bracket pair that the rule accepts can still
    // be refused through the set.
    if (bracket_rule_rejects(t0.kind, t1.kind) || is_invalid_pair(t0.kind, t1.kind))
        error_list_.emplace_back(t0, t1);
    return true;
}

namespace {

struct kind_triple {
    token_kind k0, k1, k2;
};

// Rows match exactly and in order: «+ + +» and «+ - +» are listed, but «+ + -» is not and passes.
constexpr kind_triple invalid_triples[] = {
    {token_kind::number, token_kind::number, token_kind::number},
    {token_kind::string, token_kind::string, token_kind::string},
    {token_kind::comma, token_kind::comma, token_kind::comma},
    {token_kind::plus, token_kind::plus, token_kind::plus},
    {token_kind::minus, token_kind::minus, token_kind::minus},
    {token_kind::slash, token_kind::slash, token_kind::slash},
    {token_kind::star, token_kind::star, token_kind::star},
    {token_kind::percent, token_kind::percent, token_kind::percent},
    {token_kind::caret, token_kind::caret, token_kind::caret},
    {token_kind::plus, token_kind::minus, token_kind::plus},
    {token_kind::minus, token_kind::plus, token_kind::minus},
    {token_kind::slash, token_kind::star, token_kind::slash},
    {token_kind::star, token_kind::slash, token_kind::star},
    {token_kind::percent, token_kind::caret, token_kind::percent},
    {token_kind::caret, token_kind::percent, token_kind::caret},
};

} // namespace

bool sequence_validator_3tokens::is_invalid_triple(token_kind k0, token_kind k1, token_kind k2)
{
    for (const kind_triple& t : invalid_triples)
        if (t.k0 == k0 && t.k1 == k1 && t.k2 == k2)
            return true;
    return false;
}

bool sequence_validator_3tokens::scan_3(const token& t0, const token& t1, const token& t2)
{
    // The finding has the same shape as one of sequence_validator, so the third token is not
    // stored.
    if (is_invalid_triple(t0.kind, t1.kind, t2.kind))
        error_list_.emplace_back(t0, t1);
    return true;
}

} // namespace ormeca::details
