/*
 * Drives the real scope manager and a slow list-based model with the same seeded random calls and
 * compares them after each step. side_by_side owns both, along with the depth they are built on
 * and the values that vector elements read; it repeats a call on each side, checks that the
 * answers agree, then compares the elements' names, active flags, depths and reference counts.
 * Elements are matched by number, the order in which they were added. A last test sets up by hand
 * one ordering case, two equal elements taken up in reverse.
 */
#include <algorithm>
#include <map>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "parser/parser_test_support.hpp"

// The local scope manager against the plain form of its rules, run side by
// side on random calls: one list, sorted again at each definition other than
// of a vector element (stably, by definition number, depth, index and name),
// walked from its start by every lookup; an active element is taken from
// the deepest block that holds one. Whatever its indexes, the manager must
// find, refuse, take up and deactivate the same elements.
namespace ormeca::testing {
namespace {

constexpr std::size_t none = details::scope_none;

struct plain_element {
    std::string name;
    std::size_t size = none, index = none, depth = none, ref_count = 0, definition_number = 0;
    // The depth it was sorted by.
    std::size_t sorted_depth = none;
    int kind = details::sek_released;
    bool active = false;
    const real* storage = nullptr;
};

// An element's number is its place in elements_, which grows and is blanked in place, so numbers
// stay valid. order_ holds the same numbers in lookup order.
class plain_scopes {
public:
    // The depth is held by reference: the caller moves it up and down, and it must outlive this
    // object.
    explicit plain_scopes(const std::size_t& depth) : depth_(depth) {}

    // The new element's number, or -1 when refused.
    long add(const plain_element& e)
    {
        // An element of a vector repeats the one over its value.
        const bool of_vector = e.kind == details::sek_vector_element;
        if (of_vector) {
            // Name and index play no part for a vector element. One active over the same value at
            // depth 1 refuses a new one at depth 2, but not one at depth 0.
            const auto over = by_storage_.find(e.storage);
            if (over != by_storage_.end() && elements_[over->second].kind == e.kind &&
                elements_[over->second].active && elements_[over->second].depth <= e.depth)
                return -1;
        }
        // An active element in an enclosing block clashes too: with "x" at depth 0, "X" at depth 1
        // is refused if index, size and kind agree. A different kind or size lets both stand.
        for (const std::size_t i : order_) {
            const plain_element& x = elements_[i];
            if (!of_vector && x.active && details::iequal(x.name, e.name) && x.depth <= e.depth &&
                x.index == e.index && x.size == e.size && x.kind == e.kind)
                return -1;
        }
        // Taking an element up changes its depth but not its place in the order. That catches up
        // here, so a vector element's definition sorts by the depths of the last full refresh.
        if (!of_vector)
            for (plain_element& x : elements_)
                x.sorted_depth = x.depth;
        elements_.push_back(e);
        elements_.back().sorted_depth = e.depth;
        const std::size_t id = elements_.size() - 1;
        order_.push_back(id);
        // The sort starts from the order left by the previous one, so ties keep their earlier
        // places. Names compare by exact case here, although lookups ignore case.
        std::stable_sort(order_.begin(), order_.end(), [this](std::size_t a, std::size_t b) {
            const plain_element& x = elements_[a];
            const plain_element& y = elements_[b];
            return std::tie(x.definition_number, x.sorted_depth, x.index, x.name) <
                   std::tie(y.definition_number, y.sorted_depth, y.index, y.name);
        });
        // emplace leaves an existing entry alone, so the first element over a value stays the one
        // found by it until it is released.
        if (e.storage)
            by_storage_.emplace(e.storage, id);
        return static_cast<long>(id);
    }
    long find(const std::string& name, std::size_t index, bool active_only) const
    {
        long found = -1;
        for (const std::size_t i : order_) {
            const plain_element& x = elements_[i];
            if (x.depth > depth_ || !details::iequal(x.name, name) || x.index != index || (active_only && !x.active))
                continue;
            // Active or not, the first match in order wins here; the deepest is sought among
            // active elements only.
            if (!active_only)
                return static_cast<long>(i);
            // The strict comparison keeps the earlier element when two active ones share a depth.
            // With matches at depths 0 and 2 and the current depth 2, the one at 2 is returned.
            if (found < 0 || x.depth > elements_[static_cast<std::size_t>(found)].depth)
                found = static_cast<long>(i);
        }
        return found;
    }
    void take_up(std::size_t id)
    {
        elements_[id].active = true;
        elements_[id].depth = depth_;
    }
    long take_up_vector_element(const real* storage)
    {
        const auto found = by_storage_.find(storage);
        if (found == by_storage_.end() || elements_[found->second].kind != details::sek_vector_element)
            return -1;
        // An element already active keeps its depth; an inactive one moves to the current depth.
        if (!elements_[found->second].active)
            take_up(found->second);
        return static_cast<long>(found->second);
    }
    void deactivate()
    {
        for (plain_element& x : elements_)
            if (x.active && x.depth >= depth_)
                x.active = false;
    }
    void release(std::size_t id)
    {
        plain_element& x = elements_[id];
        // The entry goes only if it names this element, since a second element over the same value
        // never got one. A repeated release finds no storage and just blanks the slot again.
        const auto found = x.storage ? by_storage_.find(x.storage) : by_storage_.end();
        if (found != by_storage_.end() && found->second == id)
            by_storage_.erase(found);
        x = plain_element();
        // compare_elements checks names as well, so the blank must carry the name the manager
        // gives a released element.
        x.name = "???";
    }
    plain_element& at(std::size_t id) { return elements_[id]; }
    std::size_t size() const { return elements_.size(); }

private:
    const std::size_t& depth_;
    std::vector<plain_element> elements_;
    std::vector<std::size_t> order_;
    std::map<const real*, std::size_t> by_storage_;
};

class side_by_side {
public:
    explicit side_by_side(unsigned seed) : random_(seed), values_(12), scopes_(depth_), plain_(depth_) {}

