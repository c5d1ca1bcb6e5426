#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The nodes made and freed on this thread while a compile runs. The parse
// frees what each level holds on its error paths; an exception (an
// embedder's hook, memory that ran out) skips them. What they would have
// freed is what was made and not freed since, and the compile frees exactly
// that before it lets the exception go on.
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
            ledger->record_making(reinterpret_cast<std::uintptr_t>(node));
    }
    static void note_freed(const void* node) noexcept
    {
        for (node_ledger* ledger = ledger_state::active; ledger; ledger = ledger->outer_)
            ledger->record_free(reinterpret_cast<std::uintptr_t>(node));
    }

    // A tree whose deletion found no memory for its walk: the compile in
    // progress frees what it left before it ends.
    static void note_unfreed_tree() noexcept
    {
        if (node_ledger* ledger = ledger_state::active)
            ledger->unfreed_tree_ = true;
    }
    bool tree_left_unfreed() const { return unfreed_tree_; }

    // After an exception: frees, oldest first (children before the parents
    // built over them, as a tree is freed), every node made and not freed
    // since the last clear, except the nodes kept. Nothing when a free went
    // unrecorded: a leak is safer than a second free.
    void free_unreleased(const std::vector<const void*>& kept, void (*free_node)(const void*)) noexcept;
    void clear() noexcept;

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
    // Room is kept for the free of every node made: a free, which may come
    // while an exception unwinds, then never needs memory.
    void record_making(std::uintptr_t node)
    {
        if (events_.capacity() < 2 * (made_ + 1))
            events_.reserve(2 * events_.capacity() > 2 * (made_ + 1) ? 2 * events_.capacity() : 2 * (made_ + 1));
        events_.push_back(node);
        ++made_;
    }
    void record_free(std::uintptr_t node) noexcept;

    // Node addresses, the low bit set for a free (a node is pointer-aligned).
    std::vector<std::uintptr_t> events_;
    std::size_t made_ = 0;
    // The nodes still to free, while free_unreleased runs.
    struct live_nodes;
    live_nodes* live_ = nullptr;
    node_ledger* outer_ = nullptr;
    int paused_ = 0;
    bool complete_ = true;
    bool unfreed_tree_ = false;
};

// expression_node's allocation functions. Out of line, so that no compiler
// pairs the global operator delete inside one with the class's operator new.
void* allocate_node_block(std::size_t size);
void free_node_block(void* block) noexcept;

} // namespace ormeca::details
