#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ormeca::details {

// The addresses of live nodes, each with its place in the order they came
// in. An open-addressed table at most half full, so that a removal finds
// its entry at once and takes no memory; and a list reserved as large as the
// table can fill, so that listing the members takes none either.
class node_address_set {
public:
    struct member {
        std::uintptr_t node;
        std::uint32_t order;
    };

    // Unchanged when it throws std::bad_alloc.
    void insert(std::uintptr_t node);
    void erase(std::uintptr_t node) noexcept;
    // Whether node is in the set as the member that came in at order.
    bool holds(const member& m) const noexcept;
    // Every member, oldest first; the list stays as it is while members go.
    const std::vector<member>& oldest_first() noexcept;
    void clear() noexcept;
    std::size_t size() const noexcept { return live_; }

private:
    struct entry {
        std::uintptr_t node;
        std::uint32_t order;
        std::uint32_t round; // the clear it belongs after
    };
    // An entry of an earlier round counts as empty, so that a clear touches none.
    bool in_use(const entry& e) const { return e.round == round_ && e.node != 0; }
    std::size_t home(std::uintptr_t node) const;
    const entry* find(std::uintptr_t node) const;
    void grow();

    std::vector<entry> table_;
    std::vector<member> listed_;
    std::size_t live_ = 0;
    std::uint32_t next_order_ = 0;
    std::uint32_t round_ = 1;
};

} // namespace ormeca::details
