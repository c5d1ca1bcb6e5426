#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <gmp.h>

#include "ormeca/compositor/function_compositor.hpp"
#include "ormeca/nodes/node_state.hpp"
#include "ormeca/numeric/memory_reserve_state.hpp"

namespace ormeca {

namespace details {

// The ifunction call of exactly N arguments, made by Base::call; each class
// overrides its own arity only.
template <typename Base, typename Indices>
class composed_call_of;

template <typename Base, std::size_t... I>
class composed_call_of<Base, std::index_sequence<I...>> : public Base {
    template <std::size_t>
    using argument = const typename Base::value_type&;

public:
    using Base::Base;
    typename Base::value_type operator()(argument<I>... arguments) override { return this->call(arguments...); }
};

template <typename Base, std::size_t N>
using composed_call = composed_call_of<Base, std::make_index_sequence<N>>;

} // namespace details

// The callable object behind one user function. Its body refers to one set
// of parameters, locals and node-held values, shared by every call in
// progress; a call that starts while another call of the same object runs
// saves that set as its frame and puts it back when it ends, so recursion
// works. Calls that do not overlap copy nothing.
template <typename T>
class function_compositor<T>::base_func : public ifunction<T> {
public:
    using value_type = T;

    // stack_reserve: the stack a call must find left for its body, until
    // bind_body sizes it for the body it binds.
    base_func(std::size_t parameter_count, std::size_t stack_reserve);
    ~base_func() override;
    base_func(const base_func&) = delete;
    base_func& operator=(const base_func&) = delete;

    // Takes a share of the compiled body and finds in it the parameters (by
    // their generated definitions), the locals and what its nodes hold
    // between children; shares the other composed functions the body calls.
    // Sets the parameters to 0, and the stack a call asks for to what the
    // body's depth needs. False when a parameter definition is missing.
    bool bind_body(const expression<T>& compiled);
    virtual T run_body(expression<T>& body);

    // The compositor holds one share, and so does every other composed
    // function whose body calls this one; the last release deletes it.
    void acquire() { ++holders_; }
    void release()
    {
        if (--holders_ == 0)
            delete this;
    }

    std::size_t active_calls() const { return active_calls_; }
    // Values and strings a saved frame holds; 0 when a call saves nothing.
    std::size_t frame_value_count() const { return frame_values_; }
    std::size_t frame_string_count() const { return frame_strings_; }
    // Frames whose storage is kept for the next recursion; none until a
    // call overlaps another.
    std::size_t kept_frames() const { return saved_frames_.size(); }
    const expression<T>& body() const { return body_; }

protected:
    // One call: bind the arguments to the parameters, evaluate the body.
    template <typename... Arguments>
    T call(const Arguments&... arguments)
    {
        details::composed_call_scope scope(stack_reserve_);
        // On re-entry the outer call's parameters move into the frame, as
        // the arguments overwrite them next; an argument that is a
        // parameter itself (a direct call) keeps them where they are.
        save_frame(!(is_parameter(arguments) || ...));
        T result = [&] {
            try {
                details::numeric::check_memory();
                std::size_t k = 0;
                // A parameter takes the argument's precision and value.
                ((*param_refs_[k++] = arguments), ...);
                return run_body(body_);
            } catch (...) {
                restore_frame();
                release_idle_frames();
                throw;
            }
        }();
        restore_frame();
        return result;
    }

private:
    // A saved frame: the local and node-held vectors packed in that order;
    // the parameters, then the other local and node-held values; the local
    // and node-held strings; the node-held sizes and flags.
    struct frame {
        std::vector<mp_limb_t> packed;
        std::vector<T> values;
        std::vector<std::string> strings;
        std::vector<std::size_t> sizes;
        std::vector<char> flags;
    };

    void save_frame(bool move_parameters);
    void restore_frame();
    // A line that fails (out of memory, say) drops the storage its deeper
    // calls kept, rather than holding it for a recursion to come.
    void release_idle_frames();
    bool is_parameter(const T& value) const
    {
        return std::find(param_refs_.begin(), param_refs_.end(), &value) != param_refs_.end();
    }
    void gather_body_nodes();

    expression<T> body_;
    std::vector<T*> param_refs_;
    std::vector<std::pair<T*, std::size_t>> local_value_refs_;
    std::vector<std::string*> local_string_refs_;
    std::size_t local_value_total_ = 0;
    details::node_state_list<T> node_state_;
    std::size_t frame_values_ = 0;
    // Of those, the ones not packed.
    std::size_t frame_scalars_ = 0;
    std::size_t frame_strings_ = 0;
    // Whether a frame holds anything at all.
    bool frame_used_ = false;
    std::size_t active_calls_ = 0;
    // Frames of the calls below the running one; the storage is kept for the
    // next recursion, so only the first active_calls_ - 1 are in use.
    std::vector<frame> saved_frames_;
    std::vector<base_func*> callees_;
    std::size_t holders_ = 1;
    std::size_t stack_reserve_;
};

template <typename T>
template <std::size_t N>
class function_compositor<T>::func_nparam : public details::composed_call<base_func, N> {
public:
    explicit func_nparam(std::size_t stack_reserve) : details::composed_call<base_func, N>(N, stack_reserve) {}
};

// A body with return statements: the value of the return that ran, if one did.
template <typename T>
template <std::size_t N>
class function_compositor<T>::func_nparam_retval : public func_nparam<N> {
public:
    using func_nparam<N>::func_nparam;
    T run_body(expression<T>& body) override;
};

} // namespace ormeca
