#pragma once

#include <cstddef>

#include "ormeca/lexer/token.hpp"
#include "ormeca/lexer/tokenizer.hpp"

namespace ormeca::details {

// The passes the parser runs over the token list between scanning and
// parsing: inserters, joiners, modifiers, then the read-only scanners.
class helper_interface {
public:
    virtual void prepare() {}
    // Forgets what an earlier pass found.
    virtual void clear_state() {}
    // Whether the last pass found nothing wrong.
    virtual bool passed() { return true; }
    virtual std::size_t run_pass(tokenizer& lexer) = 0;
    virtual ~helper_interface() = default;
};

// Proposes a token to put after the first token of each window of `stride`
// tokens; a result from 0 to stride + 1 accepts the proposal.
class token_inserter : public helper_interface {
public:
    explicit token_inserter(std::size_t stride) : stride_(stride) {}

    virtual int propose_insertion(const token& t0, token& out);
    virtual int propose_insertion(const token& t0, const token& t1, token& out);
    virtual int propose_insertion(const token& t0, const token& t1, const token& t2, token& out);
    virtual int propose_insertion(const token& t0, const token& t1, const token& t2, const token& t3, token& out);
    virtual int propose_insertion(const token& t0, const token& t1, const token& t2, const token& t3,
                                  const token& t4, token& out);

    // The number of tokens inserted.
    std::size_t run_pass(tokenizer& lexer) override;
    std::size_t stride() const { return stride_; }

private:
    int propose_at(const tokenizer& lexer, std::size_t i, token& out);

    std::size_t stride_;
};

// Merges pairs (stride 2) or triples (stride 3) of neighbouring tokens. A
// merged token is not looked at again in the same pass.
class token_joiner : public helper_interface {
public:
    explicit token_joiner(std::size_t stride) : stride_(stride) {}

    virtual bool join_pair(const token& t0, const token& t1, token& out);
    virtual bool join_triple(const token& t0, const token& t1, const token& t2, token& out);

    // The number of joins made.
    std::size_t run_pass(tokenizer& lexer) override;
    std::size_t stride() const { return stride_; }

private:
    bool join_at(const std::vector<token>& tokens, std::size_t i, token& out);

    std::size_t stride_;
};

// Rewrites tokens one at a time.
class token_modifier : public helper_interface {
public:
    virtual bool modify_token(token& t) = 0;
    // The number of tokens changed.
    std::size_t run_pass(tokenizer& lexer) override;
};

// Checks windows of `stride` tokens (1 to 4) without changing the list; the
// first window that fails ends the pass.
class token_scanner : public helper_interface {
public:
    explicit token_scanner(std::size_t stride) : stride_(stride) {}

    virtual bool scan_1(const token& t0);
    virtual bool scan_2(const token& t0, const token& t1);
    virtual bool scan_3(const token& t0, const token& t1, const token& t2);
    virtual bool scan_4(const token& t0, const token& t1, const token& t2, const token& t3);

    // The index of the failing window, or the number of windows when all pass.
    std::size_t run_pass(tokenizer& lexer) override;
    std::size_t stride() const { return stride_; }

private:
    std::size_t stride_;
};

} // namespace ormeca::details
