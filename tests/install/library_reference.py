#!/usr/bin/python3
"""Checks the reference of docs/library.md against the installed headers.

The tree given is installed into a temporary prefix, and every header it
installs is run through the C++ preprocessor, as an embedder's compiler
sees it: comments gone, the .def tables expanded, #define and #undef kept
in place. The public declarations are what an embedder can name: the
namespaces, classes, enums and their enumerators, functions, variables,
aliases and using-declarations at namespace scope outside namespaces named
"details", the members of the public sections of those classes, the members
of the public sections of the classes that a using-declaration brings out of
"details" (hooks.hpp's), and the macros left defined outside "details". Left
out: the standard library's text, destructors, deleted functions, friends,
members defined outside their class (declared inside it), and macros
undefined again.

The reference is the section "## Reference" of the guide. A "####" heading
names one scope, or several, by its code spans: the first is a full name
(`ormeca::symbol_table<T>`, template arguments ignored), a later one
without "::" a sibling of the first; the heading names those scopes
themselves too. A list item under it whose text begins with code spans
(joined by ",", "and" or "or") names what each span declares: a function,
field, type, enum with its enumerators, alias, constant or macro, in each
scope of the heading. A constructor is named by its class's name.

It fails when a public declaration is not named ("not in the reference"),
and when an entry of the reference names no public declaration, except in
a scope of "details" that the reference shows on purpose (what
symbol_table::variable_node() gives), where the name need only be declared.
With --list it prints every public declaration instead."""
import argparse
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile

PUNCTUATORS = ["...", "<<=", ">>=", "->*", "::", "->", "++", "--", "<<", ">>", "<=", ">=", "==", "!=", "&&",
               "||", "+=", "-=", "*=", "/=", "%=", "&=", "|=", "^=", "##", ".*"]
TOKEN = re.compile(r"""
    (?P<blank>\s+)
  | (?P<string>(?:u8|u|U|L)?"(?:\\.|[^"\\])*")
  | (?P<char>(?:u8|u|U|L)?'(?:\\.|[^'\\])*')
  | (?P<number>\.?[0-9](?:[eEpP][+-]|[0-9A-Za-z_.'])*)
  | (?P<name>[A-Za-z_][A-Za-z_0-9]*)
  | (?P<punct>%s|.)
""" % "|".join(re.escape(p) for p in PUNCTUATORS), re.X | re.S)
NAME = re.compile(r"^[A-Za-z_]\w*$")
CLOSE = {"(": ")", "[": "]", "{": "}"}
# Words after which a "<" opens no template argument list.
KEYWORDS = {"inline", "static", "constexpr", "virtual", "explicit", "extern", "thread_local", "mutable", "friend",
            "typename", "const", "volatile", "unsigned", "signed", "long", "short", "int", "char", "bool", "void",
            "double", "float", "auto", "noexcept", "override", "final", "register", "operator", "return"}
SPECIFIERS = ("inline", "static", "constexpr", "extern", "thread_local", "explicit", "virtual")


def tokens_of(text):
    return [m.group() for m in TOKEN.finditer(text) if m.lastgroup != "blank"]


def opens_template(previous):
    return previous is not None and NAME.match(previous) is not None and previous not in KEYWORDS


class Declaration:
    def __init__(self, scope, name, kind, public, accessible):
        # public: an embedder can name it; accessible: it stands in a public
        # section of its class, or at namespace scope, wherever that is.
        self.scope, self.name, self.kind = scope, name, kind
        self.public, self.accessible = public, accessible

    def key(self):
        return (self.scope, self.name)


