/*
 * Splits text into tokens and hands them out one at a time. tokenizer::scan repeats
 * scan_next_token, which picks a scanner by the first character; that scanner appends at most one
 * token and moves pos_ past what it consumed. The first error token ends the scan and stays last
 * in the list, where it can be reported. token_cursor reads the finished list and serves tokens
 * inserted later from supplied_ before going on, so load_text has to succeed before its other
 * methods give meaningful tokens.
 */
#include "ormeca/lexer/tokenizer.hpp"

#include "ormeca/lexer/text_compare.hpp"

namespace ormeca::details {

namespace {

// Plain ASCII classes: no locale is ever set, and bytes from 0x80 up are
// neither letters nor printable.
bool is_whitespace(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 8 && u <= 13) || u == ' ';
}

bool is_letter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_symbol_char(char c) { return is_letter(c) || is_digit(c) || c == '_'; }

bool is_hex_digit(char c) { return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The argument must have passed is_hex_digit; any character that is neither a digit nor a to f is
// treated as an upper-case letter.
unsigned hex_value(char c)
{
    if (is_digit(c))
        return static_cast<unsigned>(c - '0');
    if (c >= 'a' && c <= 'f')
        return static_cast<unsigned>(c - 'a' + 10);
    return static_cast<unsigned>(c - 'A' + 10);
}

// What a string may hold: the printable characters (space included) and the
// bytes 8 to 13.
bool is_string_char(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return (u >= 0x20 && u <= 0x7E) || (u >= 8 && u <= 13);
}

char escaped_char(char c)
{
    switch (c) {
    case '0': return '\0';
    case 'a': return '\a';
    case 'b': return '\b';
    case 'f': return '\f';
    case 'n': return '\n';
    case 'r': return '\r';
    case 't': return '\t';
    case 'v': return '\v';
    // Any other character stands for itself, which is how «\'» gives a quote and «\\» a backslash.
    default: return c;
    }
}

struct operator_pair {
    char first;
    char second;
    token_kind kind;
};

// Tried in this order; the first match wins.
constexpr operator_pair operator_pairs[] = {
    {'<', '=', token_kind::less_equal},      {'>', '=', token_kind::greater_equal},
    {'<', '>', token_kind::not_equal},       {'!', '=', token_kind::not_equal},
    {'=', '=', token_kind::equal},           {':', '=', token_kind::assign},
    {'<', '<', token_kind::shift_left},      {'>', '>', token_kind::shift_right},
    {'+', '=', token_kind::add_assign},      {'-', '=', token_kind::subtract_assign},
    {'*', '=', token_kind::multiply_assign}, {'/', '=', token_kind::divide_assign},
    {'%', '=', token_kind::modulo_assign},
};

} // namespace

// The dot is missing on purpose: it may start a number («.5»), so scan_next_token decides about it
// separately.
bool tokenizer::is_operator_char(char c)
{
    switch (c) {
    case '!': case '%': case '&': case '(': case ')': case '*': case '+': case ',':
    case '-': case '/': case ':': case ';': case '<': case '=': case '>': case '?':
    case '[': case ']': case '^': case '{': case '|': case '}':
        return true;
    default:
        return false;
    }
}

bool tokenizer::unescape_string(std::string& text)
{
    // Copies towards the front; on a trailing lone backslash the text is
    // left half rewritten, which is why the scanner works on a copy.
    const std::size_t n = text.size();
    // out never overtakes in, so the text can be rewritten in place; removed counts the characters
    // dropped so far.
    std::size_t in = 0, out = 0, removed = 0;
    while (in < n) {
        if (text[in] != '\\') {
            text[out++] = text[in++];
            continue;
        }
        // A backslash at the very end has nothing to escape.
        if (in + 1 == n)
            return false;
        const char c = text[in + 1];
        // The bound makes sure that all five characters of «\0xHH» exist. «\0x41» becomes «A»:
        // five characters read, one written, four removed.
        if (c == '0' && in + 4 < n && (text[in + 2] == 'x' || text[in + 2] == 'X') &&
            is_hex_digit(text[in + 3]) && is_hex_digit(text[in + 4])) {
            text[out++] = static_cast<char>((hex_value(text[in + 3]) << 4) | hex_value(text[in + 4]));
            in += 5;
            removed += 4;
            continue;
        }
        text[out++] = escaped_char(c);
        in += 2;
        removed += 1;
    }
    // Text without any escape also ends here with false, so the method is meant for text known to
    // hold a backslash.
    if (removed == 0 || removed > n)
        return false;
    text.resize(n - removed);
    return true;
}

bool tokenizer::scan(std::string_view text)
{
    text_ = text;
    pos_ = 0;
    // Placed just past the last character, so a message about a premature end has a position to
    // show.
    end_token_ = token{token_kind::end, std::string(), text.size()};
    tokens_.clear();
    read_position = 0;
    while (pos_ < text_.size()) {
        scan_next_token();
        // White space and comments append nothing; the last token is then an earlier one, already
        // found to be no error. This test also ends the loop when a scanner reports an error
        // without moving pos_.
        if (!tokens_.empty() && is_error_kind(tokens_.back().kind))
            return false;
    }
    return true;
}

void tokenizer::append(token_kind kind, std::size_t from, std::size_t to)
{
    // Copies the characters, so a token does not depend on the scanned text staying alive.
    tokens_.push_back(token{kind, std::string(text_.substr(from, to - from)), from});
}

void tokenizer::append(token_kind kind, std::string text, std::size_t position)
{
    tokens_.push_back(token{kind, std::move(text), position});
}

void tokenizer::scan_next_token()
{
    const char c = text_[pos_];
    if (is_whitespace(c)) {
        while (pos_ < text_.size() && is_whitespace(text_[pos_]))
            ++pos_;
    } else if (c == '#' || (c == '/' && remaining() > 1 && (at(1) == '/' || at(1) == '*'))) {
        // Tested before the operators because "/" is an operator character too; otherwise «//»
        // would come out as two slashes.
        skip_comment();
    } else if (is_operator_char(c)) {
        scan_operator();
    } else if (is_letter(c)) {
        scan_symbol();
    } else if (c == '.') {
        if (remaining() > 1 && is_digit(at(1)))
            scan_number();
        else
            scan_operator();
    } else if (is_digit(c)) {
        scan_number();
    } else if (c == '~') {
        // The tilde becomes a one-character name, as "&" and "|" do in scan_operator.
        append(token_kind::symbol, pos_, pos_ + 1);
        ++pos_;
    } else if (c == '\'') {
        scan_string();
    } else if (c == '$') {
        scan_special_function();
    } else {
        // The offending character and the one after it, to show the context.
        append(token_kind::error, pos_, pos_ + (remaining() > 1 ? 2 : 1));
        ++pos_;
    }
}

void tokenizer::skip_comment()
{
    if (text_[pos_] == '#' || at(1) == '/') {
        const std::size_t newline = text_.find('\n', pos_);
        // The line break goes with the comment. A comment on the last line may lack one and then
        // runs to the end of the text.
        pos_ = newline == std::string_view::npos ? text_.size() : newline + 1;
        return;
    }
    // The closing "*/" is looked for after the opening "/*", so "/*/" is
    // still open.
    const std::size_t close = text_.find("*/", pos_ + 2);
    if (close == std::string_view::npos) {
        append(token_kind::error, "/*", pos_);
        pos_ = text_.size();
        return;
    }
    pos_ = close + 2;
}

void tokenizer::scan_operator()
{
    const char c = at(0);
    // The longest operator has to be tried first: the pair table would split «<=>» into "<=" and
    // ">".
    if (remaining() >= 3 && c == '<' && at(1) == '=' && at(2) == '>') {
        append(token_kind::swap, pos_, pos_ + 3);
        pos_ += 3;
        return;
    }
    if (remaining() >= 2) {
        const char d = at(1);
        for (const operator_pair& p : operator_pairs) {
            if (p.first == c && p.second == d) {
                append(p.kind, pos_, pos_ + 2);
                pos_ += 2;
                return;
            }
        }
    }
    // One-character kinds equal their character code, so the cast is enough except for "&", "|"
    // and ";", which have no kind of that value and are mapped below.
    token_kind kind = static_cast<token_kind>(c);
    if (c == '&' || c == '|')
        kind = token_kind::symbol;
    else if (c == ';')
        kind = token_kind::end;
    append(kind, pos_, pos_ + 1);
    ++pos_;
}

void tokenizer::scan_symbol()
{
    // The caller has already checked that the first character is a letter, so a name cannot start
    // with a digit or an underscore.
    const std::size_t start = pos_++;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (is_symbol_char(c)) {
            ++pos_;
        } else if (c == '.' && (pos_ + 1 == text_.size() || is_symbol_char(text_[pos_ + 1]))) {
            // A dot joins names («a.b»); a trailing one stays part of the name.
            ++pos_;
        } else {
            // A dot before anything else ends the name: in «a.+b» the symbol is «a», and the dot
            // is scanned next as an operator.
            break;
        }
    }
    append(token_kind::symbol, start, pos_);
}

