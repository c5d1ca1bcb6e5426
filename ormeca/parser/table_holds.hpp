#pragma once

#include <cstddef>
#include <set>
#include <vector>

namespace ormeca::details {

// The table entries one compile has taken (variable, vector or string
// slots), each with one share held from the moment it is taken: embedder
// code that runs inside the compile (a resolver, the compilation check, a
// function folded at compile time) may clear the table, and what the compile
// took stays valid until the finished tree takes the shares over or the
// compile ends without one.
template <typename Slot>
class table_holds {
public:
    table_holds() = default;
    table_holds(const table_holds&) = delete;
    table_holds& operator=(const table_holds&) = delete;
    ~table_holds() { release_all(); }

    void hold(Slot* slot)
    {
        if (held_.insert(slot).second)
            slot->acquire();
    }
    std::size_t size() const { return held_.size(); }

    // Passes each share to owners, which must have room reserved for them.
    void hand_over(std::vector<Slot*>& owners) noexcept
    {
        for (Slot* slot : held_)
            owners.push_back(slot);
        held_.clear();
    }
    // The last share of an entry its table dropped frees it here.
    void release_all() noexcept
    {
        for (Slot* slot : held_)
            slot->release();
        held_.clear();
    }

private:
    std::set<Slot*> held_;
};

} // namespace ormeca::details
