/*
 * Splits a parameter-sequence text into patterns, validates them, and later compares the kind
 * letters of a call with them. The constructor does the first part and leaves its outcome in
 * valid_ and sequences_; at the first bad or repeated piece it stops, keeping the patterns
 * accepted before. check_call_signature then tries the stored patterns in order and reports a
 * single error if none fits. Both parts report through the owning parser.
 */
#include "ormeca/parser/parameter_sequence_checker.hpp"

#include <cctype>

#include "ormeca/nodes/strings/string_interfaces.hpp"
#include "ormeca/nodes/vectors/vector_storage.hpp"
#include "ormeca/parser/parser.hpp"

namespace ormeca::details {

namespace {

// std::toupper takes an int that must fit unsigned char or be EOF, so a negative char is converted
// first.
char upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

} // namespace

char kind_letter(const expression_node<numeric::real>* node)
{
    if (is_vector_valued_node(node))
        return 'V';
    return is_string_node(node) ? 'S' : 'T';
}

parameter_sequence_checker::parameter_sequence_checker(parser<numeric::real>& owner, const std::string& function_name,
                                                       const std::string& text, int default_return_kind)
    : parser_(owner), function_name_(function_name), default_return_kind_(default_return_kind)
{
    parse_prototypes(text);
}

void parameter_sequence_checker::record(const std::string& diagnostic, const std::string& site)
{
    parser_.record_error(em_syntax, parser_.current_token(), diagnostic, site);
}

bool parameter_sequence_checker::any_pattern_contains(char c) const
{
    for (const sequence_entry& s : sequences_)
        if (s.pattern.find(c) != std::string::npos)
            return true;
    return false;
}

// «TS|TST|TV» gives three pieces. An empty piece between two separators is kept, while «T|» gives
// just «T».
std::vector<std::string> parameter_sequence_checker::split_prototypes(const std::string& text, char separator)
{
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            pieces.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    if (start < text.size())
        pieces.push_back(text.substr(start));
    return pieces;
}

void parameter_sequence_checker::parse_prototypes(const std::string& text)
{
    // No text means no sequences: valid_ stays true and check_call_signature then accepts any
    // letters.
    if (text.empty())
        return;
    const std::vector<std::string> pieces = split_prototypes(text, '|');
    for (std::size_t m = 0; m < pieces.size(); ++m) {
        sequence_entry entry;
        if (!check_prototype(pieces[m], entry)) {
            valid_ = false;
            record("ERR132 - Invalid parameter sequence of '" + pieces[m] + "' for function: " + function_name_,
                   ORMECA_SITE);
            return;
        }
        // Every accepted piece before this one is a sequence, so their
        // indexes are the sequences' own.
        for (std::size_t earlier = 0; earlier < m; ++earlier) {
            if (pieces[earlier] == pieces[m]) {
                valid_ = false;
                record("ERR133 - Function '" + function_name_ + "' has a parameter sequence conflict between " +
                           "pseq_idx[" + int_to_text(static_cast<int>(earlier)) + "] and" + "pseq_idx[" +
                           int_to_text(static_cast<int>(m)) + "] " + "param seq: " + pieces[m],
                       ORMECA_SITE);
                return;
            }
        }
        sequences_.push_back(entry);
    }
}

// With the default kind ' ', «T:TV» is stored as pattern «TV» with return kind 'T'; with another
// default, a prefix makes the piece invalid. A bare «T:» is too short to count as prefixed and
// fails on its ':'. «?*» and «**» are refused because '*' needs a definite letter before it to
// repeat.
bool parameter_sequence_checker::check_prototype(std::string piece, sequence_entry& entry) const
{
    entry.return_kind = default_return_kind_;
    if (piece.size() > 2 && piece[1] == ':') {
        if (default_return_kind_ != ' ' || (piece[0] != 'T' && piece[0] != 'S'))
            return false;
        entry.return_kind = piece[0];
        piece.erase(0, 2);
    }
    if (piece.find("?*") != std::string::npos || piece.find("**") != std::string::npos)
        return false;
    if (piece != "Z" && piece.find_first_not_of("STV*?|") != std::string::npos)
        return false;
    entry.pattern = piece;
    return true;
}

bool parameter_sequence_checker::match_prototype(const std::string& pattern, const std::string& letters,
                                                 std::size_t& position, char& letter)
{
    if (letters.empty())
        return pattern == "Z";
    // Keeps the later pattern[p - 1] in range: with '*' barred from the front, p is at least 1
    // there.
    if (!pattern.empty() && pattern[0] == '*')
        return false;
    std::size_t p = 0;
    std::size_t l = 0;
    while (p < pattern.size() && l < letters.size()) {
        const char wanted = upper(pattern[p]);
        if (wanted == '?') {
            ++l;
        } else if (wanted == '*') {
            const char repeated = upper(pattern[p - 1]);
            if (repeated == '*') {
                position = l;
                letter = '*';
                return false;
            }
            // The letter before '*' has matched once already, so «T*» needs one T or more. The run
            // is taken whole and not given back: «T*T» fails on «TTT», as its last T finds no
            // letter left.
            while (l < letters.size() && upper(letters[l]) == repeated)
                ++l;
        } else if (wanted == upper(letters[l])) {
            ++l;
        } else {
            position = l;
            letter = pattern[p];
            return false;
        }
        ++p;
    }
    if (l < letters.size())
        return false;
    // With the letters used up, only a final '*' may be left: a function
    // trusting its prototype must find every other letter it names.
    return p == pattern.size() || (pattern[p] == '*' && p + 1 == pattern.size());
}

bool parameter_sequence_checker::check_call_signature(const std::string& letters, std::size_t& index)
{
    if (sequences_.empty())
        return true;
    std::size_t best = 0;
    std::size_t best_position = 0;
    for (std::size_t i = 0; i < sequences_.size(); ++i) {
        std::size_t position = 0;
        char letter = 0;
        if (match_prototype(sequences_[i].pattern, letters, position, letter)) {
            index = i;
            return true;
        }
        // Keeps the pattern that got furthest before a mismatch. For «VV|TTS» and a call «TTT» the
        // walks stop at 0 and 2, so «TTS» is named as the best match. A failure by length leaves
        // position at 0 and so doesn't displace an earlier choice.
        if (i == 0 || position > best_position) {
            best = i;
            best_position = position;
        }
    }
    const std::string& pattern = sequences_[best].pattern;
    if (sequences_.size() == 1)
        record("ERR130 - Failed parameter type check for function '" + function_name_ + "', Expected '" + pattern +
                   "' call set: '" + letters + "'",
               ORMECA_SITE);
    else
        record("ERR131 - Failed parameter type check for function '" + function_name_ + "', Best match: '" + pattern +
                   "' call set: '" + letters + "'",
               ORMECA_SITE);
    return false;
}

} // namespace ormeca::details
