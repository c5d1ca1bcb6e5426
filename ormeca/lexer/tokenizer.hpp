#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ormeca/lexer/token.hpp"

namespace ormeca::details {

// Turns one text into its token list in a single pass. Scanning stops at the
// first error token, which ends the list. The lexer helpers read and rebuild
// the list in place between scanning and parsing.
class tokenizer {
public:
    // Scans the whole text; false when the list ends with an error token.
    // The text only needs to live during the call: tokens copy their text.
    bool scan(std::string_view text);

    std::size_t size() const { return tokens_.size(); }
    bool empty() const { return tokens_.empty(); }
    // Past the end of the list this is the end token, so windows that run
    // over the end read a harmless terminator.
    const token& operator[](std::size_t index) const
    {
        return index < tokens_.size() ? tokens_[index] : end_token_;
    }
    const std::vector<token>& tokens() const { return tokens_; }
    void replace_tokens(std::vector<token> tokens) { tokens_ = std::move(tokens); }
    // Moves the list out, leaving it empty, for a pass that rebuilds it.
    std::vector<token> take_tokens() { return std::exchange(tokens_, std::vector<token>()); }

    // Kind end, empty text, positioned at the length of the text.
    const token& end_token() const { return end_token_; }

    // The index of the next token the cursor hands out.
    std::size_t read_position = 0;

    static bool is_operator_char(char c);
    // Rewrites the escapes of a string's content in place; false when the
    // content ends in a lone backslash or holds no escape.
    static bool unescape_string(std::string& text);

private:
    void scan_next_token();
    void skip_comment();
    void scan_operator();
    void scan_symbol();
    void scan_number();
    void scan_special_function();
    void scan_string();

    void append(token_kind kind, std::size_t from, std::size_t to);
    void append(token_kind kind, std::string text, std::size_t position);
    std::size_t remaining() const { return text_.size() - pos_; }
    // The character at offset from the scan position; 0 when outside the
    // text (callers test remaining() when a NUL byte could be meant).
    char at(std::size_t offset) const { return pos_ + offset < text_.size() ? text_[pos_ + offset] : '\0'; }

    std::vector<token> tokens_;
    token end_token_{token_kind::end, std::string(), 0};
    std::string_view text_;
    std::size_t pos_ = 0;
};

// The tokenizer and the one token the parser is looking at.
class token_cursor {
public:
    virtual ~token_cursor() = default;

    // Tokenizes the text and makes the first token current. On a lexer error
    // returns false and leaves the current token as it was.
    bool load_text(std::string_view text);

    // Once the list is used up, or reading may not go on, the end token
    // stays current.
    void advance_token();
    // Back to the start of the list; the next advance makes the first token
    // current (the parser does this after the token passes).
    void rewind();

    const token& current_token() const { return current_; }
    // The token the next advance makes current, without advancing.
    const token& peek_next_token() const
    {
        return supplied_.empty() ? lexer_[lexer_.read_position] : supplied_.back();
    }
    // How many tokens have been made current since the start of the list,
    // supplied ones included; it names a place in the token stream.
    std::size_t tokens_taken() const { return lexer_.read_position + supplied_taken_; }
    // Whether no token follows the current one.
    bool at_last_token() const { return supplied_.empty() && lexer_.read_position >= lexer_.size(); }

    // Both advance on a match only when the flag is exactly 1.
    bool token_matches_kind(token_kind kind, int advance);
    bool token_matches(token_kind kind, std::string_view text, int advance);

    // Puts a token of this kind right after the current one, at the place
    // of the token that follows, so the parser can supply a token the text
    // leaves implied (a "*" before a bracket group).
    void insert_token_before_current(token_kind kind);

    tokenizer& lexer() { return lexer_; }
    const tokenizer& lexer() const { return lexer_; }

private:
    tokenizer lexer_;
    token current_;
    // Tokens the parser supplied, the next one to hand out last. They are
    // kept beside the list rather than inserted into it, so supplying one
    // costs the same wherever the parse stands.
    std::vector<token> supplied_;
    std::size_t supplied_taken_ = 0;
};

} // namespace ormeca::details
