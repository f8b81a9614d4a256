/*
 * Checks how bytes become lines and how scaled lines are written, using an in-memory source and
 * sink instead of files. The source controls how the input is cut into reads and when reading
 * fails; the sink records each write separately and can refuse one. Helpers turn line lists into
 * bracketed text, so a failed comparison shows where the boundaries fell.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "line_reader.h"
#include "scale_stream.h"

namespace {

// Hands out its bytes in pieces of a fixed size, so that line ends, CR LF pairs
// and 0x1A fall on every kind of boundary; can fail after some bytes.
class MemorySource : public ByteSource {
public:
    MemorySource(std::string bytes, size_t piece, long failAfter = -1)
        : bytes_(std::move(bytes)), piece_(piece), failAfter_(failAfter)
    {
    }
    std::ptrdiff_t read(char* buffer, size_t capacity) override
    {
        // Checked only when a read begins, so a piece that crosses failAfter_ is still delivered
        // whole and the next read fails. A negative limit turns failures off.
        if (failAfter_ >= 0 && position_ >= size_t(failAfter_))
            return -1;
        // Becomes 0 once all bytes are out, which marks the end of the input. position_ never
        // passes the size, so the subtraction cannot wrap.
        size_t n = std::min({capacity, piece_, bytes_.size() - position_});
        bytes_.copy(buffer, n, position_);
        position_ += n;
        ++reads;
        return std::ptrdiff_t(n);
    }
    int reads = 0;

private:
    std::string bytes_;
    size_t piece_;
    long failAfter_;
    size_t position_ = 0;
};

class MemorySink : public ByteSink {
public:
    explicit MemorySink(int failAtWrite = -1) : failAtWrite_(failAtWrite) {}
    bool write(const char* data, size_t size) override
    {
        // The number counts from zero: 1 accepts the first write and refuses the second. A refused
        // write is not recorded, so the count stands still and later writes are refused as well.
        if (int(writes.size()) == failAtWrite_)
            return false;
        writes.emplace_back(data, size);
        return true;
    }
    std::string all() const
    {
        std::string out;
        for (const std::string& w : writes)
            out += w;
        return out;
    }
    std::vector<std::string> writes;

private:
    int failAtWrite_;
};

// The brackets keep line boundaries visible: "a" and "b" give [a][b], while a single "ab" gives
// [ab].
std::string joined(const std::vector<std::string>& lines)
{
    std::string out;
    for (const std::string& line : lines)
        out += "[" + line + "]";
    return out;
}

std::vector<std::string> readAll(const std::string& bytes, size_t piece, size_t chunk)
{
    MemorySource source(bytes, piece);
    LineReader reader(source, chunk);
    std::vector<std::string> lines;
    std::string_view line;
    // Any status other than Line ends the loop, so a read failure would look like a normal end;
    // the source built here has no failure set. Each view is copied before next() runs again.
    while (reader.next(line) == LineReader::Status::Line)
        lines.emplace_back(line);
    return lines;
}

TEST(LineReader, TextModeRules)
{
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<std::string> lines;
    } cases[] = {
        {"LF breaks", "a\nb\n", {"a", "b"}},
        {"CR LF without a final break", "a\r\nb", {"a", "b"}},
        {"empty input", "", {}},
        {"empty lines", "\n\r\n\n", {"", "", ""}},
        {"lone CR is data", "a\rb\r\n", {"a\rb"}},
        {"CR before CR LF", "a\r\r\nb", {"a\r", "b"}},
        {"CR at the very end", "a\r", {"a\r"}},
        {"0x1A ends the input", "a\nb\x1a" "c\nd\n", {"a", "b"}},
        {"0x1A at a line start", "a\n\x1a" "b\n", {"a"}},
        {"0x1A after CR", "a\r\x1a\n", {"a\r"}},
        {"NUL bytes are data", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
        {"raw GBK bytes", "# \xb1\xb6\xbb\xaf\r\n", {"# \xb1\xb6\xbb\xaf"}},
    };
    // Pieces of 1 and 2 bytes split every CR LF pair once; chunk 3 makes lines span chunks.
    for (const Case& c : cases)
        for (size_t piece : {1, 2, 3, 1000})
            for (size_t chunk : {1, 3, 64 * 1024}) {
                EXPECT_EQ(joined(readAll(c.bytes, piece, chunk)), joined(c.lines))
                    << c.name << ", pieces of " << piece << ", chunk " << chunk;
            }
}

TEST(LineReader, LongLinesComeOutWhole)
{
    // The lengths sit just below, at and just above the 65536-byte chunk, and 300000 needs more
    // than four chunks. The second copy has no line break, so the end of the input must also
    // deliver a long line whole.
    for (size_t length : {511u, 512u, 65535u, 65536u, 65537u, 300000u}) {
        std::string line(length, 'x');
        line[0] = 'a';
        line[length - 1] = 'z';
        std::vector<std::string> lines = readAll(line + "\r\n" + line, 65536, 65536);
        ASSERT_EQ(lines.size(), 2u) << "line of " << length << " bytes";
        EXPECT_EQ(lines[0].size(), length) << "first line of " << length << " bytes";
        EXPECT_TRUE(lines[0] == line && lines[1] == line) << "line of " << length << " bytes changed";
    }
}

TEST(LineReader, StopsReadingAt0x1A)
{
    MemorySource source(std::string("a\n\x1a") + std::string(100, 'b'), 2);
    LineReader reader(source, 2);
    std::string_view line;
    while (reader.next(line) == LineReader::Status::Line) {
    }
    EXPECT_EQ(reader.next(line), LineReader::Status::End) << "still at the end when asked again";
    // Pieces of 2 bytes give "a\n" and then 0x1A with one b. Two reads are therefore enough, and a
    // third would mean that reading went on past the end mark, even after the repeated call above.
    EXPECT_EQ(source.reads, 2) << "reads after the end of the input";
}

TEST(ScaleStream, OneWritePerLineWithCrLf)
{
    // The two v lines differ in indent, spacing and line end but must give the same output. "last"
    // has no line break in the input and still gets CR LF.
    MemorySource source("# head\n    v  1 2 3\r\nv 1 2 3\nlast", 7);
    MemorySink sink;
    EXPECT_EQ(scaleStream(source, sink, vertexRule, NumberFormat::Fixed3, 2.0), ScaleOutcome::Done);
    std::vector<std::string> expected = {"# head\r\n", "    v  2.000   4.000  6.000\r\n",
                                         "    v  2.000   4.000  6.000\r\n", "last\r\n"};
    EXPECT_EQ(joined(sink.writes), joined(expected));
}

TEST(ScaleStream, ReportsFailures)
{
    {
        MemorySource source("a\nb\nc\n", 100);
        MemorySink sink(1);
        EXPECT_EQ(scaleStream(source, sink, vertexRule, NumberFormat::Fixed3, 1.0), ScaleOutcome::WriteFailed);
        EXPECT_EQ(joined(sink.writes), "[a\r\n]") << "lines written before the failure";
    }
    {
        // The first read delivers "a\n" and reaches the limit of 2, so the second fails. The
        // finished line must already be in the sink by then.
        MemorySource source("a\nb\nc\n", 2, 2);
        MemorySink sink;
        EXPECT_EQ(scaleStream(source, sink, vertexRule, NumberFormat::Fixed3, 1.0), ScaleOutcome::ReadFailed);
        EXPECT_EQ(joined(sink.writes), "[a\r\n]") << "lines written before the failure";
    }
}

}  // namespace