void tokenizer::scan_number()
{
    const std::size_t start = pos_;
    // What has been seen so far: the decimal point, the exponent letter, its sign, and a digit
    // after it.
    bool point = false, exponent = false, exponent_sign = false, exponent_digit = false;
    while (pos_ < text_.size()) {
        const char c = text_[pos_];
        if (c == '.') {
            if (point) {
                // «1..2» shows «1», not «1.»: a doubled point is one fault.
                const std::size_t stop = text_[pos_ - 1] == '.' ? pos_ - 1 : pos_;
                append(token_kind::number_error, start, stop);
                return;
            }
            point = true;
            ++pos_;
        } else if (c == 'e' || c == 'E') {
            const char next = at(1);
            // The letter must lead straight to a sign or a digit, so «2exp» is an error with the
            // text «2». A second exponent is not noticed here: «1e5e5» becomes one number token,
            // which numeric_checker refuses.
            if (remaining() == 1 || !(next == '+' || next == '-' || is_digit(next))) {
                append(token_kind::number_error, start, pos_);
                return;
            }
            exponent = true;
            ++pos_;
        } else if ((c == '+' || c == '-') && exponent && !exponent_digit) {
            // Two signs before the first exponent digit are an error: «1e+-5» is reported as
            // «1e+».
            if (exponent_sign) {
                append(token_kind::number_error, start, pos_);
                return;
            }
            exponent_sign = true;
            ++pos_;
        } else if (is_digit(c)) {
            // From here on a sign no longer belongs to the number, so «1e5+2» gives «1e5», "+" and
            // «2».
            if (exponent)
                exponent_digit = true;
            ++pos_;
        } else {
            break;
        }
    }
    append(token_kind::number, start, pos_);
}

