/*
 * Compares read_line with std::getline on the same inputs, then checks the length cap that getline
 * lacks. The cap tests use a refused line's known tail, or a source that never ends, to measure
 * how far past the cap the reader went.
 */
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ormeca/rtl/line_reader.hpp"

namespace ormeca::rtl::testing {
namespace {

using io::line_read;
using io::read_line;

// Lines around the reader's chunk edges, NULs and '\r' included, with and
// without a last '\n'.
std::vector<std::string> sample_inputs()
{
    // The length 5 keeps both NULs, so the input is a line "x\0y" followed by an unterminated line
    // of one NUL.
    std::vector<std::string> inputs = {"", "\n", "\n\n", "a", "a\n", "a\r\nb", std::string("x\0y\n\0", 5)};
    for (std::size_t length : {4095u, 4096u, 4097u, 8191u, 8192u, 8193u, 12288u}) {
        const std::string line(length, 'q');
        inputs.push_back(line);
        inputs.push_back(line + "\n");
        inputs.push_back(line + "\n" + line);
        inputs.push_back("\n" + line + "\nend\n");
    }
    return inputs;
}

TEST(LineReader, ReadsWhatStdGetlineReadsAndLeavesTheSameState)
{
    for (const std::string& input : sample_inputs()) {
        std::istringstream ours(input), theirs(input);
        // No sample holds more than three lines, so six reads also cover repeated reads after the
        // end.
        for (int i = 0; i < 6; ++i) {
            // The stale text shows that read_line clears its output even on a stream already at
            // its end, where want is simply still empty.
            std::string got = "stale", want;
            const line_read r = read_line(ours, got, std::size_t(1) << 20, false);
            const bool more = static_cast<bool>(std::getline(theirs, want));
            ASSERT_EQ(r, more ? line_read::line : line_read::end) << input.size() << " read " << i;
            EXPECT_EQ(got, want) << input.size() << " read " << i;
            EXPECT_EQ(ours.rdstate(), theirs.rdstate()) << input.size() << " read " << i;
            // Compared after rdstate because tellg can itself set failbit once the end was
            // reached; both streams go through it alike.
            EXPECT_EQ(ours.tellg(), theirs.tellg()) << input.size() << " read " << i;
        }
    }
}

TEST(LineReader, ALineAtTheCapIsReadAndOneMoreIsRefused)
{
    // 100000 is not a doubling of a string's first capacity, so the last
    // step to it must not round past it.
    for (const std::size_t cap : {std::size_t(10), std::size_t(100000)}) {
        for (const bool read_through : {true, false}) {
            const std::string at(cap, 'a');
            // The refused line is cap 'a's, 10000 'b's and one 'x', so what a later read returns
            // shows where the reader stopped.
            const std::string over = at + std::string(10000, 'b') + "x";
            std::istringstream in(at + "\n" + over + "\nnext\n");
            std::string text;
            ASSERT_EQ(read_line(in, text, cap, read_through), line_read::line) << cap;
            EXPECT_EQ(text, at);
            // A string's built-in capacity may already exceed the cap of 10, hence the larger of
            // the two.
            EXPECT_LE(text.capacity(), std::max(cap, std::string().capacity())) << cap;
            ASSERT_EQ(read_line(in, text, cap, read_through), line_read::too_long) << cap;
            EXPECT_TRUE(text.empty());
            EXPECT_EQ(text.capacity(), std::string().capacity()) << "the refused line's storage stays held";
            // Uses a cap of 1 MiB so that the rest of the refused line, if still unread, is not
            // refused again.
            ASSERT_EQ(read_line(in, text, std::size_t(1) << 20, read_through), line_read::line) << cap;
            if (read_through) {
                EXPECT_EQ(text, "next") << cap;
            } else {
                // The reader stopped within one chunk past the cap.
                EXPECT_LT(text.size(), over.size() - cap) << cap;
                // over.size() - cap is 10001. At least one character past the cap was consumed,
                // leaving at most 10000, and at most one chunk of 4096 was, leaving at least 5905.
                EXPECT_GE(text.size(), over.size() - cap - 4096) << cap;
                EXPECT_EQ(text.substr(text.size() - 2), "bx") << cap;
            }
        }
    }
}

// An endless line that counts what was taken from it.
class endless_buffer : public std::streambuf {
public:
    // Bytes handed to the stream less those still unread in the current block.
    std::size_t taken() const { return handed_ - static_cast<std::size_t>(egptr() - gptr()); }

protected:
    // Never reports the end, and the block is all zero bytes with no '\n', so only the cap can
    // stop a read.
    int_type underflow() override
    {
        setg(block_, block_, block_ + sizeof block_);
        handed_ += sizeof block_;
        return traits_type::to_int_type(block_[0]);
    }

private:
    char block_[1000] = {};
    std::size_t handed_ = 0;
};

TEST(LineReader, AnEndlessLineStopsWithinAChunkOfTheCap)
{
    for (const std::size_t cap : {std::size_t(0), std::size_t(5000), std::size_t(1) << 20}) {
        endless_buffer source;
        std::istream in(&source);
        std::string text;
        EXPECT_EQ(read_line(in, text, cap, false), line_read::too_long) << cap;
        EXPECT_TRUE(text.empty());
        // With exactly cap characters seen the line might still end there, so a refusal needs at
        // least one more.
        EXPECT_GT(source.taken(), cap);
        EXPECT_LE(source.taken(), cap + 4096) << cap;
        // A refusal is reported by the return value alone and sets no error bit on the stream.
        EXPECT_TRUE(in.good());
    }
}

} // namespace
} // namespace ormeca::rtl::testing
