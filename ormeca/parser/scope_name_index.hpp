#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "ormeca/lexer/text_compare.hpp"

// The local scope manager's index: for each name, regardless of case, and
// each index, the group of the elements defined under them. A compile of
// many definitions meets as many names, so no group costs an allocation of
// its own.
namespace ormeca::details {

template <typename Group>
class name_index {
public:
    // The group of name and index, made empty the first time they are met.
    Group& group(const std::string& name, std::size_t index)
    {
        const std::size_t h = hash(name, index);
        if (entry* e = probe(h, name, index))
            return e->group;
        if (2 * (entries_.size() + 1) > slots_.size())
            grow();
        entries_.push_back(entry{h, name, index, Group()});
        place(&entries_.back());
        return entries_.back().group;
    }
    Group* find(const std::string& name, std::size_t index)
    {
        entry* e = probe(hash(name, index), name, index);
        return e ? &e->group : nullptr;
    }
    void clear()
    {
        entries_.clear();
        std::vector<entry*>().swap(slots_);
    }

private:
    struct entry {
        std::size_t hash;
        std::string name;
        std::size_t index;
        Group group;
    };

    // FNV-1a over the lower-cased bytes, then the index.
    static std::size_t hash(const std::string& name, std::size_t index)
    {
        std::size_t h = 14695981039346656037ull;
        for (const char c : name)
            h = (h ^ lower_char(c)) * 1099511628211ull;
        return (h ^ index) * 1099511628211ull;
    }

    // Open addressing with linear probing over a power-of-two table that is
    // at most half full; entries are never removed before a clear.
    entry* probe(std::size_t h, const std::string& name, std::size_t index) const
    {
        if (slots_.empty())
            return nullptr;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask; slots_[i]; i = (i + 1) & mask)
            if (slots_[i]->hash == h && slots_[i]->index == index && iequal(slots_[i]->name, name))
                return slots_[i];
        return nullptr;
    }
    void place(entry* e)
    {
        const std::size_t mask = slots_.size() - 1;
        std::size_t i = e->hash & mask;
        while (slots_[i])
            i = (i + 1) & mask;
        slots_[i] = e;
    }
    void grow()
    {
        std::vector<entry*> larger(slots_.empty() ? 16 : 2 * slots_.size(), nullptr);
        slots_.swap(larger);
        for (entry& e : entries_)
            place(&e);
    }

    // A deque, so groups keep their place while the index grows.
    std::deque<entry> entries_;
    std::vector<entry*> slots_;
};

} // namespace ormeca::details
