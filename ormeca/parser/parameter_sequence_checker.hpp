#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "ormeca/nodes/expression_node.hpp"

namespace ormeca {

template <typename T>
class parser;

namespace details {

// How a call's argument, or a returned value, is written in a kind string:
// 'V' vector-valued, 'S' string-valued, 'T' any other (a scalar).
char kind_letter(const expression_node<numeric::real>* node);

// Checks one call of a generic function against its parameter-sequence text
// ("TS|TST|TV"): the text is split and validated at construction (ERR132,
// ERR133), the call's kind letters (T scalar, V vector, S string) are matched
// afterwards (ERR130, ERR131). Errors go to the parser, at its current token.
class parameter_sequence_checker {
public:
    struct sequence_entry {
        // 'T' or 'S' from a "T:" or "S:" prefix, else the checker's default.
        int return_kind = 0;
        std::string pattern;
    };

    // default_return_kind: 'S' for generic and string calls, ' ' for
    // overloaded ones, whose sequences alone may carry a prefix.
    parameter_sequence_checker(parser<numeric::real>& owner, const std::string& function_name,
                               const std::string& text, int default_return_kind);

    bool valid() const { return valid_; }
    const std::vector<sequence_entry>& sequences() const { return sequences_; }
    bool any_pattern_contains(char c) const;

    // True when some sequence accepts the letters, index then the first such
    // sequence; without sequences every call passes and index stays.
    bool check_call_signature(const std::string& letters, std::size_t& index);

    // The pieces between separators; a last empty piece is dropped.
    static std::vector<std::string> split_prototypes(const std::string& text, char separator);
    // '?' is any one letter, '*' repeats the letter before it (greedily), "Z"
    // alone is the call without arguments. On a mismatch position and letter
    // tell where the walk stopped.
    static bool match_prototype(const std::string& pattern, const std::string& letters, std::size_t& position,
                                char& letter);

private:
    void parse_prototypes(const std::string& text);
    bool check_prototype(std::string piece, sequence_entry& entry) const;
    void record(const std::string& diagnostic, const std::string& site);

    bool valid_ = true;
    parser<numeric::real>& parser_;
    std::string function_name_;
    int default_return_kind_;
    std::vector<sequence_entry> sequences_;
};

} // namespace details
} // namespace ormeca
