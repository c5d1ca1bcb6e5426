#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "ormeca/lexer/helper_interface.hpp"
#include "ormeca/lexer/scanners.hpp"
#include "ormeca/lexer/token.hpp"

// Every lexer helper the parser registers: the rewriters here, the
// scanners in scanners.hpp.
namespace ormeca::details {

// Makes implied multiplication explicit: «2x» reads as «2*x».
class commutative_inserter final : public token_inserter {
public:
    commutative_inserter() : token_inserter(2) {}

    using token_inserter::propose_insertion;
    int propose_insertion(const token& t0, const token& t1, token& out) override;

    // Names next to which no "*" is implied, matched without regard to
    // case. False when the name is already there.
    bool ignore_symbol(std::string_view name);
    // The reserved words of the language, in table order.
    void ignore_reserved_words();
    bool is_ignored(std::string_view name) const;
    void clear_ignore_set() { ignore_set_.clear(); }

private:
    // Sorted without regard to case; a few dozen short names, so a flat
    // vector is cheaper to build than a tree.
    std::vector<std::string> ignore_set_;
};

// Merges operators the text splits with blanks («x : = 1»), folds sign pairs
// («a - - b» is «a + b») and makes the «[*]» keyword one symbol.
class operator_joiner final : public token_joiner {
public:
    explicit operator_joiner(std::size_t stride) : token_joiner(stride) {}

    bool join_pair(const token& t0, const token& t1, token& out) override;
    bool join_triple(const token& t0, const token& t1, const token& t2, token& out) override;
};

// Replaces whole symbols by other tokens ("true" by the number 1).
class symbol_replacer final : public token_modifier {
public:
    bool modify_token(token& t) override;

    // False, keeping the existing entry, when the symbol (in any case) is
    // already mapped.
    bool add_replacement(std::string_view symbol, std::string_view text, token_kind kind);
    // Empties the replacement map.
    void clear() { replacement_map_.clear(); }

private:
    struct replacement {
        std::string symbol;
        std::string text;
        token_kind kind;
    };
    // Sorted by symbol without regard to case; it holds two entries.
    std::vector<replacement> replacement_map_;
};

} // namespace ormeca::details
