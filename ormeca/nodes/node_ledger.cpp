#include "ormeca/nodes/node_ledger.hpp"

#include <algorithm>
#include <new>
#include <unordered_map>
#include <utility>

namespace ormeca::details {

namespace {
constexpr std::uintptr_t freed_bit = 1;
}

// Node -> index of the event that made it.
struct node_ledger::live_nodes : std::unordered_map<std::uintptr_t, std::size_t> {};

node_ledger::recording::recording(node_ledger& ledger) : ledger_(ledger)
{
    ledger_.clear();
    ledger_.outer_ = ledger_state::active;
    ledger_state::active = &ledger_;
}

node_ledger::recording::~recording()
{
    ledger_state::active = ledger_.outer_;
    ledger_.outer_ = nullptr;
    ledger_.clear();
}

void node_ledger::record_free(std::uintptr_t node) noexcept
{
    if (live_) {
        live_->erase(node);
        return;
    }
    // Only frees of nodes made elsewhere (before the compile, or by the
    // embedder's code) may find no room left.
    try {
        events_.push_back(node | freed_bit);
    } catch (const std::bad_alloc&) {
        complete_ = false;
    }
}

void node_ledger::free_unreleased(const std::vector<const void*>& kept, void (*free_node)(const void*)) noexcept
{
    if (complete_) {
        try {
            live_nodes live;
            for (std::size_t i = 0; i < events_.size(); ++i) {
                const std::uintptr_t e = events_[i];
                if (e & freed_bit)
                    live.erase(e & ~freed_bit);
                else
                    live[e] = i;
            }
            for (const void* node : kept)
                live.erase(reinterpret_cast<std::uintptr_t>(node));
            std::vector<std::pair<std::size_t, std::uintptr_t>> order;
            order.reserve(live.size());
            for (const auto& entry : live)
                order.emplace_back(entry.second, entry.first);
            std::sort(order.begin(), order.end());
            // A node's destruction may free nodes it made itself; those leave the list.
            live_ = &live;
            for (const auto& entry : order) {
                const auto it = live.find(entry.second);
                if (it == live.end() || it->second != entry.first)
                    continue;
                live.erase(it);
                free_node(reinterpret_cast<const void*>(entry.second));
            }
        } catch (const std::bad_alloc&) {
            // No memory to sort the nodes out: they stay unfreed.
        }
        live_ = nullptr;
    }
    clear();
}

void node_ledger::clear() noexcept
{
    events_.clear();
    made_ = 0;
    unfreed_tree_ = false;
    // A large compile's record is not kept for the next one.
    if (events_.capacity() > (std::size_t(1) << 16))
        std::vector<std::uintptr_t>().swap(events_);
    complete_ = true;
}

void* allocate_node_block(std::size_t size)
{
    void* block = ::operator new(size);
    if (ledger_state::active) {
        ledger_state::pending_block = block;
        ledger_state::pending_size = size;
    }
    return block;
}

void free_node_block(void* block) noexcept { ::operator delete(block); }

} // namespace ormeca::details
