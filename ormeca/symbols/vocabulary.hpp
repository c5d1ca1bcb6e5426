#pragma once

#include <cstddef>
#include <string>

// The language's fixed vocabulary, built once before main by the program's
// one static initialiser (build_vocabulary_tables) and read-only afterwards.
namespace ormeca::details {

constexpr std::size_t reserved_word_count = 33;
constexpr std::size_t reserved_symbol_count = 89;
constexpr std::size_t base_function_count = 58;
constexpr std::size_t arithmetic_operator_count = 6;
constexpr std::size_t assignment_operator_count = 6;
constexpr std::size_t inequality_operator_count = 8;

extern std::string reserved_word_list[reserved_word_count];
extern std::string reserved_symbol_list[reserved_symbol_count];
extern std::string base_function_names[base_function_count];
extern std::string arithmetic_operators[arithmetic_operator_count];
extern std::string assignment_operators[assignment_operator_count];
extern std::string inequality_operators[inequality_operator_count];

void build_vocabulary_tables();

} // namespace ormeca::details
