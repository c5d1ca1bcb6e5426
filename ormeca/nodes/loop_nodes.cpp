#include "ormeca/nodes/loop_nodes.hpp"

#include "ormeca/numeric/memory_reserve_state.hpp"

namespace ormeca::details {

namespace {

// Runs the body once into result. False when a break ended the loop; result
// then holds the break value. Only the body is guarded: signals from the
// condition, initialiser or incrementer pass on.
template <bool CatchSignals, typename T>
bool run_body(expression_node<T>* body, T& result)
{
    if constexpr (!CatchSignals) {
        body->evaluate_into(result);
    } else {
        try {
            body->evaluate_into(result);
        } catch (const break_exception<T>& signal) {
            result = signal.value;
            return false;
        } catch (const continue_exception&) {
        }
    }
    return true;
}

// One round after the condition has held: false ends the loop, when the
// check refuses the round (reported to the hook) or the body breaks.
template <bool CatchSignals, typename T, typename Check>
bool run_round(Check& check, expression_node<T>* body, T& result)
{
    numeric::check_memory();
    if (!check.permit()) {
        check.stop();
        return false;
    }
    return run_body<CatchSignals>(body, result);
}

} // namespace

template <typename T>
template <bool CatchSignals, typename Check>
T while_loop_node<T>::run(Check& check)
{
    T result(0);
    check.start(0);
    while (branch_evaluates_true(this->condition_) && run_round<CatchSignals>(check, this->body_.first, result)) {
    }
    return result;
}

template <typename T>
template <bool CatchSignals, typename Check>
T repeat_until_loop_node<T>::run(Check& check)
{
    T result(0);
    // The checked repeat loop counts its unconditional first run; the checked
    // break/continue form does not.
    check.start(CatchSignals ? 0 : 1);
    if (!run_body<CatchSignals>(this->body_.first, result))
        return result;
    // A NaN condition is not zero, so it ends the loop.
    while (evaluates_false(this->condition_.first) && run_round<CatchSignals>(check, this->body_.first, result)) {
    }
    return result;
}

template <typename T>
template <bool CatchSignals, typename Check>
T for_loop_node<T>::run(Check& check)
{
    T result(0);
    check.start(0);
    if (initialiser_.first)
        initialiser_.first->evaluate_for_effect();
    // A break skips the incrementer; a continue does not.
    while (branch_evaluates_true(condition_) && run_round<CatchSignals>(check, body_.first, result)) {
        if (incrementer_.first)
            incrementer_.first->evaluate_for_effect();
    }
    return result;
}

using numeric::real;

#define ORMECA_INSTANTIATE_LOOP(loop)                                                   \
    template class loop<real>;                                                          \
    template real loop<real>::run<false, unchecked_loop>(unchecked_loop&);              \
    template real loop<real>::run<true, unchecked_loop>(unchecked_loop&);               \
    template real loop<real>::run<false, loop_runtime_checker>(loop_runtime_checker&);  \
    template real loop<real>::run<true, loop_runtime_checker>(loop_runtime_checker&);   \
    template class loop_bc_node<loop<real>>;                                            \
    template class loop_rtc_node<loop<real>, false>;                                    \
    template class loop_rtc_node<loop<real>, true>;

ORMECA_INSTANTIATE_LOOP(while_loop_node)
ORMECA_INSTANTIATE_LOOP(repeat_until_loop_node)
ORMECA_INSTANTIATE_LOOP(for_loop_node)
#undef ORMECA_INSTANTIATE_LOOP

} // namespace ormeca::details
