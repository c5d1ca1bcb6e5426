#include "ormeca/compositor/composed_functions.hpp"

#include <algorithm>
#include <limits>

#include "ormeca/nodes/functions/function_nodes.hpp"
#include "ormeca/numeric/packed_values.hpp"

namespace ormeca {

using details::local_data_entry;

template <typename T>
function_compositor<T>::base_func::base_func(std::size_t parameter_count, std::size_t stack_reserve)
    : ifunction<T>(parameter_count), param_refs_(parameter_count, nullptr), stack_reserve_(stack_reserve)
{
    this->zero_parameter_call_allowed = false;
    // Never folded into a constant: each call runs the body.
    this->side_effects = true;
    this->min_parameter_count = 0;
    this->max_parameter_count = std::numeric_limits<std::size_t>::max();
}

template <typename T>
function_compositor<T>::base_func::~base_func()
{
    for (base_func* callee : callees_)
        callee->release();
}

template <typename T>
bool function_compositor<T>::base_func::bind_body(const expression<T>& compiled)
{
    body_ = compiled;
    // A call asks for what this body needs, not for the deepest tree.
    if (details::expression_node<T>* root = body_.root())
        stack_reserve_ = details::body_stack_reserve(root->compute_depth());
    std::fill(param_refs_.begin(), param_refs_.end(), nullptr);
    local_value_refs_.clear();
    local_string_refs_.clear();
    local_value_total_ = 0;
    node_state_ = details::node_state_list<T>();
    for (base_func* callee : callees_)
        callee->release();
    callees_.clear();

    const std::size_t n = param_refs_.size();
    if (const details::expression_block<T>* block = body_.block()) {
        for (const local_data_entry& entry : block->local_data) {
            T* values = static_cast<T*>(entry.pointer);
            switch (entry.kind) {
            case details::ld_value:
            case details::ld_values:
                if (entry.size == 0)
                    break;
                // The generated definitions of the parameters come first in
                // the text, so they are the uninitialised definitions 1 to n;
                // one the body writes itself is an ordinary local.
                if (entry.kind == details::ld_value && entry.definition_number >= 1 && entry.definition_number <= n) {
                    param_refs_[entry.definition_number - 1] = values;
                    break;
                }
                local_value_refs_.emplace_back(values, entry.size);
                local_value_total_ += entry.size;
                break;
            case details::ld_string:
                // Strings are empty when compiled; every one takes part.
                local_string_refs_.push_back(static_cast<std::string*>(entry.pointer));
                break;
            default:
                break;
            }
        }
    }
    gather_body_nodes();
    frame_values_ = n + local_value_total_ + node_state_.value_total();
    frame_scalars_ = n;
    for (const auto& range : local_value_refs_)
        frame_scalars_ += range.second == 1;
    for (const auto& range : node_state_.values())
        frame_scalars_ += range.second == 1;
    frame_strings_ = local_string_refs_.size() + node_state_.strings().size();
    frame_used_ = frame_values_ != 0 || frame_strings_ != 0 || !node_state_.empty();

    bool all_found = true;
    for (T* parameter : param_refs_) {
        if (parameter)
            mpfr_set_ui(parameter->mpfr_ptr(), 0, details::numeric::rounding());
        all_found = all_found && parameter;
    }
    return all_found;
}

template <typename T>
void function_compositor<T>::base_func::gather_body_nodes()
{
    const details::expression_block<T>* block = body_.block();
    if (!block || !block->root)
        return;
    // The nodes of the locals (a string's keeps its length) belong to the
    // local data, not to the tree.
    for (const local_data_entry& entry : block->local_data)
        if (entry.kind == details::ld_node && entry.pointer)
            static_cast<details::expression_node<T>*>(entry.pointer)->collect_node_state(node_state_);
    details::expression_node<T>* root = block->root;
    std::vector<details::expression_node<T>**> slots;
    details::collect_owned_nodes(root, slots);
    for (details::expression_node<T>** slot : slots) {
        details::expression_node<T>* node = *slot;
        node->collect_node_state(node_state_);
        // A body's call of its own function does not keep it alive.
        auto* callee = dynamic_cast<base_func*>(details::called_function(node));
        if (callee && callee != this && std::find(callees_.begin(), callees_.end(), callee) == callees_.end()) {
            // The share is taken once the list holds it: a push that finds no
            // memory must leave none behind, as nothing would give it back.
            callees_.push_back(callee);
            callee->acquire();
        }
    }
}

template <typename T>
T function_compositor<T>::base_func::run_body(expression<T>& body)
{
    return body.value();
}

namespace {

// Walks a frame's values and strings against the storage they belong to, in
// the order the frame keeps them: vectors(first, count) for the ranges of
// more than one value, first of all; parameter(storage, saved) for the
// parameters; other(storage, saved) for the rest.
template <typename T, typename Frame, typename Vectors, typename Parameter, typename Other>
void pair_frame(Frame& saved, const std::vector<T*>& params, const std::vector<std::pair<T*, std::size_t>>& locals,
                const std::vector<std::string*>& strings, const details::node_state_list<T>& held,
                Vectors vectors, Parameter parameter, Other other)
{
    for (const auto& range : locals)
        if (range.second > 1)
            vectors(range.first, range.second);
    for (const auto& range : held.values())
        if (range.second > 1)
            vectors(range.first, range.second);
    T* value = saved.values.data();
    for (T* p : params)
        parameter(*p, *value++);
    for (const auto& range : locals)
        if (range.second == 1)
            other(*range.first, *value++);
    for (const auto& range : held.values())
        if (range.second == 1)
            other(*range.first, *value++);
    std::string* text = saved.strings.data();
    for (std::string* s : strings)
        other(*s, *text++);
    for (std::string* s : held.strings())
        other(*s, *text++);
    std::size_t* size = saved.sizes.data();
    for (std::size_t* s : held.sizes())
        other(*s, *size++);
    char* flag = saved.flags.data();
    for (bool* f : held.flags()) {
        bool value = *flag != 0;
        other(*f, value);
        *flag++ = value;
    }
}

// Each saved value takes its storage's precision and value.
const auto copy_to_frame = [](const auto& storage, auto& saved) { saved = storage; };
// What a frame slot held before is of no further use.
const auto exchange = [](auto& storage, auto& saved) {
    using std::swap;
    swap(storage, saved);
};

} // namespace

template <typename T>
void function_compositor<T>::base_func::save_frame(bool move_parameters)
{
    const std::size_t depth = active_calls_;
    if (depth != 0 && frame_used_) {
        const bool fresh_frame = saved_frames_.size() < depth;
        if (fresh_frame) {
            frame fresh;
            fresh.values.resize(frame_scalars_);
            fresh.strings.resize(frame_strings_);
            fresh.sizes.resize(node_state_.sizes().size());
            fresh.flags.resize(node_state_.flags().size());
            saved_frames_.push_back(std::move(fresh));
        }
        frame& saved = saved_frames_[depth - 1];
        saved.packed.clear();
        // Packed first: what may fail to fit does so before a parameter has moved.
        const auto pack = [&saved](T* first, std::size_t count) {
            details::numeric::pack_values(saved.packed, first, count);
        };
        // The running call goes on with its locals as they are, so those are copied.
        if (move_parameters)
            pair_frame(saved, param_refs_, local_value_refs_, local_string_refs_, node_state_, pack, exchange,
                       copy_to_frame);
        else
            pair_frame(saved, param_refs_, local_value_refs_, local_string_refs_, node_state_, pack, copy_to_frame,
                       copy_to_frame);
        // A deep recursion keeps many of these: no room beyond what the first
        // save needed (a kept frame grows again if it must).
        if (fresh_frame)
            saved.packed.shrink_to_fit();
    }
    // Counted last: a frame that failed to save is not restored.
    active_calls_ = depth + 1;
}

template <typename T>
void function_compositor<T>::base_func::restore_frame()
{
    const std::size_t depth = --active_calls_;
    if (depth == 0 || saved_frames_.size() < depth)
        return;
    frame& saved = saved_frames_[depth - 1];
    std::size_t at = 0;
    const auto unpack = [&saved, &at](T* first, std::size_t count) {
        at = details::numeric::unpack_values(saved.packed, at, first, count);
    };
    // The ending call's values are dropped, so the saved ones move back.
    pair_frame(saved, param_refs_, local_value_refs_, local_string_refs_, node_state_, unpack, exchange, exchange);
}

template <typename T>
void function_compositor<T>::base_func::release_idle_frames()
{
    const std::size_t in_use = active_calls_ == 0 ? 0 : active_calls_ - 1;
    if (saved_frames_.size() > in_use)
        saved_frames_.erase(saved_frames_.begin() + static_cast<std::ptrdiff_t>(in_use), saved_frames_.end());
}

template <typename T>
template <std::size_t N>
T function_compositor<T>::func_nparam_retval<N>::run_body(expression<T>& body)
{
    T value = body.value();
    if (body.return_invoked()) {
        // Only bodies whose every return hands back a scalar first get here.
        const parameter_list& returned = body.results().values;
        if (!returned.empty() && returned.front().kind == pk_scalar && returned.front().data)
            return *static_cast<const T*>(returned.front().data);
    }
    return value;
}

using details::numeric::real;

template class function_compositor<real>::base_func;
#define ORMECA_INSTANTIATE_COMPOSED(N)                               \
    template class function_compositor<real>::func_nparam<N>;        \
    template class function_compositor<real>::func_nparam_retval<N>;
ORMECA_INSTANTIATE_COMPOSED(0)
ORMECA_INSTANTIATE_COMPOSED(1)
ORMECA_INSTANTIATE_COMPOSED(2)
ORMECA_INSTANTIATE_COMPOSED(3)
ORMECA_INSTANTIATE_COMPOSED(4)
ORMECA_INSTANTIATE_COMPOSED(5)
ORMECA_INSTANTIATE_COMPOSED(6)
#undef ORMECA_INSTANTIATE_COMPOSED

} // namespace ormeca
