#include "ormeca/nodes/node_ledger.hpp"

#include <algorithm>

namespace ormeca::details {

namespace {

constexpr std::size_t smallest_table = 64;
// A large compile's table is not kept for the next one.
constexpr std::size_t largest_kept_table = std::size_t(1) << 17;

} // namespace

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

std::size_t node_ledger::home(std::uintptr_t node) const
{
    // Nodes made one after another mostly lie one after another: entries
    // placed by address then lie close too, and stay in the cache. The
    // higher bits spread blocks aligned to pages, which share their low ones.
    return static_cast<std::size_t>((node >> 4) ^ (node >> 16)) & (table_.size() - 1);
}

node_ledger::entry* node_ledger::find(std::uintptr_t node)
{
    if (table_.empty())
        return nullptr;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = home(node);; i = (i + 1) & mask) {
        entry& e = table_[i];
        if (!in_use(e))
            return nullptr;
        if (e.node == node)
            return &e;
    }
}

void node_ledger::record_making(std::uintptr_t node)
{
    if (2 * (live_ + 1) > table_.size()) {
        // Both are made before either changes, so a refusal changes nothing.
        const std::size_t size = table_.empty() ? smallest_table : 2 * table_.size();
        std::vector<entry> table(size, entry{0, 0, 0});
        std::vector<entry> sweep;
        sweep.reserve(size / 2);
        table_.swap(table);
        sweep_.swap(sweep);
        const std::uint32_t old_round = round_;
        round_ = 1;
        live_ = 0;
        for (const entry& e : table)
            if (e.round == old_round && e.node != 0) {
                const std::size_t mask = table_.size() - 1;
                std::size_t i = home(e.node);
                while (in_use(table_[i]))
                    i = (i + 1) & mask;
                table_[i] = entry{e.node, e.made, round_};
                ++live_;
            }
    }
    const std::size_t mask = table_.size() - 1;
    std::size_t i = home(node);
    while (in_use(table_[i]) && table_[i].node != node)
        i = (i + 1) & mask;
    if (!in_use(table_[i]))
        ++live_;
    table_[i] = entry{node, made_++, round_};
}

void node_ledger::forget(std::uintptr_t node) noexcept
{
    entry* found = find(node);
    if (!found)
        return;
    // Backward-shift deletion: the entries after it that would no longer be
    // reached move up, so that no tombstone is left.
    const std::size_t mask = table_.size() - 1;
    std::size_t hole = static_cast<std::size_t>(found - table_.data());
    for (std::size_t j = (hole + 1) & mask; in_use(table_[j]); j = (j + 1) & mask) {
        const std::size_t k = home(table_[j].node);
        // Whether k lies cyclically in (hole, j]: then the entry stays.
        const bool stays = hole <= j ? (hole < k && k <= j) : (hole < k || k <= j);
        if (!stays) {
            table_[hole] = table_[j];
            hole = j;
        }
    }
    table_[hole].node = 0;
    --live_;
}

void node_ledger::free_unreleased(void (*free_node)(const void*)) noexcept
{
    // Room for every live node was reserved as they were made.
    sweep_.clear();
    for (const entry& e : table_)
        if (in_use(e))
            sweep_.push_back(e);
    std::sort(sweep_.begin(), sweep_.end(), [](const entry& a, const entry& b) { return a.made < b.made; });
    // Whatever a destructor makes is its own.
    ++paused_;
    for (const entry& e : sweep_) {
        // A node's destruction may free nodes it made itself: those are gone.
        const entry* still = find(e.node);
        if (!still || still->made != e.made)
            continue;
        forget(e.node);
        free_node(reinterpret_cast<const void*>(e.node));
    }
    --paused_;
    sweep_.clear();
    clear();
}

void node_ledger::clear() noexcept
{
    live_ = 0;
    made_ = 0;
    unfreed_tree_ = false;
    if (table_.size() > largest_kept_table) {
        std::vector<entry>().swap(table_);
        std::vector<entry>().swap(sweep_);
        return;
    }
    // A new round empties every entry at once; only when the count comes
    // round again are the old ones wiped.
    if (++round_ == 0) {
        std::fill(table_.begin(), table_.end(), entry{0, 0, 0});
        round_ = 1;
    }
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
