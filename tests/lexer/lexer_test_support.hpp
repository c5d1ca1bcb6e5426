#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "ormeca/lexer/helpers.hpp"
#include "ormeca/lexer/scanners.hpp"
#include "ormeca/lexer/token.hpp"
#include "ormeca/lexer/tokenizer.hpp"

namespace ormeca::details {

// So that failed comparisons print the token.
inline std::ostream& operator<<(std::ostream& os, const token& t)
{
    return os << "{kind " << static_cast<int>(t.kind) << ", \"" << t.text << "\", "
              << (t.position == no_position ? std::string("no position") : std::to_string(t.position)) << "}";
}

inline bool operator==(const token& a, const token& b)
{
    return a.kind == b.kind && a.text == b.text && a.position == b.position;
}

namespace testing {

// The texts of the list joined by blanks, as the rewriting rows read.
inline std::string texts_of(const tokenizer& lexer)
{
    std::string out;
    for (const token& t : lexer.tokens()) {
        if (!out.empty())
            out += ' ';
        out += t.text;
    }
    return out;
}

// Every helper the parser registers, run in the parser's order: inserters,
// joiners, modifiers, then the scanners up to the first that fails.
struct helper_chain {
    helper_chain()
    {
        inserter.ignore_reserved_words();
        replacer.add_replacement("true", "1", token_kind::number);
        replacer.add_replacement("false", "0", token_kind::number);
    }

    // False when the text has a lexer error; the passes then do not run.
    bool run(const std::string& text)
    {
        failed = nullptr;
        // The parser empties the validators' findings once it has reported them.
        pairs.clear_errors();
        triples.clear_errors();
        if (!lexer.scan(text))
            return false;
        for (helper_interface* h : rewriters) {
            h->clear_state();
            h->run_pass(lexer);
        }
        for (helper_interface* h : scanners) {
            h->clear_state();
            h->run_pass(lexer);
            if (!h->passed()) {
                failed = h;
                break;
            }
        }
        return true;
    }

    tokenizer lexer;
    commutative_inserter inserter;
    operator_joiner pair_joiner{2};
    operator_joiner triple_joiner{3};
    symbol_replacer replacer;
    numeric_checker numbers;
    bracket_checker brackets;
    sequence_validator pairs;
    sequence_validator_3tokens triples;
    helper_interface* failed = nullptr;

    std::vector<helper_interface*> rewriters{&inserter, &pair_joiner, &triple_joiner, &replacer};
    std::vector<helper_interface*> scanners{&numbers, &brackets, &pairs, &triples};
};

} // namespace testing
} // namespace ormeca::details
