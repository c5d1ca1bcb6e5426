#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "front_end/script_files.hpp"

namespace ormeca::calc {
namespace {

struct taken_definition {
    std::string name;
    std::vector<std::string> parameters;
    std::string body;
};

struct scan_case {
    const char* text;
    std::vector<taken_definition> taken;
    int final_code;       // the code after the definitions; 0: the text was used up
    std::size_t rest_at;  // where the text not taken starts
};

// Scans until the text is used up or a call takes no definition.
void expect_scan(const std::string& text, const std::vector<taken_definition>& taken, int final_code,
                 std::size_t rest_at)
{
    definition_scanner scanner(text);
    std::size_t index = 0;
    int code = 0;
    while (scanner.rest_offset() < text.size()) {
        function_definition record;
        code = scanner.extract_function_definition(record);
        if (code != definition_taken)
            break;
        ASSERT_LT(index, taken.size()) << "more definitions than expected";
        const taken_definition& want = taken[index++];
        EXPECT_EQ(record.name, want.name);
        EXPECT_EQ(record.parameters, want.parameters);
        EXPECT_EQ(record.body, want.body);
        code = 0;
    }
    EXPECT_EQ(index, taken.size());
    EXPECT_EQ(code, final_code);
    EXPECT_EQ(scanner.rest_offset(), rest_at);
    EXPECT_EQ(scanner.rest(), std::string_view(text).substr(rest_at));
}

TEST(DefinitionScanner, TakesDefinitionsOffTheFrontOfTheText)
{
    const std::string semicolon = "function h(a, b) { '}' + { a } }; h(1, 2)";
    const std::string comment = "/* c */ function F() { # }\n 1 }";
    const std::string two = "function f(x) {x}FUNCTION g(y,z) { y }\n g(1, 2)";
    const scan_case cases[] = {
        {"function f(x) { x + 1 }\nf(2)\n", {{"f", {"x"}, "{ x + 1 }"}}, not_a_definition, 23},
        {"FuNcTiOn g() {1}", {{"g", {}, "{1}"}}, 0, 16},
        // a brace in a string is no token; ";" ends the definitions
        {semicolon.c_str(), {{"h", {"a", "b"}, "{ '}' + { a } }"}}, not_a_definition, semicolon.find(';')},
        // a brace in a comment is no token either
        {comment.c_str(), {{"F", {}, "{ # }\n 1 }"}}, 0, comment.size()},
        {two.c_str(), {{"f", {"x"}, "{x}"}, {"g", {"y", "z"}, "{ y }"}}, not_a_definition, two.find('\n')},
        {"1 + 2", {}, not_a_definition, 0},
        {"functions(x) {x}", {}, not_a_definition, 0},
        {"function f(x { x }", {}, definition_syntax_error, 0},
        {"function f(x) { x", {}, definition_syntax_error, 0},
        {"function f(x,) { x }", {}, definition_syntax_error, 0},
        {"function (x) { x }", {}, definition_syntax_error, 0},
        {"function f(x) x", {}, definition_syntax_error, 0},
        // the lexer sees the whole text before any definition is taken
        {"function f(x) { x } 1 @ 2", {}, definition_lexer_error, 0},
        {"function f(x) { x } function g() { 1 }} ", {{"f", {"x"}, "{ x }"}, {"g", {}, "{ 1 }"}}, not_a_definition, 38},
    };
    for (const scan_case& c : cases) {
        SCOPED_TRACE(c.text);
        expect_scan(c.text, c.taken, c.final_code, c.rest_at);
    }
}

// Scanning is linear in the text: re-tokenizing what is left for each
// definition would lex some 60 GB here and never finish within the
// test's timeout.
TEST(DefinitionScanner, ManyDefinitionsAreTakenInOnePass)
{
    constexpr int count = 40000;
    std::string text;
    std::vector<taken_definition> taken;
    for (int i = 0; i < count; ++i) {
        const std::string n = std::to_string(i);
        taken.push_back({"f" + n, {"a", "b" + n}, "{ var s := a; { s += b" + n + " * " + n + " }; s }"});
        text += "function " + taken.back().name + "(a, b" + n + ")\n" + taken.back().body + "\n";
    }
    const std::size_t rest_at = text.size() - 1;
    text += "f1(2, 3)\n";
    ASSERT_GT(text.size(), std::size_t(1) << 20);
    expect_scan(text, taken, not_a_definition, rest_at);
}

} // namespace
} // namespace ormeca::calc
