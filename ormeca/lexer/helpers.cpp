/*
 * Makes loosely written token sequences explicit. commutative_inserter proposes a "*" between
 * neighbours that imply a product, operator_joiner folds two or three tokens into one, and
 * symbol_replacer overwrites a symbol in place. The rules for products and joined pairs are
 * constant tables searched by token kind. Ignored names and replacements are added at run time to
 * vectors kept sorted without regard to case, and since the lookups are binary searches, every
 * insertion has to keep that order.
 */
#include "ormeca/lexer/helpers.hpp"

#include <algorithm>
#include <utility>

#include "ormeca/lexer/text_compare.hpp"
#include "ormeca/symbols/vocabulary.hpp"

namespace ormeca::details {

namespace {

struct implied_product {
    token_kind left;
    token_kind right;
};

// An operand, or a closed group, directly followed by another operand. A
// symbol or closed group before an opening bracket is left to the parser:
// the first is a call, the second it handles itself.
constexpr implied_product implied_products[] = {
    {token_kind::number, token_kind::symbol},       {token_kind::number, token_kind::open_paren},
    {token_kind::number, token_kind::open_square},  {token_kind::number, token_kind::open_brace},
    {token_kind::symbol, token_kind::number},       {token_kind::close_paren, token_kind::number},
    {token_kind::close_brace, token_kind::number},  {token_kind::close_square, token_kind::number},
    {token_kind::close_paren, token_kind::symbol},  {token_kind::close_brace, token_kind::symbol},
    {token_kind::close_square, token_kind::symbol}, {token_kind::symbol, token_kind::symbol},
};

} // namespace

// Returns 1 when a "*" belongs between t0 and t1, otherwise -1. For «2x» the pair number, symbol
// is in the table, so the star is proposed with the position of x, which is 1.
int commutative_inserter::propose_insertion(const token& t0, const token& t1, token& out)
{
    // Filled in before any test, so out is overwritten even when the answer is -1; the return
    // value alone says whether to use it.
    out = token{token_kind::star, "*", t1.position};
    // Keywords take operands of their own («x and y», «2 if»), and a special
    // function name is always followed by its arguments.
    if (t0.kind == token_kind::symbol && (is_ignored(t0.text) || (!t0.text.empty() && t0.text[0] == '$')))
        return -1;
    // The keyword tests have to come before the table: a keyword is a symbol too, so «x and» would
    // match the symbol, symbol row.
    if (t1.kind == token_kind::symbol && is_ignored(t1.text))
        return -1;
    for (const implied_product& p : implied_products)
        if (p.left == t0.kind && p.right == t1.kind)
            return 1;
    return -1;
}

bool commutative_inserter::ignore_symbol(std::string_view name)
{
    // One search serves both purposes: it finds a duplicate («AND» after «and») or else the place
    // where the new name belongs.
    const auto at = std::lower_bound(ignore_set_.begin(), ignore_set_.end(), name, iless_compare());
    if (at != ignore_set_.end() && iequal(*at, name))
        return false;
    ignore_set_.insert(at, std::string(name));
    return true;
}

void commutative_inserter::ignore_reserved_words()
{
    // An upper bound, since ignore_symbol skips the words that are already present.
    ignore_set_.reserve(ignore_set_.size() + reserved_word_count);
    for (const std::string& word : reserved_word_list)
        ignore_symbol(word);
}

bool commutative_inserter::is_ignored(std::string_view name) const
{
    return std::binary_search(ignore_set_.begin(), ignore_set_.end(), name, iless_compare());
}

namespace {

struct joined_pair {
    token_kind first;
    token_kind second;
    token_kind kind;
    // The spelling the merged token gets, which need not be the source text: «- -» becomes «+».
    const char* text;
};

// The first matching row decides.
const joined_pair joined_pairs[] = {
    {token_kind::colon, token_kind::equal, token_kind::assign, ":="},
    {token_kind::plus, token_kind::equal, token_kind::add_assign, "+="},
    {token_kind::minus, token_kind::equal, token_kind::subtract_assign, "-="},
    {token_kind::star, token_kind::equal, token_kind::multiply_assign, "*="},
    {token_kind::slash, token_kind::equal, token_kind::divide_assign, "/="},
    {token_kind::percent, token_kind::equal, token_kind::modulo_assign, "%="},
    {token_kind::greater, token_kind::equal, token_kind::greater_equal, ">="},
    {token_kind::less, token_kind::equal, token_kind::less_equal, "<="},
    {token_kind::equal, token_kind::equal, token_kind::equal, "=="},
    {token_kind::bang, token_kind::equal, token_kind::not_equal, "!="},
    {token_kind::less, token_kind::greater, token_kind::not_equal, "<>"},
    {token_kind::less_equal, token_kind::greater, token_kind::swap, "<=>"},
    {token_kind::plus, token_kind::minus, token_kind::minus, "-"},
    {token_kind::minus, token_kind::plus, token_kind::minus, "-"},
    {token_kind::minus, token_kind::minus, token_kind::plus, "+"},
};

} // namespace

// The merged token takes the position of its first part. Without a matching row, out keeps its old
// value.
bool operator_joiner::join_pair(const token& t0, const token& t1, token& out)
{
    for (const joined_pair& p : joined_pairs) {
        if (p.first == t0.kind && p.second == t1.kind) {
            out = token{p.kind, p.text, t0.position};
            return true;
        }
    }
    return false;
}

bool operator_joiner::join_triple(const token& t0, const token& t1, const token& t2, token& out)
{
    // Left as three tokens, "[" followed by "*" would be a pair that sequence_validator rejects;
    // as a symbol it reads like a name.
    if (t0.kind != token_kind::open_square || t1.kind != token_kind::star || t2.kind != token_kind::close_square)
        return false;
    out = token{token_kind::symbol, "[*]", t0.position};
    return true;
}

bool symbol_replacer::modify_token(token& t)
{
    if (t.kind != token_kind::symbol || replacement_map_.empty())
        return false;
    const auto at = std::lower_bound(
        replacement_map_.begin(), replacement_map_.end(), t.text,
        [](const replacement& r, const std::string& name) { return iless(r.symbol, name); });
    if (at == replacement_map_.end() || !iequal(at->symbol, t.text))
        return false;
    // Text and kind change together while the position stays, so the new token still points at the
    // name in the source.
    t.text = at->text;
    t.kind = at->kind;
    return true;
}

bool symbol_replacer::add_replacement(std::string_view symbol, std::string_view text, token_kind kind)
{
    // Must order names exactly as the search in modify_token does, or entries stored here would
    // not be found there.
    const auto at = std::lower_bound(
        replacement_map_.begin(), replacement_map_.end(), symbol,
        [](const replacement& r, std::string_view name) { return iless(r.symbol, name); });
    if (at != replacement_map_.end() && iequal(at->symbol, symbol))
        return false;
    replacement_map_.insert(at, replacement{std::string(symbol), std::string(text), kind});
    return true;
}

} // namespace ormeca::details
