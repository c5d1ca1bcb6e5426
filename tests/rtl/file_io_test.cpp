/*
 * Exercises the file functions of a bundle against real files, mostly by calling its function
 * objects directly and then comparing results, buffers and the bytes on disk. A handle is a number
 * that open returns and the other functions look up in the bundle; 0 stands for failure and 1 for
 * success, except that eof answers 1 at the end or for no open handle. Written bytes are compared
 * after the handle or the bundle is closed, since they may be buffered until then. The last two
 * tests go through a symbol table, to check registration and what the parser lets read write to.
 */
#include <cmath>
#include <limits>

#include "ormeca/parser/parser.hpp"
#include "rtl/file_test_support.hpp"

namespace ormeca::rtl::testing {
namespace {

using io::file::parse_access_mode;

TEST(AccessMode, OneOrTwoDistinctLettersInEitherCase)
{
    struct row {
        const char* text;
        io::file::access_mode mode;
    };
    // The two letters may come in either order but not twice, and nothing is trimmed or ignored: a
    // trailing blank or a plus sign makes the whole mode am_none.
    const row rows[] = {
        {"r", io::file::am_read},       {"R", io::file::am_read},       {"w", io::file::am_write},
        {"W", io::file::am_write},      {"rw", io::file::am_read_write}, {"wR", io::file::am_read_write},
        {"", io::file::am_none},        {"rr", io::file::am_none},      {"ww", io::file::am_none},
        {"q", io::file::am_none},       {"rwx", io::file::am_none},     {"r ", io::file::am_none},
        {"a", io::file::am_none},       {"r+", io::file::am_none},
    };
    for (const row& r : rows)
        EXPECT_EQ(parse_access_mode(r.text, std::char_traits<char>::length(r.text)), r.mode) << r.text;
}

TEST_F(FileFunctions, OpenGivesZeroAndNoEntryForWhatItCannotOpen)
{
    bundle b;
    make_file("exists.txt", "x");
    EXPECT_TRUE(same_value(open_named(b, "", "r"), real(0)));
    EXPECT_TRUE(same_value(open(b, "exists.txt", ""), real(0)));
    for (const char* mode : {"rr", "q", "rwx", "ww"})
        EXPECT_TRUE(same_value(open(b, "exists.txt", mode), real(0))) << mode;
    EXPECT_TRUE(same_value(open(b, "missing.txt"), real(0)));
    EXPECT_TRUE(same_value(open(b, "no/dir/f", "w"), real(0)));
    // The name holds a null character in its middle. Taken as a C string it would end at "a" and
    // create that file, which the check for "a" below rules out.
    EXPECT_TRUE(same_value(open_named(b, path("a") + std::string(1, '\0') + "b", "w"), real(0)));
    // A directory is no file, whatever the mode.
    for (const char* mode : {"r", "w", "rw"})
        EXPECT_TRUE(same_value(open_named(b, dir_.string(), mode), real(0))) << mode;
    EXPECT_EQ(b.handles.open_count(), 0u);
    EXPECT_FALSE(std::filesystem::exists(path("a")));
    // The bad modes "rwx" and "ww" contain a w, so this also shows that a refused mode does not
    // empty the file first.
    EXPECT_EQ(contents("exists.txt"), "x");
}

TEST_F(FileFunctions, HandlesCountFromOneAndAreNeverReused)
{
    // The narrow default shows that a handle's precision does not follow it: the id still gets 64
    // bits.
    const default_precision at_53(53);
    bundle b;
    make_file("f.txt", "");
    const real first = open(b, "f.txt");
    EXPECT_TRUE(same_value(open(b, "missing.txt"), real(0)));
    // The failed open before this one used up no number, so this handle is 2.
    const real second = open(b, "f.txt", "W");
    EXPECT_TRUE(same_value(first, real(1)));
    EXPECT_TRUE(same_value(second, real(2)));
    // Wide enough for any id, at a narrow default precision.
    EXPECT_EQ(mpfr_get_prec(first.mpfr_srcptr()), 64);
    EXPECT_TRUE(same_value(b.close_function(first), real(1)));
    EXPECT_TRUE(same_value(b.close_function(first), real(0)));
    // Handle 1 is free again by now, yet the next one is 3, so a stale handle cannot come to mean
    // another file.
    EXPECT_TRUE(same_value(open(b, "f.txt"), real(3)));
}

TEST_F(FileFunctions, EveryFunctionFindsNothingForAValueThatIsNoOpenHandle)
{
    bundle b;
    make_file("f.txt", "line\n");
    const real open_one = open(b, "f.txt", "rw");
    const real closed = open(b, "f.txt");
    ASSERT_TRUE(same_value(b.close_function(closed), real(1)));
    real fraction(1.5);
    // This is 1 + 2^-90. Converted to a double it would round to exactly 1 and hit the open
    // handle, so the lookup must compare the full value.
    const real near_one = open_one + real(1) / real(1u << 30) / real(1u << 30) / real(1u << 30);
    // Handle 1 is open, 2 is closed and 7 was not given out. A lookup that truncated would take
    // 1.5 for 1, and the last value, 2^66, is beyond any 64-bit id.
    const real never_issued[] = {real(0), closed, real(7), fraction, near_one, real(-1), nan_value(), infinity(),
                                 infinity(-1), real(1) * real(18446744073709551615.0) * 4};
    for (const real& h : never_issued) {
        std::string text = "abc";
        std::string line = "previous";
        std::vector<real> v = values({1, 2});
        EXPECT_TRUE(same_value(write(b, h, "zz"), real(0))) << text_of(h);
        EXPECT_TRUE(same_value(write_vector(b, h, v), real(0))) << text_of(h);
        EXPECT_TRUE(same_value(read(b, h, text), real(0))) << text_of(h);
        EXPECT_TRUE(same_value(read_vector(b, h, v, real(1)), real(0))) << text_of(h);
        EXPECT_TRUE(same_value(getline(b, h, line), real(0))) << text_of(h);
        // A failed getline still clears its line, whereas read leaves the string and the vector as
        // they were.
        EXPECT_EQ(line, "");
        EXPECT_EQ(text, "abc");
        EXPECT_TRUE(same_value(v[0], real(1)));
        EXPECT_TRUE(same_value(b.eof_function(h), real(1))) << text_of(h);
        EXPECT_TRUE(same_value(b.close_function(h), real(0))) << text_of(h);
    }
    // The open one was neither read, written nor closed by any of them.
    std::string line;
    // The first line is still there to be read, so the position has not moved.
    EXPECT_TRUE(same_value(getline(b, open_one, line), real(1)));
    EXPECT_EQ(line, "line");
    EXPECT_EQ(contents("f.txt"), "line\n");
    EXPECT_EQ(b.handles.open_count(), 1u);
}

TEST_F(FileFunctions, WritesAndReadsStringsByTheirAmount)
{
    bundle b;
    const real h = open(b, "t.txt", "w");
    // Amounts are cut to whole numbers and limited to the text: 5 writes "hello", -1 and NaN write
    // nothing yet succeed, 2.9 writes "|a", and infinity writes all of "cd". Together that is
    // "hello|acd".
    EXPECT_TRUE(same_value(write(b, h, "hello world", real(5)), real(1)));
    EXPECT_TRUE(same_value(write(b, h, "!!", real(-1)), real(1)));
    EXPECT_TRUE(same_value(write(b, h, "??", nan_value()), real(1)));
    EXPECT_TRUE(same_value(write(b, h, "|ab", real(2.9)), real(1)));
    EXPECT_TRUE(same_value(write(b, h, "cd", infinity()), real(1)));
    std::string unread = "x";
    // Reading through a handle opened for writing fails, but that does not count as being at the
    // end of the file.
    EXPECT_TRUE(same_value(read(b, h, unread), real(0)));
    EXPECT_TRUE(same_value(b.eof_function(h), real(0)));
    EXPECT_TRUE(same_value(b.close_function(h), real(1)));
    EXPECT_EQ(contents("t.txt"), "hello|acd");

    const real r = open(b, "t.txt");
    EXPECT_TRUE(same_value(write(b, r, "no"), real(0)));
    std::string s = "xxxxxxxx";
    EXPECT_TRUE(same_value(read(b, r, s, real(3)), real(1)));
    // The string's size is how much it can take and does not change: three characters replace the
    // first three of eight.
    EXPECT_EQ(s, "helxxxxx");
    // Six bytes remain of eight asked for: they are kept, the result is 0.
    EXPECT_TRUE(same_value(read(b, r, s), real(0)));
    EXPECT_EQ(s, "lo|acdxx");
    EXPECT_EQ(s.size(), 8u);
    EXPECT_TRUE(same_value(b.eof_function(r), real(1)));
    EXPECT_TRUE(same_value(b.close_function(r), real(1)));
    EXPECT_EQ(contents("t.txt"), "hello|acd");

    // "w" empties an existing file.
    const real again = open(b, "t.txt", "w");
    EXPECT_TRUE(same_value(b.close_function(again), real(1)));
    EXPECT_EQ(contents("t.txt"), "");
}

TEST_F(FileFunctions, GetlineReadsLinesKeepingCarriageReturns)
{
    bundle b;
    make_file("lines.txt", "one\r\n\ntwo");
    const real h = open(b, "lines.txt");
    // The carriage return stays part of the line, an empty line is a success, and the last line
    // needs no newline. Before each of them eof is still 0; it turns to 1 once "two" has been
    // read.
    const char* expected[] = {"one\r", "", "two"};
    std::string line;
    for (const char* want : expected) {
        EXPECT_TRUE(same_value(b.eof_function(h), real(0)));
        EXPECT_TRUE(same_value(getline(b, h, line), real(1)));
        EXPECT_EQ(line, want);
    }
    EXPECT_TRUE(same_value(b.eof_function(h), real(1)));
    EXPECT_TRUE(same_value(getline(b, h, line), real(0)));
    EXPECT_EQ(line, "");
    EXPECT_TRUE(same_value(b.close_function(h), real(1)));

    const real w = open(b, "lines.txt", "w");
    EXPECT_TRUE(same_value(getline(b, w, line), real(0)));
    EXPECT_TRUE(same_value(b.close_function(w), real(1)));
}

TEST_F(FileFunctions, ReadWriteSharesOnePositionAndNeverEmpties)
{
    bundle b;
    // Created when missing.
    const real fresh = open(b, "new.txt", "rw");
    ASSERT_FALSE(same_value(fresh, real(0)));
    EXPECT_TRUE(same_value(write(b, fresh, "abc"), real(1)));
    EXPECT_TRUE(same_value(b.close_function(fresh), real(1)));
    EXPECT_EQ(contents("new.txt"), "abc");

    make_file("rw.txt", "0123456789");
    // The trace over "0123456789": reading takes "01", writing puts "ab" over "23", the next read
    // takes "456" and getline the rest, "789".
    const real h = open(b, "rw.txt", "wr");
    std::string two = "..";
    EXPECT_TRUE(same_value(read(b, h, two), real(1)));
    EXPECT_EQ(two, "01");
    // A write after a partial read continues where the read stopped.
    EXPECT_TRUE(same_value(write(b, h, "ab"), real(1)));
    std::string next = "...";
    EXPECT_TRUE(same_value(read(b, h, next), real(1)));
    EXPECT_EQ(next, "456");
    std::string line;
    EXPECT_TRUE(same_value(getline(b, h, line), real(1)));
    EXPECT_EQ(line, "789");
    EXPECT_TRUE(same_value(b.eof_function(h), real(1)));
    // One after reading to the end appends.
    EXPECT_TRUE(same_value(write(b, h, "\nend"), real(1)));
    EXPECT_TRUE(same_value(b.close_function(h), real(1)));
    EXPECT_EQ(contents("rw.txt"), "01ab456789\nend");
}

TEST_F(FileFunctions, WrittenFilesLeftOpenAreClosedWithTheBundle)
{
    {
        bundle b;
        const real h = open(b, "kept.txt", "w");
        std::vector<real> v = values({1, 2});
        EXPECT_TRUE(same_value(write(b, h, "kept bytes"), real(1)));
        // The second handle is not kept anywhere, so only the end of the bundle can close that
        // file and bring its records to disk.
        EXPECT_TRUE(same_value(write_vector(b, open(b, "kept.bin", "w"), v), real(1)));
    }
    EXPECT_EQ(contents("kept.txt"), "kept bytes");
    EXPECT_EQ(contents("kept.bin").size(), 2 * io::file::record_size(1024));
}

TEST_F(FileFunctions, ACloseThatCannotFlushGivesZero)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no /dev/full";
    bundle b;
    const real h = open_named(b, "/dev/full", "w");
    ASSERT_TRUE(same_value(h, real(1)));
    // Writes to this device fail for lack of space, but four bytes fit in the stream's buffer, so
    // the failure only has to surface when close flushes. The result here is therefore not
    // checked.
    write(b, h, "lost");
    EXPECT_TRUE(same_value(b.close_function(h), real(0)));
    // The entry is gone even though the close reported failure, so a handle cannot be closed a
    // second time to try again.
    EXPECT_EQ(b.handles.open_count(), 0u);

