#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "ormeca/nodes/node_kind.hpp"
#include "ormeca/nodes/node_ledger.hpp"
#include "ormeca/numeric/real.hpp"

namespace ormeca::details {

template <typename T>
class node_state_list;

template <typename Node>
class node_collector_interface {
public:
    virtual ~node_collector_interface() = default;
    // Appends the address of every branch pointer this node owns.
    virtual void collect_owned_branches(std::vector<Node**>&) {}
};

template <typename Node>
class node_depth_base {
public:
    virtual ~node_depth_base() = default;
    // Leaves are depth 1 and cache nothing; nodes with branches override this
    // and cache their depth on the first call.
    virtual std::size_t compute_depth() { return 1; }

    bool depth_set = false;
    std::size_t depth = 0;

protected:
    // A node's depth is 1 + the deepest of all its branches (conditions,
    // bodies, list entries, arguments alike), so the parser's depth limit
    // bounds the recursion of evaluate. Each part is a branch_pair, a node
    // pointer, an array of either, or a vector of either; null entries do
    // not count. 1 when no branch is present. Cached on the first call.
    template <typename... Parts>
    std::size_t depth_of_branches(const Parts&... parts)
    {
        if (!depth_set) {
            std::size_t deepest = 0;
            (deepest_branch(parts, deepest), ...);
            depth = 1 + deepest;
            depth_set = true;
        }
        return depth;
    }

    // The same for a node over a list: 1 + the deepest entry; 0, uncached,
    // while the list holds no entry.
    template <typename Entry>
    std::size_t depth_of_branch_list(const std::vector<Entry>& list)
    {
        if (!depth_set) {
            bool any = false;
            for (const Entry& e : list)
                any = any || branch_node_of(e) != nullptr;
            if (!any)
                return 0;
            depth_of_branches(list);
        }
        return depth;
    }

private:
    template <typename Pair, typename = decltype(std::declval<const Pair&>().second)>
    static Node* branch_node_of(const Pair& branch)
    {
        return branch.first;
    }
    static Node* branch_node_of(Node* node) { return node; }

