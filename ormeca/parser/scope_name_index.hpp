#pragma once

#include <algorithm>
#include <cstddef>
#include <deque>
#include <string>
#include <vector>

#include "ormeca/lexer/text_compare.hpp"

// The local scope manager's index: for each name, regardless of case, the
// elements defined under it. A compile of many definitions meets as many
// names, so neither a name nor its list costs an allocation of its own.
namespace ormeca::details {

// The elements of one name in the order the lookups walk them: one inline,
// since a name rarely has more, and all of them in a vector once it has.
template <typename Element>
class name_list {
public:
    Element** begin() { return many_.empty() ? &one_ : many_.data(); }
    Element** end() { return begin() + size(); }
    Element* const* begin() const { return many_.empty() ? &one_ : many_.data(); }
    Element* const* end() const { return begin() + size(); }
    std::size_t size() const { return many_.empty() ? (one_ ? 1 : 0) : many_.size(); }

    // Room for one more, so that the insertion after it cannot fail.
    void reserve_one()
    {
        if (many_.empty()) {
            if (one_)
                many_.reserve(2);
        } else if (many_.size() == many_.capacity()) {
            many_.reserve(2 * many_.size() + 1);
        }
    }
    // Before the first element that comes after e.
    template <typename Before>
    void insert_sorted(Element* e, Before before)
    {
        if (!one_ && many_.empty()) {
            one_ = e;
            return;
        }
        if (many_.empty()) {
            many_.push_back(one_);
            one_ = nullptr;
        }
        many_.insert(std::upper_bound(many_.begin(), many_.end(), e, before), e);
    }

private:
    // Null once the elements are in many_.
    Element* one_ = nullptr;
    std::vector<Element*> many_;
};

template <typename Element>
class name_index {
public:
    using list = name_list<Element>;

    // The list of name, empty for a name met the first time.
    list& operator[](const std::string& name)
    {
        const std::size_t h = hash(name);
        if (entry* e = probe(h, name))
            return e->elements;
        if (2 * (entries_.size() + 1) > slots_.size())
            grow();
        entries_.push_back(entry{h, name, list()});
        place(&entries_.back());
        return entries_.back().elements;
    }
    list* find(const std::string& name)
    {
        entry* e = probe(hash(name), name);
        return e ? &e->elements : nullptr;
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
        list elements;
    };

    // FNV-1a over the lower-cased bytes.
    static std::size_t hash(const std::string& name)
    {
        std::size_t h = 14695981039346656037ull;
        for (const char c : name)
            h = (h ^ lower_char(c)) * 1099511628211ull;
        return h;
    }

    // Open addressing with linear probing over a power-of-two table that is
    // at most half full; entries are never removed before a clear.
    entry* probe(std::size_t h, const std::string& name) const
    {
        if (slots_.empty())
            return nullptr;
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask; slots_[i]; i = (i + 1) & mask)
            if (slots_[i]->hash == h && iequal(slots_[i]->name, name))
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

    // A deque, so lists keep their place while the index grows.
    std::deque<entry> entries_;
    std::vector<entry*> slots_;
};

} // namespace ormeca::details
