#pragma once

// The packages of functions the calculator gives expressions. Each is one
// object holding its functions; register_functions(table) adds them to a
// symbol table. The object belongs to the embedder and must outlive every
// table that holds its functions and every expression compiled against one.
//
// rtl::io::io_bundle<T>: print and println (console output).
#include "ormeca/rtl/io.hpp"
// rtl::io::file::file_io_bundle<T>: open, close, write, read, getline, eof.
#include "ormeca/rtl/file_io.hpp"
// rtl::vecops::vecops_bundle<T>: sort, iota, dot, axpy and the other vector algorithms.
#include "ormeca/rtl/vecops.hpp"
// polynomial_set<T>: poly01 to poly12, Horner's rule.
#include "ormeca/rtl/polynomials.hpp"
