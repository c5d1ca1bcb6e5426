#pragma once

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <utility>
#include <vector>

#include "ormeca/lexer/helper_interface.hpp"

namespace ormeca::details {

// Matches (), [] and {}. It stops at the first closing bracket that closes
// nothing open; a bracket left open is found by passed().
class bracket_checker final : public token_scanner {
public:
    bracket_checker() : token_scanner(1) {}

    void clear_state() override;
    // Reports the innermost bracket still open, replacing an earlier
    // finding, so that finding names the bracket the user must close.
    bool passed() override;
    bool scan_1(const token& t) override;

    // Kind none with the expected closing bracket for a bracket left open;
    // otherwise a copy of the closing bracket that matched nothing.
    const token& error_token() const { return error_token_; }

private:
    bool state_ = true;
    std::deque<std::pair<char, std::uint64_t>> open_brackets_;
    token error_token_;
};

// Converts every number token once at the current default precision, so a
// text such as «1e5e5» is refused before parsing.
class numeric_checker final : public token_scanner {
public:
    numeric_checker() : token_scanner(1) {}

    void clear_state() override;
    bool passed() override { return error_list_.empty(); }
    // Always true: every number of the list is checked in one pass.
    bool scan_1(const token& t) override;

    // Indexes into the token list of the numbers that do not convert.
    const std::vector<std::size_t>& error_list() const { return error_list_; }
    void clear_errors() { error_list_.clear(); }

private:
    std::size_t current_index_ = 0;
    std::vector<std::size_t> error_list_;
};

using token_pair = std::pair<token, token>;

// Rejects neighbouring tokens that can never follow each other.
class sequence_validator final : public token_scanner {
public:
    sequence_validator();

    bool passed() override { return error_list_.empty(); }
    // Always true, so every bad pair of the list is collected.
    bool scan_2(const token& t0, const token& t1) override;

    void add_invalid_pair(token_kind first, token_kind second);
    // (first, s) for every kind s that may not follow an operator.
    void add_invalid_pairs(token_kind first);
    bool is_invalid_pair(token_kind first, token_kind second) const;
    std::size_t invalid_pair_count() const { return invalid_pairs_.count(); }

    const std::vector<token_pair>& error_list() const { return error_list_; }
    void clear_errors() { error_list_.clear(); }

private:
    // Every kind in the sets is below 128, so a bit matrix holds them
    // without one allocation per pair.
    static constexpr std::size_t kind_limit = 128;
    std::bitset<kind_limit * kind_limit> invalid_pairs_;
    std::vector<token_pair> error_list_;
};

// Rejects runs of three tokens such as «+ + +» that pass the pair check.
class sequence_validator_3tokens final : public token_scanner {
public:
    sequence_validator_3tokens() : token_scanner(3) {}

    bool passed() override { return error_list_.empty(); }
    // Always true; a finding keeps the first two tokens of the window.
    bool scan_3(const token& t0, const token& t1, const token& t2) override;

    static bool is_invalid_triple(token_kind k0, token_kind k1, token_kind k2);

    const std::vector<token_pair>& error_list() const { return error_list_; }
    void clear_errors() { error_list_.clear(); }

private:
    std::vector<token_pair> error_list_;
};

} // namespace ormeca::details
