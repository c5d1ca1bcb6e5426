/*
 * Binds the arguments of a generic function call to parameter stores and refreshes those stores
 * before each call, so the function works on current values. Binding sorts the arguments into
 * vectors, strings, variables and other scalars, and records in index lists what has to be redone
 * per call. An evaluation then refreshes the arguments and calls the function, or yields NaN
 * without calling it when a string range fails. The derived nodes reuse this refresh and differ in
 * what they pass along: a prototype index, a result string or both. Binding has to come before the
 * first evaluation, because the constructor leaves the stores empty.
 */
#include "ormeca/nodes/functions/generic_function_nodes.hpp"

#include "ormeca/nodes/leaf_nodes.hpp"
#include "ormeca/nodes/vectors/vector_node.hpp"

namespace ormeca::details {

namespace {

// A vector argument's elements as they are now; never more than its block holds.
template <typename T>
parameter_store vector_store(vector_interface<T>& v)
{
    vec_data_store<T>& store = v.result_store();
    return {store.data(), writable_count(v.size(), store), pk_vector};
}

// True when both ends are constants and neither is an expression, so the range can be worked out
// once at binding instead of at each call.
template <typename T>
bool fixed_bounds(const range_pack<T>& p)
{
    return p.start_const.first && p.end_const.first && !p.start_expr.first && !p.end_expr.first;
}

} // namespace

template <typename T, typename F>
bool generic_function_node<T, F>::bind_arguments()
{
    const std::size_t n = argument_list_.size();
    // The lists get their full length before the loop because the stores keep addresses of
    // scalar_cache_ elements; growing that vector later would leave them dangling.
    scalar_cache_.assign(n, T(0));
    parameter_list_.assign(n, parameter_store());
    range_list_.assign(n, argument_range<T>());
    branch_list_.assign(n, branch_pair<T>(nullptr, false));
    string_range_args_.clear();
    evaluated_args_.clear();
    string_args_.clear();
    vector_args_.clear();
    bound_count_ = 0;

    bool bound = true;
    for (std::size_t i = 0; i < n && bound; ++i) {
        expression_node<T>* a = argument_list_[i];
        if (!a) {
            bound = false;
            break;
        }
        const node_kind kind = a->node_type();
        parameter_store& s = parameter_list_[i];
        if (is_vector_valued(kind)) {
            vector_interface<T>* v = vector_interface_of(a);
            bound = v != nullptr;
            if (bound) {
                s = vector_store(*v);
                vector_args_.emplace_back(i, v);
            }
        } else if (is_string_node(a)) {
            bound = bind_string(i, a);
        } else if (kind == nk_variable) {
            // The function sees, and may change, the variable itself.
            auto* v = dynamic_cast<variable_node<T>*>(a);
            // A node of variable kind that is not a variable_node ends the binding here, before it
            // gets a branch, so the node never owns it.
            bound = v != nullptr;
            if (bound)
                s = {&v->value_ref(), 1, pk_scalar};
        } else {
            s = {&scalar_cache_[i], 1, pk_scalar};
        }
        if (!bound)
            break;
        // Strings and vectors are listed too: they must run to bring their contents up to date,
        // though their scalar result lands in a cache slot that no store points at.
        if (kind != nk_variable)
            evaluated_args_.push_back(i);
        branch_list_[i] = make_branch(a);
        bound_count_ = i + 1;
    }
    // The depth cached at creation saw no arguments.
    this->depth_set = false;
    compute_depth();
    return bound;
}

template <typename T, typename F>
bool generic_function_node<T, F>::bind_string(std::size_t i, expression_node<T>* a)
{
    auto* characters = dynamic_cast<string_base_node<T>*>(a);
    auto* ranged = dynamic_cast<range_interface<T>*>(a);
    if (!characters || !ranged)
        return false;
    argument_range<T>& r = range_list_[i];
    r.data = characters->char_data();
    r.size = characters->string_length();
    r.string_node = characters;
    r.constant = a->node_type() == nk_string_literal || a->node_type() == nk_const_string_range;
    range_pack<T>& p = ranged->node_range();
    if (a->node_type() == nk_stringvar) {
        // Its range is its length at its own evaluation, which a later
        // argument's bounds may change.
        r.whole = true;
    } else if (r.constant && fixed_bounds(p)) {
        r.r0 = p.start_const.second;
        r.r1 = p.end_const.second;
        r.failed = !range_part(r.size, r.r0, r.r1, r.count);
    } else {
        // This points into the argument's own node, so the range is usable only while that node
        // lives.
        r.range = &p;
        string_range_args_.push_back(i);
    }
    string_args_.push_back(i);
    // A provisional view of the whole string; refresh_arguments replaces it with the selected part
    // before any call.
    parameter_list_[i] = {const_cast<char*>(r.data), r.size, pk_string};
    return true;
}

template <typename T, typename F>
bool generic_function_node<T, F>::point_string_store(std::size_t i)
{
    argument_range<T>& r = range_list_[i];
    if (r.whole) {
        r.r0 = 0;
        // The length is read now, not at binding: a variable that held 3 characters and was given
        // 6 by another argument is passed with count 6.
        r.count = r.string_node->string_length();
    } else if (r.range) {
        if (!range_part(r.string_node->string_length(), r.r0, r.r1, r.count))
            return false;
    } else if (r.failed) {
        return false;
    }
    // The character pointer is fetched again at each call, since an assignment may have moved the
    // string's buffer. With "abcdef", r0 = 2 and count = 3, the store shows "cde".
    const char* data = r.string_node->char_data() + r.r0;
    // The function can write through the store, so a literal is copied afresh each time and a
    // change made by one call never reaches the next.
    if (r.constant) {
        r.copy.assign(data, r.count);
        data = r.copy.data();
    }
    parameter_list_[i] = {const_cast<char*>(data), r.count, pk_string};
    return true;
}

template <typename T, typename F>
bool generic_function_node<T, F>::refresh_arguments()
{
    // The indices were added in increasing order, so the arguments run left to right.
    for (const std::size_t i : evaluated_args_)
        scalar_cache_[i] = branch_list_[i].first->evaluate();
    // Every bound runs before any length is read: a later range's bounds may
    // reassign an earlier argument's string.
    for (const std::size_t i : string_range_args_) {
        argument_range<T>& r = range_list_[i];
        // With npos no actual length is consulted yet; point_string_store checks the resolved pair
        // against the string's length afterwards.
        if (!r.range->resolve(r.r0, r.r1, npos))
            return false;
    }
    for (const std::size_t i : string_args_)
        if (!point_string_store(i))
            return false;
    // Vector stores are taken last, so they reflect any change the arguments or range bounds made
    // to a vector's size or storage.
    for (const auto& v : vector_args_)
        parameter_list_[v.first] = vector_store(*v.second);
    return true;
}

template <typename T, typename F>
T generic_function_node<T, F>::evaluate()
{
    if (!refresh_arguments())
        return numeric::quiet_nan();
    return (*function_)(parameter_list_);
}

template <typename T, typename F>
void generic_function_node<T, F>::collect_node_state(node_state_list<T>& list)
{
    // The counts are left out because they are computed after the last nested evaluation; fixed
    // ranges are skipped because no call changes their pair.
    list.add_values(scalar_cache_.data(), scalar_cache_.size());
    for (argument_range<T>& r : range_list_) {
        if (r.range) {
            list.add_size(&r.r0);
            list.add_size(&r.r1);
        }
    }
}

template <typename T>
T multimode_genfunction_node<T>::evaluate()
{
    if (!this->refresh_arguments())
        return numeric::quiet_nan();
    return (*this->function_)(prototype_index_, this->parameter_list_);
}

template <typename T>
string_function_node<T>::string_function_node(igeneric_function<T>* f,
                                              const std::vector<expression_node<T>*>& arguments)
    : generic_function_node<T, igeneric_function<T>>(f, arguments)
{
    // Before the first call the result is an empty string, and its range covers exactly that.
    result_range_.set_whole(0);
}

template <typename T>
T string_function_node<T>::evaluate()
{
    if (!this->refresh_arguments()) {
        // The string stays; its range fails until a call succeeds again.
        result_range_.set_failed();
        return numeric::quiet_nan();
    }
    // The call goes through a virtual step, so the multimode form replaces only the call and keeps
    // the range handling here. The range is set afterwards because the length is known only then:
    // a 5-character result gives set_whole(5).
    T result = call_function();
    result_range_.set_whole(result_string_.size());
    return result;
}

template <typename T>
void string_function_node<T>::collect_node_state(node_state_list<T>& list)
{
    generic_function_node<T, igeneric_function<T>>::collect_node_state(list);
    list.add_string(&result_string_);
    list.add_size(&result_range_.end_const.second);
    list.add_flag(&result_range_.end_const.first);
}

template <typename T>
T string_function_node<T>::call_function()
{
    // The string is not cleared first, so the function receives the previous call's result in it.
    return (*this->function_)(result_string_, this->parameter_list_);
}

template <typename T>
T multimode_strfunction_node<T>::call_function()
{
    return (*this->function_)(prototype_index_, this->result_string_, this->parameter_list_);
}

using numeric::real;

template class generic_function_node<real, igeneric_function<real>>;
// Instantiating the class compiles its evaluate as well, which is why null_igenfunc needs a call
// operator although return nodes override evaluate.
template class generic_function_node<real, null_igenfunc<real>>;
template class multimode_genfunction_node<real>;
template class string_function_node<real>;
template class multimode_strfunction_node<real>;

generic_call_node* create_generic_call_node(igeneric_function<real>* f,
                                            const std::vector<expression_node<real>*>& arguments,
                                            std::size_t prototype, bool string_result)
{
    if (string_result) {
        // Only npos means that no prototype is passed; index 0 is an ordinary prototype and
        // selects the multimode form.
        if (prototype == npos)
            return create_node<string_function_node<real>>(f, arguments);
        return create_node<multimode_strfunction_node<real>>(f, arguments, prototype);
    }
    if (prototype == npos)
        return create_node<generic_call_node>(f, arguments);
    return create_node<multimode_genfunction_node<real>>(f, arguments, prototype);
}

} // namespace ormeca::details
