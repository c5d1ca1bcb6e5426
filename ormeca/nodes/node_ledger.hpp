#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// The nodes made and freed on this thread while a compile runs. The parse
// frees what each level holds on its error paths; an exception (an
// embedder's hook, memory that ran out) skips them. What they would have
// freed is what was made and not freed since, and the compile frees exactly
// that before it lets the exception go on. That clean-up comes when memory
// may have run out for good, so it takes none: the memory it needs is set
// aside as the nodes are made.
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
            ledger->forget(reinterpret_cast<std::uintptr_t>(node));
    }

    // A tree whose deletion found no memory for its walk: the compile in
    // progress frees what it left before it ends.
    static void note_unfreed_tree() noexcept
    {
        if (node_ledger* ledger = ledger_state::active)
            ledger->unfreed_tree_ = true;
    }
    bool tree_left_unfreed() const { return unfreed_tree_; }

    // A node the compile keeps: free_unreleased leaves it.
    void keep(const void* node) noexcept { forget(reinterpret_cast<std::uintptr_t>(node)); }
    // Frees, oldest first (children before the parents built over them, as
    // a tree is freed), every node made and neither freed nor kept since the
    // last clear, then clears.
    void free_unreleased(void (*free_node)(const void*)) noexcept;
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
    void record_making(std::uintptr_t node);
    void forget(std::uintptr_t node) noexcept;

    // An open-addressed table of the nodes alive, at most half full, so
    // that a free finds its node at once and takes no memory. An entry of
    // an earlier round (another compile's) counts as empty, so that a
    // clear touches none.
    struct entry {
        std::uintptr_t node;
        std::uint32_t made;  // the node's place in the order of making
        std::uint32_t round; // the clear it belongs after
    };
    bool in_use(const entry& e) const { return e.round == round_ && e.node != 0; }
    std::size_t home(std::uintptr_t node) const;
    entry* find(std::uintptr_t node);

    std::vector<entry> table_;
    // The sweep's list of nodes, reserved as large as the table can fill.
    std::vector<entry> sweep_;
    std::size_t live_ = 0;
    std::uint32_t made_ = 0;
    std::uint32_t round_ = 1;
    node_ledger* outer_ = nullptr;
    int paused_ = 0;
    bool unfreed_tree_ = false;
};

// expression_node's allocation functions. Out of line, so that no compiler
// pairs the global operator delete inside one with the class's operator new.
void* allocate_node_block(std::size_t size);
void free_node_block(void* block) noexcept;

} // namespace ormeca::details
