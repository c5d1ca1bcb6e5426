/*
 * Runs passes over the token list: inserting tokens, joining neighbours, rewriting single tokens
 * and scanning for faults. Each run_pass slides over the list and calls a virtual method that a
 * derived class overrides; the defaults change nothing and accept nothing. The changing passes
 * take the list out of the lexer and put back the result, while a scanner only reads it.
 */
#include "ormeca/lexer/helper_interface.hpp"

#include <utility>
#include <vector>

namespace ormeca::details {

// The defaults reject every proposal, so a derived class overrides just the overload for its
// stride.
int token_inserter::propose_insertion(const token&, token&) { return -1; }
int token_inserter::propose_insertion(const token&, const token&, token&) { return -1; }
int token_inserter::propose_insertion(const token&, const token&, const token&, token&) { return -1; }
int token_inserter::propose_insertion(const token&, const token&, const token&, const token&, token&)
{
    return -1;
}
int token_inserter::propose_insertion(const token&, const token&, const token&, const token&, const token&,
                                      token&)
{
    return -1;
}

int token_inserter::propose_at(const tokenizer& lexer, std::size_t i, token& out)
{
    // The caller guarantees that i + stride does not pass the end of the list. A stride above 5
    // has no overload and inserts nothing.
    switch (stride_) {
    case 1: return propose_insertion(lexer[i], out);
    case 2: return propose_insertion(lexer[i], lexer[i + 1], out);
    case 3: return propose_insertion(lexer[i], lexer[i + 1], lexer[i + 2], out);
    case 4: return propose_insertion(lexer[i], lexer[i + 1], lexer[i + 2], lexer[i + 3], out);
    case 5: return propose_insertion(lexer[i], lexer[i + 1], lexer[i + 2], lexer[i + 3], lexer[i + 4], out);
    default: return -1;
    }
}

std::size_t token_inserter::run_pass(tokenizer& lexer)
{
    const std::size_t n = lexer.size(), w = stride_;
    if (n == 0 || w == 0 || n < w)
        return 0;
    std::vector<std::pair<std::size_t, token>> insertions;
    insertions.reserve(16);
    // Proposals are gathered against the unchanged list, so an inserted token is never part of a
    // window in the same pass.
    for (std::size_t i = 0; i + w <= n; ++i) {
        token out;
        const int r = propose_at(lexer, i, out);
        // For stride 2 the results 0 to 3 accept; the sign is tested first because -1 would become
        // a huge number in the cast. The value has no influence on the position.
        if (r >= 0 && static_cast<std::size_t>(r) <= w + 1)
            insertions.emplace_back(i, std::move(out));
    }
    if (insertions.empty())
        return 0;
    // The new token always follows the first token of its window.
    std::vector<token> old = lexer.take_tokens();
    std::vector<token> rebuilt;
    rebuilt.reserve(n + insertions.size());
    auto next = insertions.begin();
    for (std::size_t i = 0; i < n; ++i) {
        rebuilt.push_back(std::move(old[i]));
        // The insertions were collected in rising order with at most one per index, so a single
        // iterator keeps step. With tokens a b c and one accepted at index 0, the result is a,
        // new, b, c.
        if (next != insertions.end() && next->first == i)
            rebuilt.push_back(std::move((next++)->second));
    }
    lexer.replace_tokens(std::move(rebuilt));
    return insertions.size();
}

bool token_joiner::join_pair(const token&, const token&, token&) { return false; }
bool token_joiner::join_triple(const token&, const token&, const token&, token&) { return false; }

bool token_joiner::join_at(const std::vector<token>& tokens, std::size_t i, token& out)
{
    // Only strides 2 and 3 get past the check in run_pass, so the other case is always a triple.
    return stride_ == 2 ? join_pair(tokens[i], tokens[i + 1], out)
                        : join_triple(tokens[i], tokens[i + 1], tokens[i + 2], out);
}

std::size_t token_joiner::run_pass(tokenizer& lexer)
{
    const std::size_t n = lexer.size(), w = stride_;
    if ((w != 2 && w != 3) || n < w)
        return 0;
    // Compacted in place: a window is read before anything is written at or
    // below its first index.
    std::vector<token> tokens = lexer.take_tokens();
    // i reads and kept writes, and kept never overtakes i. For a b c d e with stride 2 and a join
    // of b and c, the list becomes a, bc, d, e: kept ends at 4 and the fifth slot is erased.
    std::size_t joins = 0, i = 0, kept = 0;
    while (i + w <= n) {
        token out;
        if (join_at(tokens, i, out)) {
            tokens[kept++] = std::move(out);
            ++joins;
            i += w;
        } else {
            if (kept != i)
                tokens[kept] = std::move(tokens[i]);
            ++kept;
            ++i;
        }
    }
    // Fewer than w tokens are left, too few for a window, but they must still move down to close
    // the gap left by the joins.
    for (; i < n; ++i, ++kept)
        if (kept != i)
            tokens[kept] = std::move(tokens[i]);
    tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(kept), tokens.end());
    lexer.replace_tokens(std::move(tokens));
    return joins;
}

std::size_t token_modifier::run_pass(tokenizer& lexer)
{
    std::vector<token> tokens = lexer.take_tokens();
    std::size_t changed = 0;
    for (token& t : tokens)
        if (modify_token(t))
            ++changed;
    lexer.replace_tokens(std::move(tokens));
    return changed;
}

// The defaults fail, so a scanner that does not override the method for its stride stops at its
// first window.
bool token_scanner::scan_1(const token&) { return false; }
bool token_scanner::scan_2(const token&, const token&) { return false; }
bool token_scanner::scan_3(const token&, const token&, const token&) { return false; }
bool token_scanner::scan_4(const token&, const token&, const token&, const token&) { return false; }

std::size_t token_scanner::run_pass(tokenizer& lexer)
{
    const std::size_t n = lexer.size(), w = stride_;
    if (w == 0 || n < w)
        return 0;
    // No scan method takes more than four tokens, so the windows are counted as passed without
    // being looked at.
    if (w > 4)
        return n - w + 1;
    for (std::size_t i = 0; i + w <= n; ++i) {
        bool ok = false;
        switch (w) {
        case 1: ok = scan_1(lexer[i]); break;
        case 2: ok = scan_2(lexer[i], lexer[i + 1]); break;
        case 3: ok = scan_3(lexer[i], lexer[i + 1], lexer[i + 2]); break;
        default: ok = scan_4(lexer[i], lexer[i + 1], lexer[i + 2], lexer[i + 3]); break;
        }
        if (!ok)
            return i;
    }
    // With 5 tokens and stride 2 there are 4 windows: 4 means that all passed, while 3 means that
    // the last one failed.
    return n - w + 1;
}

} // namespace ormeca::details