void tokenizer::scan_special_function()
{
    // A call of a special function needs at least «$fNN(a,b,c)», 11 characters.
    if (remaining() < 11) {
        append(token_kind::special_function_error, pos_, text_.size());
        pos_ = text_.size();
        return;
    }
    // The length test above guarantees that these three characters exist. Just the four characters
    // of «$f01» are taken; the bracket and the arguments are scanned as ordinary tokens.
    const bool valid = (at(1) == 'f' || at(1) == 'F') && is_digit(at(2)) && is_digit(at(3));
    append(valid ? token_kind::symbol : token_kind::special_function_error, pos_, pos_ + 4);
    pos_ += 4;
}

void tokenizer::scan_string()
{
    // A quote as the last character opens a string that can hold nothing, so the error token shows
    // the quote itself.
    if (remaining() == 1) {
        append(token_kind::string_error, "'", pos_);
        pos_ = text_.size();
        return;
    }
    // Tokens made below start after the opening quote and hold no quotes: for «'ab'» at 0 the text
    // is «ab» and the position 1.
    const std::size_t begin = pos_ + 1;
    bool in_escape = false, escaped = false;
    std::size_t p = begin;
    while (p < text_.size()) {
        const char c = text_[p];
        if (!is_string_char(c)) {
            // The error text stops before the forbidden character.
            append(token_kind::string_error, begin, p);
            pos_ = p;
            return;
        }
        if (in_escape) {
            in_escape = false;
            // Near the end of the text a «\0» is a plain NUL; elsewhere it
            // must start a hexadecimal escape «\0xHH».
            if (c == '0' && text_.size() - p >= 4) {
                const char x = text_[p + 1];
                if ((x == 'x' || x == 'X') && is_hex_digit(text_[p + 2]) && is_hex_digit(text_[p + 3])) {
                    // p stands on the "0", the backslash being already passed, so four steps skip
                    // «0xHH».
                    p += 4;
                    continue;
                }
                append(token_kind::string_error, begin, p);
                pos_ = p;
                return;
            }
            // Whatever follows a backslash is skipped unseen, so «\'» does not end the string.
            ++p;
        } else if (c == '\\') {
            // escaped remembers that unescaping is needed; unescape_string would return false for
            // a string without escapes.
            in_escape = escaped = true;
            ++p;
        } else if (c == '\'') {
            std::string content(text_.substr(begin, p - begin));
            if (escaped) {
                // Unescapes a copy, so that on failure the error token can still quote the string
                // as written.
                std::string unescaped = content;
                if (unescape_string(unescaped))
                    append(token_kind::string, std::move(unescaped), begin);
                else
                    append(token_kind::string_error, std::move(content), begin);
            } else {
                append(token_kind::string, std::move(content), begin);
            }
            pos_ = p + 1;
            return;
        } else {
            ++p;
        }
    }
    // No closing quote was found, so the whole rest of the text becomes the error token.
    append(token_kind::string_error, begin, text_.size());
    pos_ = text_.size();
}