    void run(int calls)
    {
        for (int call = 0; call < calls; ++call) {
            step();
            if (::testing::Test::HasFailure())
                return;
            compare_elements();
        }
    }

private:
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }

    std::string name() { return std::vector<std::string>{"x", "X", "y", "xY", "Xy"}[pick(5)]; }
    std::size_t index() { return pick(4) == 0 ? static_cast<std::size_t>(pick(2)) : none; }

    long id_of(const details::scope_element<real>& e) const
    {
        // Lookup is by address, so the manager's elements must not move as more are added. An
        // element never added, such as the one standing for "not found", gives -1, the model's own
        // answer for a miss.
        const auto found = ids_.find(&e);
        return found == ids_.end() ? -1 : found->second;
    }

    void step()
    {
        switch (pick(12)) {
        case 0:
        case 1:
        case 2:
            return add();
        case 3:
        case 4:
            return find(false, false);
        case 5:
            return find(true, false);
        case 6:
            return find(false, true);
        case 7: {
            const real* storage = &values_[static_cast<std::size_t>(pick(static_cast<int>(values_.size())))];
            const long got = id_of(scopes_.take_up_vector_element(storage));
            EXPECT_EQ(got, plain_.take_up_vector_element(storage)) << trail_;
            trail_ += " up";
            return;
        }
        case 8:
            ++depth_;
            trail_ += " {";
            return;
        case 9:
            if (depth_ == 0)
                return;
            // Both sides deactivate before the depth drops, because the model ends elements at the
            // current depth or deeper; lowered first, it would end the enclosing block's elements
            // too.
            scopes_.deactivate_scope();
            plain_.deactivate();
            --depth_;
            trail_ += " }";
            return;
        case 10:
            if (plain_.size() == 0 || pick(4) != 0)
                return;
            {
                const std::size_t id = static_cast<std::size_t>(pick(static_cast<int>(plain_.size())));
                scopes_.release_scope_element(scopes_.elements()[id]);
                plain_.release(id);
                trail_ += " release" + std::to_string(id);
            }
            return;
        default:
            return find(pick(2) == 0, pick(2) == 0);
        }
    }

    void add()
    {
        details::scope_element<real> e;
        plain_element p;
        e.name = p.name = name();
        e.kind = p.kind = 1 + pick(5);
        e.index = p.index = e.kind == details::sek_vector_element ? static_cast<std::size_t>(pick(2)) : index();
        e.size = p.size = e.kind == details::sek_vector ? static_cast<std::size_t>(1 + pick(2)) : none;
        // At depth 3, shift 0 gives 2, shift 1 gives 4 and the other four give 3. At depth 0,
        // shift 0 falls back to the current depth, which keeps the unsigned value from wrapping.
        const int shift = pick(6);
        e.depth = p.depth = shift == 0 && depth_ > 0 ? depth_ - 1 : shift == 1 ? depth_ + 1 : depth_;
        e.active = p.active = pick(5) != 0;
        // Three in four share number 0, so that ties in the order are common and the later sort
        // keys get used.
        e.definition_number = p.definition_number = pick(4) == 0 ? ++definitions_ : 0;
        e.ref_count = p.ref_count = 1;
        if (e.kind == details::sek_vector_element) {
            real& value = values_[static_cast<std::size_t>(pick(static_cast<int>(values_.size())))];
            e.var_node = new details::variable_node<real>(value);
            p.storage = &value;
        }
        const bool added = scopes_.add_scope_element(e);
        const long id = plain_.add(p);
        EXPECT_EQ(added, id >= 0) << trail_ << " add " << e.name;
        trail_ += " add" + e.name + "@" + std::to_string(e.depth) + (e.active ? "" : "~");
        // An accepted element is the last on both sides, which gives its number. A refused one
        // stays with the caller, node included, and is released here.
        if (added)
            ids_[&scopes_.elements().back()] = static_cast<long>(scopes_.elements().size() - 1);
        else
            scopes_.release_scope_element(e);
    }