    // A write too large for the stream's buffer fails at once, and close says so too.
    const real big = open_named(b, "/dev/full", "w");
    EXPECT_TRUE(same_value(write(b, big, std::string(1 << 20, 'x')), real(0)));
    EXPECT_TRUE(same_value(b.close_function(big), real(0)));
}

TEST_F(FileFunctions, VectorsRoundTripExactlyWithTheirPrecisions)
{
    bundle b;
    std::vector<real> v;
    // The elements mix precisions of 1024, 53 and 7 bits with NaN, an infinity and a negative
    // zero, values that a plain comparison or a conversion to text could confuse.
    v.emplace_back(real(1, 1024) / 3);
    v.push_back(nan_value());
    v.push_back(infinity(-1));
    v.emplace_back(real(-0.0, 53));
    v.emplace_back(real(1, 7) / 3);
    const real h = open(b, "v.bin", "w");
    EXPECT_TRUE(same_value(write_vector(b, h, v), real(1)));
    // An amount of 2 writes the first two elements again, so the file holds seven records. The
    // size of a record depends on its element's precision, as the sum below spells out.
    EXPECT_TRUE(same_value(write_vector(b, h, v, real(2)), real(1)));
    EXPECT_TRUE(same_value(b.close_function(h), real(1)));
    EXPECT_EQ(contents("v.bin").size(), 3 * io::file::record_size(1024) + io::file::record_size(53) +
                                            io::file::record_size(7) + 2 * io::file::record_size(1024));

    // The targets start as 5, so what is compared afterwards, value and precision, has to come
    // from the records.
    std::vector<real> w(8, real(5));
    const real r = open(b, "v.bin");
    EXPECT_TRUE(same_value(read_vector(b, r, w, real(5)), real(1)));
    for (std::size_t i = 0; i < v.size(); ++i)
        EXPECT_TRUE(identical(w[i], v[i])) << i << " " << text_of(w[i]);
    // Two records remain for three elements: two read, the third untouched.
    EXPECT_TRUE(same_value(read_vector(b, r, w), real(0)));
    EXPECT_TRUE(identical(w[0], v[0]));
    EXPECT_TRUE(identical(w[1], v[1]));
    // These two still hold what the first read put there, and w[5] keeps its initial 5, as neither
    // read got that far.
    EXPECT_TRUE(identical(w[2], v[2]));
    EXPECT_TRUE(identical(w[3], v[3]));
    EXPECT_TRUE(same_value(w[5], real(5)));
    EXPECT_TRUE(same_value(b.close_function(r), real(1)));
}

TEST_F(FileFunctions, AVectorWithAnElementTooWideForARecordIsNotWritten)
{
    bundle b;
    std::vector<real> v;
    v.emplace_back(1);
    v.emplace_back(real(1, io::file::max_record_precision + 1));
    const real h = open(b, "wide.bin", "w");
    // The amount covers only the first element, which would fit, but the width of the second
    // refuses the call as a whole. The check comes before any output, so the file stays empty.
    EXPECT_TRUE(same_value(write_vector(b, h, v, real(1)), real(0)));
    EXPECT_TRUE(same_value(b.close_function(h), real(1)));
    EXPECT_EQ(contents("wide.bin"), "");
}

TEST_F(FileFunctions, ReadingStopsAtACorruptRecordLeavingItAndTheRestUntouched)
{
    bundle b;
    std::vector<real> v = values({1, 2, 3});
    const real h = open(b, "c.bin", "w");
    ASSERT_TRUE(same_value(write_vector(b, h, v), real(1)));
    // The file must be closed before its bytes are fetched, or buffered records could be missing
    // from the copy that is damaged and written back.
    b.close_function(h);
    std::string bytes = contents("c.bin");
    // The offset skips the first record and then eight bytes into the second, leaving the first
    // and third intact.
    bytes[io::file::record_size(1024) + 8] = 9; // the second record's class
    make_file("c.bin", bytes);

    std::vector<real> w = values({7, 7, 7});
    const real r = open(b, "c.bin");
    EXPECT_TRUE(same_value(read_vector(b, r, w), real(0)));
    EXPECT_TRUE(identical(w[0], real(1)));
    EXPECT_TRUE(identical(w[1], real(7)));
    // The third record is valid, but reading does not resume behind the damaged one, so this
    // element keeps its 7.
    EXPECT_TRUE(identical(w[2], real(7)));
}

TEST_F(FileFunctions, RegistersItsSixNamesInOrderUntilOneIsTaken)
{
    bundle b;
    symbol_table<real> table;
    EXPECT_TRUE(b.register_functions(table));
    const auto& d = *table.data();
    // The table refers to the bundle's own function objects instead of copies, so the bundle has
    // to outlive it.
    EXPECT_EQ(d.generic_functions.get("open"), &b.open_function);
    EXPECT_EQ(d.functions.get("close"), &b.close_function);
    EXPECT_EQ(d.generic_functions.get("write"), &b.write_function);
    EXPECT_EQ(d.generic_functions.get("read"), &b.read_function);
    EXPECT_EQ(d.string_functions.get("getline"), &b.getline_function);
    EXPECT_EQ(d.functions.get("eof"), &b.eof_function);

    symbol_table<real> taken;
    // The third name is taken, so registration stops there. The two before it stay registered, and
    // read, getline and eof are not added, as the counts and the null lookup show.
    taken.define_variable("write", real(1));
    EXPECT_FALSE(b.register_functions(taken));
    const auto& t = *taken.data();
    EXPECT_EQ(t.generic_functions.get("open"), &b.open_function);
    EXPECT_EQ(t.functions.get("close"), &b.close_function);
    EXPECT_EQ(t.generic_functions.count, 1u);
    EXPECT_EQ(t.string_functions.count, 0u);
    EXPECT_EQ(t.functions.get("eof"), nullptr);
}

// read writes its string or vector: one of an immutable table is refused as
// «v[0] := 9» is, and a mutable one beside it is still read into.
TEST_F(FileFunctions, ReadRefusesAnImmutableTablesStringOrVector)
{
    bundle b;
    real frozen[2] = {real(1), real(2)}, free[2] = {real(0), real(0)};
    std::string fixed_text = "ab", free_text = "xy";
    symbol_table<real> table, fixed;
    ASSERT_TRUE(b.register_functions(table));
    ASSERT_TRUE(table.define_vector("w", free, 2));
    table.data()->strings.add("t", new details::string_slot<real>(free_text), false);
    ASSERT_TRUE(fixed.define_vector("v", frozen, 2));
    fixed.data()->strings.add("s", new details::string_slot<real>(fixed_text), false);
    fixed.set_mutability(details::tm_immutable);
    // The texts are compiled but not evaluated, so handle 1 needs no open file. Passing the
    // immutable v and s to write compiles, because write only reads them.
    const struct {
        const char* text;
        const char* refusal; // null: it compiles
    } cases[] = {
        {"read(1, v)", "ERR265 - Symbol 'v' cannot be assigned-to as it is immutable."},
        {"read(1, v, 2)", "ERR265 - Symbol 'v' cannot be assigned-to as it is immutable."},
        {"read(1, s)", "ERR265 - Symbol 's' cannot be assigned-to as it is immutable."},
        {"read(1, s, 1)", "ERR265 - Symbol 's' cannot be assigned-to as it is immutable."},
        {"read(1, w)", nullptr},
        {"read(1, t, 1)", nullptr},
        {"write(1, v) + write(1, s)", nullptr},
    };
    for (const auto& c : cases) {
        expression<real> expr;
        expr.register_symbol_table(table);
        expr.register_symbol_table(fixed);
        parser<real> p;
        // Both tables are registered with the same expression, so mutability is judged by the
        // table a symbol comes from: w and t pass while v and s are refused.
        ASSERT_EQ(p.compile(c.text, expr), c.refusal == nullptr) << c.text;
        if (c.refusal) {
            EXPECT_EQ(p.get_error(0).diagnostic, c.refusal) << c.text;
        }
    }
    EXPECT_EQ(fixed_text, "ab");
    EXPECT_TRUE(identical(frozen[0], real(1)) && identical(frozen[1], real(2)));
}

} // namespace
} // namespace ormeca::rtl::testing