    // Branches are built before their parent, so this reads cached depths.
    template <typename Branch>
    static void deepest_branch(const Branch& branch, std::size_t& deepest)
    {
        if (Node* n = branch_node_of(branch)) {
            const std::size_t d = n->compute_depth();
            deepest = d > deepest ? d : deepest;
        }
    }
    template <typename Branch, std::size_t N>
    static void deepest_branch(const Branch (&branches)[N], std::size_t& deepest)
    {
        for (const Branch& b : branches)
            deepest_branch(b, deepest);
    }
    template <typename Branch>
    static void deepest_branch(const std::vector<Branch>& branches, std::size_t& deepest)
    {
        for (const Branch& b : branches)
            deepest_branch(b, deepest);
    }
};

// The root of every evaluation node. Virtual slot order: destructor,
// collect_owned_branches, evaluate, child, node_type, is_valid.
template <typename T>
class expression_node : public node_collector_interface<expression_node<T>>,
                        public node_depth_base<expression_node<T>> {
public:
    using value_type = T;

    // Every node tells the compile in progress that it was made and freed
    // (node_ledger.hpp); outside a compile that is one test each.
    expression_node() { node_ledger::note_made(this); }
    expression_node(const expression_node& other)
        : node_collector_interface<expression_node<T>>(other), node_depth_base<expression_node<T>>(other)
    {
        node_ledger::note_made(this);
    }
    ~expression_node() override { node_ledger::note_freed(this); }
    static void* operator new(std::size_t size) { return allocate_node_block(size); }
    static void operator delete(void* block) noexcept { free_node_block(block); }

    virtual T evaluate() = 0;
    virtual expression_node* child(const std::size_t& /*index*/) const { return nullptr; }
    virtual node_kind node_type() const { return nk_none; }
    virtual bool is_valid() const { return true; }
    // Lists the values this node keeps in its own storage while a later
    // child runs (node_state.hpp), so that a re-entered function body can
    // give the outer evaluation its own values back. Nodes that keep
    // nothing between children list nothing.
    virtual void collect_node_state(node_state_list<T>&) {}
    // After the operations above: the value's truth (NaN is not zero, so it
    // is true) and an evaluation whose value is dropped. Nodes override them
    // where they can skip making the value.
    virtual bool evaluate_truth() { return !numeric::is_zero(evaluate()); }
    virtual void evaluate_for_effect() { evaluate(); }
    // The value into result, which takes it with its precision as
    // assigning evaluate() would; nodes override it where they can reuse
    // result's storage. result is the caller's own storage, never a value
    // the evaluation reads, and is written only once every child has been
    // evaluated, so no re-entry of the tree can see it half made.
    virtual void evaluate_into(T& result) { result = evaluate(); }
};

// Nodes that denote an assignable scalar.
template <typename T>
class ivariable {
public:
    virtual ~ivariable() = default;
    virtual T& value_ref() = 0;
    virtual const T& const_value_ref() const = 0;
    // The storage, or null when the node denotes none just now (a vector
    // element whose index lies beyond the vector).
    virtual T* value_address() { return &value_ref(); }
};

// A branch pointer and its deletable flag: a node owns exactly the branches
// whose flag is set.
template <typename T>
using branch_pair = std::pair<expression_node<T>*, bool>;

// Variable and string variable nodes belong to a symbol table or to an
// expression's local data, never to the node that reads them.
template <typename T>
inline bool is_variable_node(const expression_node<T>* node)
{
    return node && node->node_type() == nk_variable;
}

template <typename T>
inline bool is_stringvar_node(const expression_node<T>* node)
{
    return node && node->node_type() == nk_stringvar;
}

template <typename T>
inline bool is_shared_leaf(const expression_node<T>* node)
{
    return is_variable_node(node) || is_stringvar_node(node);
}

template <typename T>
inline branch_pair<T> make_branch(expression_node<T>* node)
{
    return branch_pair<T>(node, node != nullptr && !is_shared_leaf(node));
}

// The one way nodes are made: allocate, construct, then cache the depth.
template <typename Node, typename... Args>
Node* create_node(Args&&... args)
{
    Node* node = new Node(std::forward<Args>(args)...);
    static_cast<node_depth_base<expression_node<typename Node::value_type>>*>(node)->compute_depth();
    return node;
}

template <typename T, std::size_t N>
void collect_branches(const branch_pair<T> (&branch)[N], std::vector<expression_node<T>**>& list)
{
    for (std::size_t i = 0; i < N; ++i)
        if (branch[i].first && branch[i].second)
            list.push_back(const_cast<expression_node<T>**>(&branch[i].first));
}

template <typename T>
void collect_branch_pair(const branch_pair<T>& branch, std::vector<expression_node<T>**>& list)
{
    if (branch.first && branch.second)
        list.push_back(const_cast<expression_node<T>**>(&branch.first));
}

template <typename T>
void collect_branch_pairs(const std::vector<branch_pair<T>>& branches, std::vector<expression_node<T>**>& list)
{
    for (const branch_pair<T>& b : branches)
        collect_branch_pair(b, list);
}

// For lists of plain pointers, ownership is decided now rather than at construction.
template <typename T>
void collect_branch_list(const std::vector<expression_node<T>*>& nodes, std::vector<expression_node<T>**>& list)
{
    for (expression_node<T>* const& node : nodes)
        if (node && !is_shared_leaf(node))
            list.push_back(const_cast<expression_node<T>**>(&node));
}

// Deletes the node in root and every node it owns below it, each once,
// without recursion, and nulls every slot it visited (only root when memory
// for the walk runs out: the tree then stays unfreed). root must hold a node
// that is neither a variable nor a string variable node.
template <typename T>
void collect_and_delete_nodes(expression_node<T>*& root);

// The slots of root and of every owned node below it, children after their
// parents in breadth-first order, then reversed.
template <typename T>
void collect_owned_nodes(expression_node<T>*& root, std::vector<expression_node<T>**>& out);

// The guarded way to drop a branch: null slots and shared leaves are left alone.
template <typename T>
void release_node(expression_node<T>*& slot)
{
    if (slot && !is_shared_leaf(slot))
        collect_and_delete_nodes(slot);
}

template <typename T, std::size_t N>
void free_branches(expression_node<T>* (&branches)[N])
{
    static_assert(N == 3 || N == 4, "three- and four-operand constructs only");
    for (std::size_t i = 0; i < N; ++i)
        release_node(branches[i]);
}

// Truth tests of the control-flow nodes: NaN is not zero, so it is true.
template <typename T>
inline bool evaluates_true(expression_node<T>* node)
{
    return node->evaluate_truth();
}

template <typename T>
inline bool evaluates_false(expression_node<T>* node)
{
    return !node->evaluate_truth();
}

template <typename T>
inline bool branch_evaluates_true(const branch_pair<T>& branch)
{
    return evaluates_true(branch.first);
}

// A branch is there. Its own validity is not asked again: every node was
// checked when it was built, and the generator hands out only valid ones, so
// is_valid looks at a node's own fields and never walks a subtree.
template <typename T>
inline bool branch_is_valid(const branch_pair<T>& branch)
{
    return branch.first != nullptr;
}

} // namespace ormeca::details
