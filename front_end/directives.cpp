/*
 * Turns one directive line into a changed setting or an immediate action. process_directive trims
 * the line, then tries exact flag names, two fixed commands, prefixes that take an argument, and
 * last $begin and $function; the first match ends the search, and a line nothing matches is
 * printed as invalid. The flags, the batch count and the sets of disabled operators belong to the
 * repl_context passed in, while the precision is MPFR's own default, outside it. A number is
 * checked in full before it is stored, so a refused one leaves the old setting in place.
 */
#include "front_end/directives.hpp"

#include <algorithm>
#include <cstdio>

#include "front_end/expression_runner.hpp"
#include "front_end/script_files.hpp"
#include "ormeca/symbols/vocabulary.hpp"

namespace ormeca::calc {

namespace {

using name_set = parser_settings::name_set;

bool starts_with(const std::string& text, const char* prefix)
{
    // compare clamps the length to the text, so a text shorter than prefix compares unequal and
    // needs no length test first.
    return text.compare(0, std::char_traits<char>::length(prefix), prefix) == 0;
}

// Blanks, then decimal digits only and at least one; false otherwise or when
// the number passes limit. "1e3" or "0x10" is refused, not read as 1 or 0.
bool read_count(const std::string& argument, long limit, long& value)
{
    std::size_t i = argument.find_first_not_of(' ');
    if (i == std::string::npos)
        return false;
    value = 0;
    for (; i < argument.size(); ++i) {
        const char c = argument[i];
        if (c < '0' || c > '9')
            return false;
        // The limit is tested after each digit, so value is at most limit when it is multiplied
        // again; limit * 10 + 9 must therefore fit in a long. With limit 500, "512" goes 5, 51,
        // 512 and is refused, with 512 left in value: callers must not use value after false.
        value = value * 10 + (c - '0');
        if (value > limit)
            return false;
    }
    return true;
}

void print_invalid(const std::string& line)
{
    std::printf("\nERROR - Invalid directive: %s\n", line.c_str());
}

bool set_precision(const std::string& argument)
{
    long value = 0;
    // The smaller of the two caps is the limit. The lower bound is tested only once the reading
    // has succeeded; "0" reads well but falls below MPFR_PREC_MIN.
    if (!read_count(argument, std::min<long>(max_directive_precision, MPFR_PREC_MAX), value) ||
        value < MPFR_PREC_MIN)
        return false;
    // Only numbers initialised afterwards get this precision; existing ones keep their own.
    mpfr_set_default_prec(static_cast<mpfr_prec_t>(value));
    return true;
}

bool set_batch_count(repl_context& context, const std::string& argument)
{
    long value = 0;
    if (!read_count(argument, max_batch_run_count, value))
        return false;
    context.batch_run_count = static_cast<std::int64_t>(value);
    return true;
}

// Looks text up in ids and uses the id, counted from 1, to pick the operator's spelling in table:
// id 1 is table[0], id N the last entry. N comes from the array itself, so the range test follows
// the table's size. An unknown text or an id out of range changes nothing and prints nothing.
template <std::size_t N>
void switch_operator(const std::map<std::string, int>& ids, const std::string (&table)[N], name_set& disabled,
                     const std::string& text, bool disable)
{
    const auto it = ids.find(text);
    if (it == ids.end())
        return;
    const int id = it->second;
    if (id < 1 || static_cast<std::size_t>(id) > N)
        return;
    if (disable)
        disabled.insert(table[id - 1]);
    else
        disabled.erase(table[id - 1]);
}

} // namespace

// This function and the five below differ only in the family and the last argument. The id map,
// table and disabled set must be of one family, since an id has meaning only as a position in its
// own table.
void disable_arithmetic_operator(repl_context& context, const std::string& text)
{
    switch_operator(context.arithmetic_operator_ids, details::arithmetic_operators,
                    context.parser.settings.disabled_arithmetic_operators, text, true);
}

void disable_assignment_operator(repl_context& context, const std::string& text)
{
    switch_operator(context.assignment_operator_ids, details::assignment_operators,
                    context.parser.settings.disabled_assignment_operators, text, true);
}

void disable_inequality_operator(repl_context& context, const std::string& text)
{
    switch_operator(context.inequality_operator_ids, details::inequality_operators,
                    context.parser.settings.disabled_inequality_operators, text, true);
}

void enable_arithmetic_operator(repl_context& context, const std::string& text)
{
    switch_operator(context.arithmetic_operator_ids, details::arithmetic_operators,
                    context.parser.settings.disabled_arithmetic_operators, text, false);
}

void enable_assignment_operator(repl_context& context, const std::string& text)
{
    switch_operator(context.assignment_operator_ids, details::assignment_operators,
                    context.parser.settings.disabled_assignment_operators, text, false);
}

void enable_inequality_operator(repl_context& context, const std::string& text)
{
    switch_operator(context.inequality_operator_ids, details::inequality_operators,
                    context.parser.settings.disabled_inequality_operators, text, false);
}

void list_variables(repl_context& context)
{
    table_type::variable_list list;
    context.variable_symbol_table.collect_variable_values(list);
    std::size_t width = 0;
    for (const auto& entry : list)
        width = std::max(width, entry.first.size());
    const std::string blanks(width, ' ');
    for (std::size_t i = 0; i < list.size(); ++i) {
        const int pad = static_cast<int>(width - list[i].first.size());
        // The precision in %*.*s cuts blanks to pad characters, which lines the values up. With
        // names "x" and "rate" the width is 4, so "x" gets 3 blanks and "rate" none.
        std::printf("%02d %s%*.*s %s\n", static_cast<int>(i), list[i].first.c_str(), pad, pad, blanks.c_str(),
                    value_text(list[i].second).c_str());
    }
}

void run_block(repl_context& context)
{
    std::string block;
    // Nothing runs when the reading reports failure, even if block already holds some lines.
    if (read_lines_to_end(true, block))
        run_expression(context, block);
}

void process_directive(repl_context& context, std::string line)
{
    trim_whitespace(line);

    struct flag_directive {
        const char* text;
        bool repl_context::*flag;
        bool value;
    };
    // Names must match the whole line. The local_vardef pair has its values reversed because its
    // flag records the disabled state.
    static const flag_directive flags[] = {
        {"$enable_cache", &repl_context::enable_cache, true},
        {"$disable_cache", &repl_context::enable_cache, false},
        {"$enable_symbol_dump", &repl_context::enable_symbol_dump, true},
        {"$disable_symbol_dump", &repl_context::enable_symbol_dump, false},
        {"$enable_assignment_dump", &repl_context::enable_assignment_dump, true},
        {"$disable_assignment_dump", &repl_context::enable_assignment_dump, false},
        {"$enable_timer", &repl_context::enable_timer, true},
        {"$enable_compile_timer", &repl_context::enable_compile_timer, true},
        {"$disable_timer", &repl_context::enable_timer, false},
        {"$disable_compile_timer", &repl_context::enable_compile_timer, false},
        {"$enable_usr", &repl_context::enable_usr, true},
        {"$disable_usr", &repl_context::enable_usr, false},
        {"$enable_local_vardef", &repl_context::disable_local_vardef, false},
        {"$disable_local_vardef", &repl_context::disable_local_vardef, true},
    };
    for (const flag_directive& d : flags) {
        if (line == d.text) {
            context.*d.flag = d.value;
            return;
        }
    }
    if (line == "$list_vars") {
        list_variables(context);
        return;
    }
    if (line == "$clear_functions") {
        context.clear_functions();
        return;
    }

    enum action { set_precision_action, batch_action, load_action, operator_action };
    using operator_switch = void (*)(repl_context&, const std::string&);
    struct prefix_directive {
        const char* prefix;
        std::size_t minimum_length;
        std::size_t argument_from;
        action kind;
        // Null except in the operator_action rows, the only kind that calls it.
        operator_switch apply;
    };
    // argument_from counts characters, so it must change along with its prefix. "$disable
    // arithmetic " has 20, so "$disable arithmetic +" yields "+". The precision row starts at 14,
    // on the blank itself, which read_count skips.
    static const prefix_directive prefixed[] = {
        {"$set_mpfr_prec ", 16, 14, set_precision_action, nullptr},
        {"$batch_run ", 13, 11, batch_action, nullptr},
        {"$load ", 8, 6, load_action, nullptr},
        {"$disable arithmetic ", 21, 20, operator_action, &disable_arithmetic_operator},
        {"$disable assignment ", 21, 20, operator_action, &disable_assignment_operator},
        {"$disable inequality ", 21, 20, operator_action, &disable_inequality_operator},
        {"$enable arithmetic ", 20, 19, operator_action, &enable_arithmetic_operator},
        {"$enable assignment ", 20, 19, operator_action, &enable_assignment_operator},
        {"$enable inequality ", 20, 19, operator_action, &enable_inequality_operator},
    };
    for (const prefix_directive& d : prefixed) {
        if (!starts_with(line, d.prefix) || line.size() < d.minimum_length)
            continue;
        const std::string argument = line.substr(d.argument_from);
        switch (d.kind) {
        case set_precision_action:
            if (!set_precision(argument))
                print_invalid(line);
            return;
        case batch_action:
            if (!set_batch_count(context, argument))
                print_invalid(line);
            return;
        case load_action: run_file(context, argument); return;
        case operator_action: d.apply(context, argument); return;
        }
    }

    if (line == "$begin") {
        run_block(context);
        return;
    }
    // Matched by its beginning, since more text may follow the word; the line is passed on whole,
    // "$function" included.
    if (starts_with(line, "$function")) {
        load_function_definitions(context, line, true);
        return;
    }
    print_invalid(line);
}

} // namespace ormeca::calc
