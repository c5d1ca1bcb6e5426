#include "ormeca/nodes/node_address_set.hpp"

#include <algorithm>

namespace ormeca::details {

namespace {

constexpr std::size_t smallest_table = 64;
// A large compile's table is not kept for the next one.
constexpr std::size_t largest_kept_table = std::size_t(1) << 17;

} // namespace

std::size_t node_address_set::home(std::uintptr_t node) const
{
    // Nodes made one after another mostly lie one after another: entries
    // placed by address then lie close too, and stay in the cache. The
    // higher bits spread blocks aligned to pages, which share their low ones.
    return static_cast<std::size_t>((node >> 4) ^ (node >> 16)) & (table_.size() - 1);
}

const node_address_set::entry* node_address_set::find(std::uintptr_t node) const
{
    if (table_.empty())
        return nullptr;
    const std::size_t mask = table_.size() - 1;
    for (std::size_t i = home(node);; i = (i + 1) & mask) {
        const entry& e = table_[i];
        if (!in_use(e))
            return nullptr;
        if (e.node == node)
            return &e;
    }
}

bool node_address_set::holds(const member& m) const noexcept
{
    const entry* e = find(m.node);
    return e && e->order == m.order;
}

void node_address_set::grow()
{
    // Both are made before either changes, so a refusal changes nothing.
    const std::size_t size = table_.empty() ? smallest_table : 2 * table_.size();
    std::vector<entry> table(size, entry{0, 0, 0});
    std::vector<member> listed;
    listed.reserve(size / 2);
    table_.swap(table);
    listed_.swap(listed);
    const std::uint32_t old_round = round_;
    round_ = 1;
    live_ = 0;
    const std::size_t mask = table_.size() - 1;
    for (const entry& e : table)
        if (e.round == old_round && e.node != 0) {
            std::size_t i = home(e.node);
            while (in_use(table_[i]))
                i = (i + 1) & mask;
            table_[i] = entry{e.node, e.order, round_};
            ++live_;
        }
}

void node_address_set::insert(std::uintptr_t node)
{
    if (2 * (live_ + 1) > table_.size())
        grow();
    const std::size_t mask = table_.size() - 1;
    std::size_t i = home(node);
    while (in_use(table_[i]) && table_[i].node != node)
        i = (i + 1) & mask;
    if (!in_use(table_[i]))
        ++live_;
    table_[i] = entry{node, next_order_++, round_};
}

void node_address_set::erase(std::uintptr_t node) noexcept
{
    const entry* found = find(node);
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

const std::vector<node_address_set::member>& node_address_set::oldest_first() noexcept
{
    // Room for every live member was reserved as the table grew.
    listed_.clear();
    for (const entry& e : table_)
        if (in_use(e))
            listed_.push_back(member{e.node, e.order});
    std::sort(listed_.begin(), listed_.end(), [](const member& a, const member& b) { return a.order < b.order; });
    return listed_;
}

void node_address_set::clear() noexcept
{
    live_ = 0;
    next_order_ = 0;
    listed_.clear();
    if (table_.size() > largest_kept_table) {
        std::vector<entry>().swap(table_);
        std::vector<member>().swap(listed_);
        return;
    }
    // A new round empties every entry at once; only when the count comes
    // round again are the old ones wiped.
    if (++round_ == 0) {
        std::fill(table_.begin(), table_.end(), entry{0, 0, 0});
        round_ = 1;
    }
}

} // namespace ormeca::details
