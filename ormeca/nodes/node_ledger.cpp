/*
 * Starts and ends recordings and frees what is left over at the end. The ledgers of nested
 * compiles form a chain through outer_, so recordings must end in the reverse order of their
 * start.
 */
#include "ormeca/nodes/node_ledger.hpp"

#include <new>

namespace ormeca::details {

node_ledger::recording::recording(node_ledger& ledger) : ledger_(ledger)
{
    ledger_.nodes_.clear();
    ledger_.outer_ = ledger_state::active;
    ledger_state::active = &ledger_;
}

node_ledger::recording::~recording()
{
    ledger_state::active = ledger_.outer_;
    ledger_.outer_ = nullptr;
    ledger_.nodes_.clear();
}

void node_ledger::free_unreleased(void (*free_node)(const void*)) noexcept
{
    // Whatever a destructor makes is its own.
    ++paused_;
    for (const node_address_set::member& m : nodes_.oldest_first()) {
        // A node's destruction may free nodes it made itself: those are gone.
        if (!nodes_.holds(m))
            continue;
        // Forgotten before it is freed, so the address is no longer listed while the destructor
        // runs.
        nodes_.erase(m.node);
        free_node(reinterpret_cast<const void*>(m.node));
    }
    --paused_;
    nodes_.clear();
}

void* allocate_node_block(std::size_t size)
{
    void* block = ::operator new(size);
    // Without an active ledger nothing would claim the block, so it is not announced.
    if (ledger_state::active) {
        ledger_state::pending_block = block;
        ledger_state::pending_size = size;
    }
    return block;
}

void free_node_block(void* block) noexcept { ::operator delete(block); }

} // namespace ormeca::details
