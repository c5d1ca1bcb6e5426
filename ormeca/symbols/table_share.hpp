#pragma once

#include <cstddef>

namespace ormeca::details {

// The count of holders of a table entry that compiled trees share with the
// table (variable_slot, vector_slot, string_slot): the table holds the first
// share; a compile takes one for each entry it resolves (table_holds.hpp),
// which its finished tree keeps; an imported variable holds the variable
// whose value it shares. The last to let go deletes the entry. Entry's
// destructor is private, with table_share<Entry> its friend, so that
// nothing else deletes it.
template <typename Entry>
class table_share {
public:
    table_share(const table_share&) = delete;
    table_share& operator=(const table_share&) = delete;

    void acquire() { ++ref_count_; }
    void release()
    {
        if (--ref_count_ == 0)
            delete static_cast<Entry*>(this);
    }

protected:
    table_share() = default;
    ~table_share() = default;

private:
    std::size_t ref_count_ = 1;
};

} // namespace ormeca::details