// On failure the cursor keeps its old current token. On success the first token is current, or the
// end token when the text holds none.
bool token_cursor::load_text(std::string_view text)
{
    if (!lexer_.scan(text))
        return false;
    rewind();
    advance_token();
    return true;
}

// Leaves current_ as it is, so advance_token has to follow before the first token can be read.
// Tokens inserted earlier are dropped.
void token_cursor::rewind()
{
    lexer_.read_position = 0;
    supplied_.clear();
    supplied_taken_ = 0;
}

// Inserted tokens come first, the latest one before the others, and do not move the read position.
// Past the last token every further call gives the end token again, so reading too far does no
// harm.
void token_cursor::advance_token()
{
    if (!supplied_.empty()) {
        current_ = std::move(supplied_.back());
        supplied_.pop_back();
        ++supplied_taken_;
    } else if (lexer_.read_position < lexer_.size())
        current_ = lexer_[lexer_.read_position++];
    else
        current_ = lexer_.end_token();
}

// On a mismatch nothing is consumed, so a caller can try several kinds in turn. With advance equal
// to 1 a match also consumes the token; any other value just looks.
bool token_cursor::token_matches_kind(token_kind kind, int advance)
{
    if (current_.kind != kind)
        return false;
    if (advance == 1)
        advance_token();
    return true;
}

// Compares the text without regard to case, so «AND» matches «and»; consuming works as in
// token_matches_kind.
bool token_cursor::token_matches(token_kind kind, std::string_view text, int advance)
{
    if (current_.kind != kind || !iequal(current_.text, text))
        return false;
    if (advance == 1)
        advance_token();
    return true;
}

// The current token does not change: the new one comes out at the next advance_token. With ")"
// current and «x» next, inserting star makes the following tokens "*" and then «x». At the last
// token nothing is inserted.
void token_cursor::insert_token_before_current(token_kind kind)
{
    if (at_last_token())
        return;
    // The inserted token stands where the following one starts but carries
    // its own text, so diagnostics about it quote "*" and not a neighbour.
    const std::size_t position = peek_next_token().position;
    supplied_.push_back(token{kind, token_kind_text(kind), position});
}

} // namespace ormeca::details