def installed_tokens(include, flags):
    """The tokens of every header under include/ormeca, preprocessed, with
    each #define and #undef as two tokens ("#define", the name)."""
    include = os.path.abspath(include)
    headers = sorted(glob.glob(os.path.join(include, "ormeca", "**", "*.hpp"), recursive=True))
    if not headers:
        raise SystemExit("no headers installed under %s" % include)
    with tempfile.TemporaryDirectory() as work:
        source = os.path.join(work, "all_headers.cpp")
        with open(source, "w", encoding="utf-8") as f:
            f.write("".join('#include "%s"\n' % header for header in headers))
        done = subprocess.run(["c++", "-std=c++17", "-E", "-dD", "-I" + include] + flags + [source],
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    if done.returncode != 0:
        raise SystemExit("the preprocessor failed:\n" + done.stderr[:4000])
    ours = os.path.realpath(os.path.join(include, "ormeca")) + os.sep
    tokens, current = [], None
    for line in done.stdout.split("\n"):
        marker = re.match(r'^# \d+ "(.*)"', line)
        if marker:
            name = marker.group(1)
            current = None if name.startswith("<") else os.path.realpath(name)
            continue
        if current is None or not current.startswith(ours):
            continue
        directive = re.match(r"^\s*#\s*(define|undef)\s+([A-Za-z_]\w*)", line)
        if directive:
            tokens += ["#" + directive.group(1), directive.group(2)]
        elif not line.lstrip().startswith("#"):
            tokens += tokens_of(line)
    return tokens


class Scope:
    def __init__(self, path, kind, public, access="public"):
        self.path, self.kind, self.public, self.access = path, kind, public, access

    def member_public(self):
        return self.public and (self.kind == "namespace" or self.access == "public")


class Scanner:
    """The declarations of a token stream, scope by scope. It reads what
    these headers declare, and stops with an error on what it cannot read
    rather than guess."""

    def __init__(self, tokens):
        self.t = tokens
        self.i = 0
        self.declarations = []
        # (class path, name) -> access of a nested class declared in its class.
        self.nested_access = {}
        # Using-declarations of public scopes: published path -> (scope, names used).
        self.reexports = {}
        # Macro -> whether it was defined in a public scope.
        self.macros = {}

    def peek(self, k=0):
        j = self.i + k
        return self.t[j] if j < len(self.t) else None

    def take(self):
        if self.i >= len(self.t):
            self.fail("unexpected end")
        self.i += 1
        return self.t[self.i - 1]

    def expect(self, token):
        if self.peek() != token:
            self.fail("expected %r" % token)
        self.i += 1

    def fail(self, what):
        context = " ".join(self.t[max(0, self.i - 15):self.i + 15])
        raise SystemExit("cannot read the headers: %s at: %s" % (what, context))

    def matching(self, j):
        """The index of the bracket that closes the one at j."""
        depth = 0
        for k in range(j, len(self.t)):
            if self.t[k] == self.t[j]:
                depth += 1
            elif self.t[k] == CLOSE[self.t[j]]:
                depth -= 1
                if depth == 0:
                    return k
        self.fail("unbalanced %r" % self.t[j])

    def skip_bracket(self):
        self.i = self.matching(self.i) + 1

    def angles_end(self, j):
        """The index just past the ">" that closes the "<" at j."""
        depth = 0
        while j < len(self.t):
            token = self.t[j]
            if token in CLOSE:
                j = self.matching(j) + 1
                continue
            if token in (";", "}"):
                self.fail("a template argument list that does not end")
            depth += {"<": 1, ">": -1, ">>": -2}.get(token, 0)
            j += 1
            if depth <= 0:
                if depth < 0:
                    self.fail("'>>' closes more than one list")
                return j
        self.fail("unbalanced '<'")

    def skip_angles(self):
        self.i = self.angles_end(self.i)

    def skip_to(self, ends):
        """Past brackets and template arguments, to the first of ends."""
        previous = None
        while self.peek() not in ends:
            token = self.peek()
            if token is None:
                self.fail("missing %r" % (ends,))
            if token in CLOSE:
                self.skip_bracket()
            elif token == "<" and opens_template(previous):
                self.skip_angles()
            else:
                self.i += 1
            previous = token

    def add(self, scope, name, kind, path=None):
        self.declarations.append(Declaration(scope.path if path is None else path, name, kind,
                                             scope.member_public(), scope.kind == "namespace" or
                                             scope.access == "public"))

    def scan(self):
        self.body(Scope((), "namespace", True), end=None)
        return self.declarations

    def body(self, scope, end):
        while self.peek() != end:
            if self.peek() is None or self.peek() == "}":
                self.fail("a scope that does not close where it should")
            self.declaration(scope)
        if end is not None:
            self.i += 1

    def declaration(self, scope):
        token = self.peek()
        if token in ("#define", "#undef"):
            self.i += 1
            name = self.take()
            if token == "#define":
                self.macros[name] = scope.kind == "namespace" and scope.public
            else:
                self.macros.pop(name, None)
        elif token == ";":
            self.i += 1
        elif token in ("public", "private", "protected") and self.peek(1) == ":" and scope.kind == "class":
            scope.access = token
            self.i += 2
        elif token == "namespace" or (token == "inline" and self.peek(1) == "namespace"):
            self.namespace(scope)
        elif token in ("static_assert", "friend") or (token == "extern" and self.peek(1) == "template") or \
                (token == "template" and self.peek(1) != "<"):
            # Assertions, friends and explicit instantiations declare nothing new.
            self.skip_declaration()
        else:
            while self.peek() == "template":
                self.i += 1
                self.skip_angles()
            if self.peek() == "[" and self.peek(1) == "[":
                self.skip_bracket()
            if self.peek() == "friend":
                self.skip_declaration()
            elif self.peek() == "using":
                self.using_declaration(scope)
            elif self.peek() == "typedef":
                self.i += 1
                for name in self.declarator_names():
                    self.add(scope, name, "alias")
            else:
                self.typed_declaration(scope)

    def skip_declaration(self):
        """To the end of a declaration: its ';', or a body that ends it."""
        self.skip_to((";", "{"))
        if self.peek() == "{":
            self.skip_bracket()
        if self.peek() == ";":
            self.i += 1

    def namespace(self, scope):
        if self.peek() == "inline":
            self.i += 1
        self.expect("namespace")
        names = []
        while self.peek() not in ("{", "="):
            part = self.take()
            if part != "::":
                names.append(part)
        if self.peek() == "=":
            # An alias declares no scope of its own.
            self.skip_declaration()
            return
        self.i += 1
        path, public = scope.path, scope.public
        for name in names:
            public = public and name != "details"
            self.declarations.append(Declaration(path, name, "namespace", public, True))
            path = path + (name,)
        self.body(Scope(path, "namespace", public), "}")

    def using_declaration(self, scope):
        self.expect("using")
        if self.peek() == "namespace":
            self.skip_declaration()
            return
        if self.peek(1) == "=":
            name = self.take()
            self.skip_declaration()
            self.add(scope, name, "alias")
            return
        parts = []
        while self.peek() != ";":
            part = self.take()
            if part not in ("::", "typename"):
                parts.append(part)
        self.i += 1
        self.add(scope, parts[-1], "using")
        if scope.member_public():
            self.reexports[scope.path + (parts[-1],)] = (scope.path, tuple(parts))

    def typed_declaration(self, scope):
        """A class, an enum, a function or a variable."""
        start = self.i
        while self.peek() in SPECIFIERS:
            self.i += 1
        if self.peek() in ("class", "struct", "union") and self.class_declaration(scope):
            return
        if self.peek() == "enum":
            self.enum_declaration(scope)
            return
        self.i = start
        self.function_or_variable(scope)

    def qualified_name(self):
        """name<args>::name...: its names, the arguments skipped."""
        parts = []
        while True:
            if self.peek() == "::":
                self.i += 1
            name = self.take()
            if not NAME.match(name):
                self.fail("a name expected")
            parts.append(name)
            if self.peek() == "<":
                self.skip_angles()
            if self.peek() != "::":
                return parts

    def class_declaration(self, scope):
        """False, with nothing read, for a function or variable of an
        elaborated type ("struct x* f();")."""
        start = self.i
        key = self.take()
        if self.peek() == "[" and self.peek(1) == "[":
            self.skip_bracket()
        if self.peek() == "{":
            self.fail("an unnamed class")
        parts = self.qualified_name()
        if self.peek() == "final":
            self.i += 1
        if self.peek() == ";":
            self.i += 1
            if len(parts) == 1:
                self.nested_access[(scope.path, parts[0])] = scope.access
                self.add(scope, parts[0], "class")
            return True
        if self.peek() not in (":", "{"):
            self.i = start
            return False
        self.skip_to(("{",))
        self.i += 1
        public = scope.member_public()
        if len(parts) > 1:
            # A nested class defined outside its class: public as declared there.
            outer = scope.path + tuple(parts[:-1])
            outer_public = any(d.public and d.scope + (d.name,) == outer for d in self.declarations)
            public = public and outer_public and self.nested_access.get((outer, parts[-1])) == "public"
        else:
            self.add(scope, parts[0], "class")
        self.body(Scope(scope.path + tuple(parts), "class", public, "private" if key == "class" else "public"),
                  "}")
        if self.peek() != ";":
            self.fail("a declarator after a class body")
        self.i += 1
        return True

    def enum_declaration(self, scope):
        self.expect("enum")
        scoped = self.peek() in ("class", "struct")
        if scoped:
            self.i += 1
        name = self.take()
        self.add(scope, name, "enum")
        self.skip_to(("{", ";"))
        if self.take() == ";":
            return
        inner = scope.path + (name,) if scoped else scope.path
        while self.peek() != "}":
            self.add(scope, self.take(), "enumerator", path=inner)
            self.skip_to((",", "}"))
            if self.peek() == ",":
                self.i += 1
        self.i += 1
        self.expect(";")

    def declarator_names(self):
        """The names a declaration without a parameter list declares, read
        to its ';': the name before each initializer, ',' or ';'."""
        names, previous = [], None
        while True:
            token = self.peek()
            if token is None:
                self.fail("missing ';'")
            if token == "<" and opens_template(previous):
                self.skip_angles()
                previous = ">"
            elif token in ("(", "["):
                self.skip_bracket()
                previous = ")"
            elif token in ("=", "{", ",", ";"):
                if previous and NAME.match(previous):
                    names.append(previous)
                if token in ("=", "{"):
                    self.skip_initializer()
                if self.take() == ";":
                    return names
                previous = None
            else:
                previous = self.take()

    def skip_initializer(self):
        """From its "=" or "{" to the "," or ";" after it."""
        if self.peek() == "{":
            self.skip_bracket()
        else:
            self.i += 1
            self.skip_to((",", ";"))

    def parameter_list_at(self):
        """The index of the "(" that opens the parameters of a function
        declared here, and of its name's first token; (None, None) for a
        variable."""
        j, previous = self.i, None
        while j < len(self.t):
            token = self.t[j]
            if token == "<" and opens_template(previous):
                j = self.angles_end(j)
                previous = ">"
                continue
            if token == "operator":
                k = j + 1
                if self.t[k] == "(" and self.t[k + 1] == ")":
                    k += 2
                while self.t[k] != "(":
                    k += 1
                return k, j
            if token == "(":
                # "T (*)(...)" and "(*name)(...)" are declarators in brackets.
                if self.t[j + 1] in ("*", "&", "&&"):
                    j = self.matching(j) + 1
                    previous = ")"
                    continue
                return j, j - 1
            if token in ("=", ";", "{", ","):
                return None, None
            if token == "[":
                j = self.matching(j) + 1
                previous = "]"
                continue
            previous = token
            j += 1
        self.fail("missing ';'")

    def function_or_variable(self, scope):
        paren, name_at = self.parameter_list_at()
        if paren is None:
            for name in self.declarator_names():
                self.add(scope, name, "variable")
            return
        name = "".join(self.t[name_at:paren])
        qualified = name_at > 0 and self.t[name_at - 1] == "::"
        destructor = name_at > 0 and self.t[name_at - 1] == "~"
        self.i = self.matching(paren) + 1
        # After the parameters: qualifiers, a trailing return type, "= 0",
        # "= delete", "= default", an initializer list, a body or ";".
        deleted = False
        while True:
            token = self.peek()
            if token == ";":
                self.i += 1
                break
            if token == "{":
                self.skip_bracket()
                break
            if token == "=":
                deleted = self.peek(1) == "delete"
                self.skip_to((";",))
            elif token == ":":
                self.skip_initializer_list()
            elif token in CLOSE:
                self.skip_bracket()
            elif token == "<":
                self.skip_angles()
            else:
                self.i += 1
        if qualified or destructor or deleted:
            return
        kind = "constructor" if scope.kind == "class" and name == scope.path[-1] else "function"
        self.add(scope, name, kind)

    def skip_initializer_list(self):
        """A constructor's ": a(x), b{y}", up to the body's "{"."""
        self.expect(":")
        while True:
            self.skip_to(("(", "{"))
            self.skip_bracket()
            if self.peek() == "...":
                self.i += 1
            if self.peek() == "{":
                return
            self.expect(",")


def public_declarations(tokens):
    """(scope, name) -> kind of every public declaration, and the set of
    every (scope, name) declared, public or not."""
    scanner = Scanner(tokens)
    declarations = scanner.scan()
    public, everything = {}, set()
    for d in declarations:
        everything.add(d.key())
        if d.public:
            public.setdefault(d.key(), d.kind)
    # A class that a using-declaration publishes: its accessible members,
    # named in the published scope.
    for published, (scope, parts) in scanner.reexports.items():
        real = resolve(scope, parts, everything)
        for d in declarations:
            if real is not None and d.scope == real and d.accessible:
                public.setdefault((published, d.name), d.kind)
                everything.add((published, d.name))
    for name, is_public in scanner.macros.items():
        everything.add(((), name))
        if is_public:
            public[((), name)] = "macro"
    return public, everything


def resolve(scope, parts, known):
    """The full path of a name used in scope, looked up outward."""
    for depth in range(len(scope), -1, -1):
        candidate = scope[:depth] + tuple(parts)
        if (candidate[:-1], candidate[-1]) in known:
            return candidate
    return None


class Guide:
    """The entries of the reference section: each a set of the (scope,
    name) it may stand for (one per scope of its heading), with its line."""

    def __init__(self, path):
        with open(path, encoding="utf-8") as f:
            text = f.read()
        match = re.search(r"^## Reference\n(.*?)(?=^## |\Z)", text, re.S | re.M)
        if not match:
            raise SystemExit("%s has no section '## Reference'" % path)
        self.entries = []
        self.problems = []
        first_line = text[:match.start(1)].count("\n") + 1
        scopes, item, item_line = [], None, 0
        for number, line in enumerate(match.group(1).split("\n") + [""], first_line):
            if item is not None and line.startswith("  ") and line.strip():
                item += " " + line.strip()
                continue
            if item is not None:
                self.read_item(item, item_line, scopes)
                item = None
            heading = re.match(r"^(#{1,4}) (.*)$", line)
            if heading:
                scopes = self.read_heading(heading.group(2), number) if len(heading.group(1)) == 4 else []
            elif line.startswith("- ") and scopes:
                item, item_line = line[2:], number

    def named(self):
        return {key for keys, _ in self.entries for key in keys}

    def read_heading(self, text, number):
        scopes = []
        for span in re.findall(r"`([^`]+)`", text):
            path = split_scope(span)
            if len(path) == 1 and scopes:
                path = scopes[0][:-1] + path
            scopes.append(path)
            self.entries.append(({(path[:-1], path[-1])}, number))
        if not scopes:
            self.problems.append("line %d: a heading of the reference names no scope" % number)
        return scopes

    def read_item(self, text, number, scopes):
        lead = re.match(r"^((?:`[^`]+`(?:,\s*|\s+and\s+|\s+or\s+)?)+)", text)
        for span in re.findall(r"`([^`]+)`", lead.group(1)) if lead else []:
            names = declared_names(span)
            if not names:
                self.problems.append("line %d: no name read from `%s`" % (number, span))
            for inner, name in names:
                if span.startswith("#define"):
                    keys = {((), name)}
                else:
                    keys = {(scope + inner, name) for scope in scopes}
                self.entries.append((keys, number))


def split_scope(span):
    """ormeca::parser<mpfr::mpreal>::unknown_symbol_resolver -> its names."""
    text = span
    while True:
        stripped = re.sub(r"<[^<>]*>", "", text)
        if stripped == text:
            break
        text = stripped
    return tuple(part for part in text.replace(" ", "").split("::") if part)


def declared_names(span):
    """The names a signature written in the guide declares, each with the
    scope it adds (an enum class's own): [(path, name)]."""
    macro = re.match(r"^#define\s+([A-Za-z_]\w*)", span.strip())
    if macro:
        return [((), macro.group(1))]
    tokens = tokens_of(span)
    while tokens[:2] == ["template", "<"]:
        depth = 0
        for k, t in enumerate(tokens):
            depth += {"<": 1, ">": -1}.get(t, 0)
            if k > 0 and depth == 0:
                break
        tokens = tokens[k + 1:]
    if tokens[:1] == ["using"]:
        if len(tokens) > 2 and tokens[2] == "=":
            return [((), tokens[1])]
        return [((), t) for t in tokens if NAME.match(t)][-1:]
    while tokens and tokens[0] in SPECIFIERS:
        tokens = tokens[1:]
    if tokens[:1] == ["enum"]:
        rest = tokens[1:]
        inner = ()
        if rest[:1] in (["class"], ["struct"]):
            rest = rest[1:]
            inner = (rest[0],)
        names = [((), rest[0])]
        if "{" in rest:
            expect = True
            for t in rest[rest.index("{") + 1:]:
                if t == "}":
                    break
                if t == ",":
                    expect = True
                elif expect and NAME.match(t):
                    names.append((inner, t))
                    expect = False
        return names
    if tokens[:1] in (["class"], ["struct"], ["union"]):
        return [((), split_scope("".join(t for t in tokens[1:] if t != "final"))[-1])]
    # A function: the name before the first "(" outside template arguments.
    depth, previous = 0, None
    for k, t in enumerate(tokens):
        if t == "operator":
            if tokens[k + 1:k + 3] == ["(", ")"]:
                return [((), "operator()")]
            return [((), "operator" + "".join(tokens[k + 1:tokens.index("(", k)]))]
        if t == "<" and opens_template(previous):
            depth += 1
        elif t in (">", ">>") and depth:
            depth -= len(t)
        elif depth == 0 and t == "(":
            if tokens[k + 1:k + 2] in (["*"], ["&"]):
                previous = ")"
                continue
            return [((), previous)] if previous and NAME.match(previous) else []
        elif depth == 0 and t in ("=", "{", ";", "["):
            break
        previous = t
    # A field, constant or plain name: the last name before "=" or the end.
    names = []
    for t in tokens:
        if t in ("=", "{", ";", "["):
            break
        if NAME.match(t):
            names.append(t)
    return [((), name) for name in names[-1:]]


def show(key):
    scope, name = key
    return "::".join(scope + (name,))


# What the scanner must make of a header: what comments, private and
# protected sections, "details" and members defined outside their class
# hide, and what a using-declaration publishes.
FIXTURE = r'''#pragma once
#include <string>
#include <vector>
#define FIXTURE_MACRO 1
#define FIXTURE_GONE 2
#undef FIXTURE_GONE
namespace ormeca {
// int commented_out();
/* class hidden_by_comment { public: int x; }; */
namespace details {
struct inner { int visible_through_using = 0; private: int hidden_member = 0; };
int hidden_function();
#define DETAILS_MACRO 3
} // namespace details
using details::inner;
enum class mode : int { first, second = 2 };
enum flags { f_one = 1 };
class widget {
    int default_private = 0;
public:
    widget() : text_("{"), values_{1, 2} {}
    explicit widget(const std::vector<int>& v = std::vector<int>()) : values_(v) {}
    ~widget();
    widget(const widget&) = delete;
    widget& operator=(const widget&) = default;
    int operator()(int a) const { return a > 1 ? a : 1; }
    template <typename T> T convert(const T& t) const;
    static constexpr int limit = 3;
    friend void befriended();
    class nested;
protected:
    int protected_member();
private:
    void private_member();
    std::string text_;
    std::vector<int> values_;
};
class widget::nested { public: int nested_member() const; };
inline int widget_count(int a, int b = 2) { if (a < b) { return b; } return a; }
template <typename T> T widget::convert(const T& t) const { return t; }
} // namespace ormeca
'''
FIXTURE_PUBLIC = {
    ((), "FIXTURE_MACRO"), ((), "ormeca"), (("ormeca",), "inner"), (("ormeca", "inner"), "visible_through_using"),
    (("ormeca",), "mode"), (("ormeca", "mode"), "first"), (("ormeca", "mode"), "second"), (("ormeca",), "flags"),
    (("ormeca",), "f_one"), (("ormeca",), "widget"), (("ormeca", "widget"), "widget"),
    (("ormeca", "widget"), "operator="), (("ormeca", "widget"), "operator()"), (("ormeca", "widget"), "convert"),
    (("ormeca", "widget"), "limit"), (("ormeca", "widget"), "nested"),
    (("ormeca", "widget", "nested"), "nested_member"), (("ormeca",), "widget_count"),
}


def check_scanner():
    with tempfile.TemporaryDirectory() as include:
        os.makedirs(os.path.join(include, "ormeca"))
        with open(os.path.join(include, "ormeca", "fixture.hpp"), "w", encoding="utf-8") as f:
            f.write(FIXTURE)
        public, _ = public_declarations(installed_tokens(include, []))
    if set(public) != FIXTURE_PUBLIC:
        raise SystemExit("the scanner misreads its fixture: taken for public %s, missed %s"
                         % (sorted(map(show, set(public) - FIXTURE_PUBLIC)),
                            sorted(map(show, FIXTURE_PUBLIC - set(public)))))


def installed_declarations(build):
    """What check_scanner checked, over the headers the tree installs."""
    work = tempfile.mkdtemp(prefix="ormeca-reference-")
    try:
        prefix = os.path.join(work, "prefix")
        done = subprocess.run(["cmake", "--install", build, "--prefix", prefix], stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, text=True)
        if done.returncode != 0:
            raise SystemExit("cmake --install failed:\n" + done.stdout)
        # The flags an embedder's build gets, for mpreal.h and mpfr.h.
        done = subprocess.run(["pkg-config", "--cflags", "ormeca"], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True, env=dict(os.environ, PKG_CONFIG_PATH=os.path.join(prefix, "lib", "pkgconfig")))
        if done.returncode != 0:
            raise SystemExit("pkg-config --cflags ormeca failed: " + done.stderr)
        return public_declarations(installed_tokens(os.path.join(prefix, "include"), done.stdout.split()))
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", required=True, help="the built tree whose install is read")
    ap.add_argument("--guide", required=True, help="docs/library.md")
    ap.add_argument("--list", action="store_true", help="print every public declaration")
    opts = ap.parse_args()
    check_scanner()
    public, everything = installed_declarations(opts.build)
    if opts.list:
        for key in sorted(public):
            print("%-12s %s" % (public[key], show(key)))
        return 0
    guide = Guide(opts.guide)
    named = guide.named()
    missing = sorted(key for key in public if key not in named)

    def current(key):
        return key in public or ("details" in key[0] and key in everything)

    stale = sorted((line, sorted(map(show, keys))) for keys, line in guide.entries if not any(map(current, keys)))
    for problem in guide.problems:
        print("guide: %s" % problem)
    for key in missing:
        print("not in the reference: %s (%s)" % (show(key), public[key]))
    for line, names in stale:
        print("in the reference (line %d), not a public declaration: %s" % (line, " or ".join(names)))
    print("%d public declarations, %d not in the reference, %d entries of the reference not public"
          % (len(public), len(missing), len(stale)))
    return 1 if missing or stale or guide.problems else 0


if __name__ == "__main__":
    sys.exit(main())
