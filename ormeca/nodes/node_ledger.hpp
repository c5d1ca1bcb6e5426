#pragma once

#include <cstddef>
#include <cstdint>

#include "ormeca/nodes/node_address_set.hpp"

// The one owner of the nodes a compile makes on this thread: every node made
// while a compile runs is recorded, and when the compile ends, however it
// ends (a finished tree, an error, an exception from an embedder's hook or
// from memory that ran out), every recorded node that is neither in the
// finished tree nor a local's is freed, once. The parse frees by hand only
// what it replaces on a path that goes on (a folded constant, dropped code);
// a free forgets its node. That clean-up comes when memory may have run out
// for good, so it takes none: its memory is set aside as the nodes are made.
namespace ormeca::details {

class node_ledger;

namespace ledger_state {
// The ledger that records this thread's nodes now; null outside a compile.
inline thread_local node_ledger* active = nullptr;
// The block an expression_node allocation just took: the node constructed
// in it is made on the heap, unlike a node held inside another object.
inline thread_local const void* pending_block = nullptr;
inline thread_local std::size_t pending_size = 0;
} // namespace ledger_state

class node_ledger {
public:
    node_ledger() = default;
    node_ledger(const node_ledger&) = delete;
    node_ledger& operator=(const node_ledger&) = delete;

    // Records the thread's nodes for as long as it lives; a compile within
    // it (another parser's) records into its own ledger, and frees reach both.
    class recording {
    public:
        explicit recording(node_ledger& ledger);
        ~recording();
        recording(const recording&) = delete;
        recording& operator=(const recording&) = delete;

    private:
        node_ledger& ledger_;
    };

    // Nodes an embedder's code makes while it runs inside the compile are
    // its own: they are not recorded.
    class pause {
    public:
        pause() : ledger_(ledger_state::active)
        {
            if (ledger_)
                ++ledger_->paused_;
        }
        ~pause()
        {
            if (ledger_)
                --ledger_->paused_;
        }
        pause(const pause&) = delete;
        pause& operator=(const pause&) = delete;

    private:
        node_ledger* ledger_;
    };

    // Called by every node's construction and destruction.
    static void note_made(const void* node)
    {
        node_ledger* ledger = ledger_state::active;
        if (!ledger || !claims_pending_block(node))
            return;
        if (!ledger->paused_)
            ledger->nodes_.insert(reinterpret_cast<std::uintptr_t>(node));
    }
    static void note_freed(const void* node) noexcept
    {
        for (node_ledger* ledger = ledger_state::active; ledger; ledger = ledger->outer_)
            ledger->nodes_.erase(reinterpret_cast<std::uintptr_t>(node));
    }

    // A node the compile keeps: free_unreleased leaves it.
    void keep(const void* node) noexcept { nodes_.erase(reinterpret_cast<std::uintptr_t>(node)); }
    // The nodes made and neither freed nor kept since the last clear.
    std::size_t recorded() const noexcept { return nodes_.size(); }
    // Every one of them is kept.
    void forget_all() noexcept { nodes_.clear(); }
    // Frees, oldest first (children before the parents built over them, as
    // a tree is freed), every node made and neither freed nor kept since the
    // last clear, then clears.
    void free_unreleased(void (*free_node)(const void*)) noexcept;

private:
    static bool claims_pending_block(const void* node)
    {
        const auto at = reinterpret_cast<std::uintptr_t>(node);
        const auto block = reinterpret_cast<std::uintptr_t>(ledger_state::pending_block);
        if (!block || at < block || at >= block + ledger_state::pending_size)
            return false;
        ledger_state::pending_block = nullptr;
        return true;
    }

    node_address_set nodes_;
    node_ledger* outer_ = nullptr;
    int paused_ = 0;
};

// expression_node's allocation functions. Out of line, so that no compiler
// pairs the global operator delete inside one with the class's operator new.
void* allocate_node_block(std::size_t size);
void free_node_block(void* block) noexcept;

} // namespace ormeca::details