    // A lookup, with the element found inactive then taken up again, or
    // left as it is.
    void find(bool active_only, bool take_up)
    {
        const std::string n = name();
        const std::size_t i = index();
        const details::scope_element<real>& found =
            active_only ? scopes_.find_active_scope_element(n, i) : scopes_.find_scope_element(n, i);
        const long got = id_of(found);
        const long expected = plain_.find(n, i, active_only);
        EXPECT_EQ(got, expected) << trail_ << " find " << n;
        trail_ += std::string(active_only ? " active" : " find") + n;
        if (!take_up || got < 0 || got != expected || found.active)
            return;
        EXPECT_TRUE(scopes_.reactivate_scope_element(found)) << trail_;
        // The model's take_up does not count references, so the one added by the manager is
        // counted here. Taking up a vector element adds none on the model's side, and
        // compare_elements holds the manager to that.
        ++plain_.at(static_cast<std::size_t>(got)).ref_count;
        plain_.take_up(static_cast<std::size_t>(got));
        trail_ += "+";
    }

    void compare_elements()
    {
        ASSERT_EQ(scopes_.elements().size(), plain_.size()) << trail_;
        for (std::size_t id = 0; id < plain_.size(); ++id) {
            const details::scope_element<real>& e = scopes_.elements()[id];
            const plain_element& p = plain_.at(id);
            ASSERT_EQ(std::tie(e.name, e.active, e.depth, e.ref_count), std::tie(p.name, p.active, p.depth, p.ref_count))
                << trail_ << " element " << id;
        }
    }

    std::mt19937 random_;
    // Declared before scopes_ and plain_, which are built from it; members are initialised in
    // declaration order.
    std::size_t depth_ = 0;
    // The values the vector elements read; they outlive the elements.
    std::vector<real> values_;
    details::local_scope_manager<real> scopes_;
    plain_scopes plain_;
    std::map<const details::scope_element<real>*, long> ids_;
    std::size_t definitions_ = 0;
    // The calls so far, for failure messages: " addx@1~" is an inactive x offered at depth 1,
    // accepted or refused, braces open and close a scope, and "+" marks an element taken up.
    std::string trail_;
};

TEST(ScopeManagerModel, RandomCallsMeetThePlainListsRules)
{
    // Seeds are fixed, so a failing one named in the message can be run again alone with the same
    // standard library.
    for (unsigned seed = 1; seed <= 100; ++seed) {
        side_by_side run(seed);
        run.run(400);
        ASSERT_FALSE(::testing::Test::HasFailure()) << "seed " << seed;
    }
}

// Two elements of one order taken up at one depth between definitions:
// the next definition puts them in their new places, each keeping its
// place before the other.
TEST(ScopeManagerModel, ElementsTakenUpTogetherKeepTheirOrder)
{
    real values[2] = {real(1), real(2)};
    std::size_t depth = 1;
    details::local_scope_manager<real> scopes(depth);
    plain_scopes plain(depth);
    for (real& value : values) {
        details::scope_element<real> e;
        e.name = "u";
        e.index = 0;
        e.depth = 1;
        e.kind = details::sek_vector_element;
        e.active = true;
        e.ref_count = 1;
        e.var_node = new details::variable_node<real>(value);
        ASSERT_TRUE(scopes.add_scope_element(e));
        plain_element p;
        p.name = "u";
        p.index = 0;
        p.depth = 1;
        p.kind = details::sek_vector_element;
        p.active = true;
        p.storage = &value;
        ASSERT_EQ(plain.add(p), &value - values);
        // Both elements must be inactive before the depth changes, as take_up_vector_element
        // leaves an active one at its old depth.
        scopes.deactivate_scope();
        plain.deactivate();
    }
    depth = 2;
    // Taken up in reverse, 1 before 0, both at depth 2. An order that followed the take-ups would
    // put element 1 first; the stable sort keeps 0 first.
    for (const real* value : {&values[1], &values[0]}) {
        EXPECT_EQ(&scopes.take_up_vector_element(value), &scopes.elements()[value - values]);
        plain.take_up_vector_element(value);
    }
    details::scope_element<real> other;
    other.name = "w";
    other.kind = details::sek_variable;
    other.depth = 2;
    ASSERT_TRUE(scopes.add_scope_element(other));
    // What is added does not matter to the model, as long as it is no vector element: the call is
    // there to refresh the depths and sort again.
    ASSERT_EQ(plain.add(plain_element()), 2);
    ASSERT_EQ(plain.find("u", 0, false), 0);
    EXPECT_EQ(&scopes.find_scope_element("u", 0), &scopes.elements()[0]);
}

} // namespace
} // namespace ormeca::testing
