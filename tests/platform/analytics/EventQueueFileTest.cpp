// The analytics upload queue on disk: whole lines only, whatever happened to
// the process that wrote it, and a file that cannot be written costs one
// logged error, not a crash.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/analytics/EventQueueFile.h"
#include "support/Files.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

namespace {

using platform::EventQueueFile;

// Prepares queue files in a temporary directory, appends to them through EventQueueFile and
// compares the bytes on disk and the errors logged. The helpers build records of a chosen size,
// cut pieces of them and the names of the files that bad tails are moved to. Most tests write a
// starting file, append once and compare everything; the last one forks a real writer process and
// kills it. A new EventQueueFile on the same path stands for the next run of the program.
void WriteAll(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Keeps a last line that has no newline, but adds no empty one after a final newline: "a\nb" gives
// a and b, and "a\n" gives only a. The caller can thus look at a cut tail as the last element.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// A one-line JSON object, since dump without an indent puts in no line breaks. The padding sets
// its size without changing what kind of record it is.
std::string Record(int n, std::size_t padding = 0) {
    return nlohmann::json{{"event", "e" + std::to_string(n)}, {"pad", std::string(padding, 'x')}}.dump();
}

class QueueFile : public ::testing::Test {
protected:
    // Keeps the errors that these tests cause on purpose off the test output; they are read from
    // the log capture instead.
    QueueFile() { engine::Debug::SetStderrEnabled(false); }
    std::filesystem::path path() const { return dir_.Path() / "analytics.jsonl"; }

    testing_support::TempDir dir_;
    testing_support::LogCapture log_;
};

TEST_F(QueueFile, AppendsOneLinePerRecordAndKeepsWhatWasThere) {
    WriteAll(path(), Record(0) + "\n");
    {
        EventQueueFile queue(path());
        ASSERT_TRUE(queue.Append(Record(1)));
        ASSERT_TRUE(queue.Append(Record(2)));
    }
    // The first queue object is gone by now, so this one has to find the end of a file it did not
    // write.
    EventQueueFile again(path());
    ASSERT_TRUE(again.Append(Record(3)));
    EXPECT_EQ(testing_support::ReadWholeFile(path()), Record(0) + "\n" + Record(1) + "\n" + Record(2) + "\n" + Record(3) + "\n");
    EXPECT_TRUE(log_.Lines().empty());
}

// The record is always longer than the piece, because its padding alone has that many bytes. The
// cut therefore falls inside the record and the piece never parses: one byte gives just the
// opening brace.
std::string Piece(std::size_t bytes) { return Record(99, bytes).substr(0, bytes); }

std::string CopyAside(const std::filesystem::path& queue, int n) {
    return queue.string() + ".corrupt-" + std::to_string(n);
}

// What a crash in the middle of a write leaves behind, whole lines and then a
// piece of one, or a last line that is no event at all: it goes whole to
// <queue>.corrupt-1 before the next append, an error says where, and every
// whole line stays.
struct TornCase {
    const char* name;
    int wholeLines;
    // What follows the last newline, or the whole file if there are no whole lines.
    std::string tail;
};

void PrintTo(const TornCase& c, std::ostream* out) { *out << c.name; }

class TornTail : public QueueFile, public ::testing::WithParamInterface<TornCase> {};

TEST_P(TornTail, AnUnfinishedLastLineIsMovedAsideBeforeTheNextAppend) {
    const TornCase& c = GetParam();
    std::string before;
    // Lines of over 3000 bytes, so that finding the last newline means looking past a good amount
    // of text, both before and inside the tail.
    for (int i = 0; i < c.wholeLines; ++i) before += Record(i, 3000) + "\n";
    WriteAll(path(), before + c.tail);

    EventQueueFile queue(path());
    ASSERT_TRUE(queue.Append(Record(7)));
    EXPECT_EQ(testing_support::ReadWholeFile(path()), before + Record(7) + "\n");
    // Compared as a plain bool, so that a mismatch does not print up to 100000 bytes twice.
    EXPECT_TRUE(testing_support::ReadWholeFile(CopyAside(path(), 1)) == c.tail) << "kept, not thrown away";
    const auto errors = log_.Texts(engine::LogLevel::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(path().string() + ": an unfinished last line of " + std::to_string(c.tail.size()) +
                             " bytes"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[0].find("moved to " + CopyAside(path(), 1)), std::string::npos) << errors[0];
}

// Being valid JSON does not save a tail: 12345 parses but is no object. Nor does starting with a
// whole event, since the x after it makes the line unreadable. Both are moved aside like a cut
// piece.
INSTANTIATE_TEST_SUITE_P(Cases, TornTail,
                         ::testing::Values(TornCase{"OnlyAPiece", 0, Piece(10)}, TornCase{"AfterOneLine", 1, Piece(1)},
                                           TornCase{"LongerThanAReadChunk", 3, Piece(9000)},
                                           TornCase{"PieceOfExactlyAChunk", 2, Piece(4096)},
                                           TornCase{"NoLineAtAll", 0, std::string(100000, 'x')},
                                           TornCase{"JsonButNoObject", 1, "12345"},
                                           TornCase{"AnEventAndMore", 1, Record(5) + "x"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Written by hand or by another tool: a whole event that only lacks its
// newline is an event like the others, and the next one starts a line of its own.
TEST_F(QueueFile, AWholeEventWithoutItsNewlineStays) {
    // With 0 the event is the entire file and there is no newline to find; with 2 it follows whole
    // lines. WriteAll replaces what the first pass left.
    for (const int wholeLines : {0, 2}) {
        std::string before;
        for (int i = 0; i < wholeLines; ++i) before += Record(i) + "\n";
        WriteAll(path(), before + Record(50));
        EventQueueFile queue(path());
        ASSERT_TRUE(queue.Append(Record(7)));
        EXPECT_EQ(testing_support::ReadWholeFile(path()), before + Record(50) + "\n" + Record(7) + "\n");
    }
    EXPECT_TRUE(log_.Lines().empty());
    EXPECT_FALSE(std::filesystem::exists(CopyAside(path(), 1)));
}

TEST_F(QueueFile, AnEarlierCopyAsideIsNeverWrittenOver) {
    WriteAll(CopyAside(path(), 1), "an earlier run's piece");
    WriteAll(path(), Piece(20));
    EventQueueFile queue(path());
    ASSERT_TRUE(queue.Append(Record(1)));
    EXPECT_EQ(testing_support::ReadWholeFile(CopyAside(path(), 1)), "an earlier run's piece");
    // Number 1 is taken, so the piece goes to the next number.
    EXPECT_EQ(testing_support::ReadWholeFile(CopyAside(path(), 2)), Piece(20));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "moved to " + CopyAside(path(), 2)));
}

TEST_F(QueueFile, ALastLineThatCannotBeCopiedAsideStaysAndTheAppendFails) {
    // Common file systems allow 255 bytes in a name. The queue's 250 fit, but ".corrupt-1" adds 10
    // and makes 260, so the copy cannot be created.
    const std::filesystem::path queuePath = dir_.Path() / std::string(250, 'q');  // no room for ".corrupt-<n>"
    const std::string content = Record(1) + "\n" + Piece(30);
    WriteAll(queuePath, content);
    EventQueueFile queue(queuePath);
    // Refusing the record is the lesser loss: added after the piece, it would be unreadable
    // itself, and cutting the piece off would destroy the only copy.
    EXPECT_FALSE(queue.Append(Record(2)));
    EXPECT_EQ(testing_support::ReadWholeFile(queuePath), content);
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "cannot copy an unfinished last line aside"));
}

TEST_F(QueueFile, AFileThatCannotBeWrittenIsOneErrorPerRunOfFailures) {
    std::filesystem::create_directory(path());  // a directory where the file should be
    EventQueueFile queue(path());
    EXPECT_FALSE(queue.Append(Record(1)));
    EXPECT_FALSE(queue.Append(Record(2)));
    EXPECT_FALSE(queue.Append(Record(3)));
    ASSERT_EQ(log_.Texts(engine::LogLevel::Error).size(), 1u);
    EXPECT_NE(log_.Texts(engine::LogLevel::Error)[0].find(path().string()), std::string::npos) << "names the file";

    // The same queue object goes on, so a failure must not be remembered as final: each Append
    // tries the path again.
    std::filesystem::remove(path());
    EXPECT_TRUE(queue.Append(Record(4))) << "works again once the way is clear";
    EXPECT_EQ(testing_support::ReadWholeFile(path()), Record(4) + "\n");

    // An object that kept writing to the file it had opened earlier would put this record into a
    // deleted file and still report success.
    std::filesystem::remove(path());
    EXPECT_TRUE(queue.Append(Record(5))) << "an uploader took the file away: a new one starts";
    EXPECT_EQ(testing_support::ReadWholeFile(path()), Record(5) + "\n");

    std::filesystem::remove(path());
    std::filesystem::create_directory(path());
    // The appends that worked in between ended the first run of failures, so this one is logged as
    // a second error.
    EXPECT_FALSE(queue.Append(Record(6)));
    EXPECT_EQ(log_.Texts(engine::LogLevel::Error).size(), 2u) << "a new run of failures is reported again";
}

TEST_F(QueueFile, AFifoInPlaceOfTheFileIsRefusedWithoutHanging) {
    // Opening a fifo to write blocks by default until someone reads it. No one does here, so a
    // plain open would never return.
    ASSERT_EQ(::mkfifo(path().c_str(), 0644), 0);
    EventQueueFile queue(path());
    EXPECT_FALSE(queue.Append(Record(1)));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "not a regular file"));
}

// A writer killed at a random moment: every append it reported is in the
// file, every line but the last is whole, and after the next append all are.
TEST_F(QueueFile, AWriterKilledAtAnyMomentLeavesOnlyWholeLinesBehindTheNextAppend) {
    // The file is kept from round to round, so later writers append to a longer queue. The counts
    // below are lower bounds for that reason too.
    for (int round = 0; round < 8; ++round) {
        int acks[2];
        ASSERT_EQ(::pipe(acks), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves only through _exit or the kill. Returning would run the rest of the
        // test twice and delete the temporary directory under the parent.
        if (child == 0) {
            ::close(acks[0]);
            EventQueueFile queue(path());
            for (int n = 0;; ++n) {
                // Records of 20000 to 25982 bytes make it likelier that the kill lands inside a
                // write. The byte is sent only after Append has returned, so a record can be in
                // the file without being counted, but not the other way round.
                if (!queue.Append(Record(n, 20000 + 997 * (n % 7)))) ::_exit(3);
                const char ack = 1;
                if (::write(acks[1], &ack, 1) != 1) ::_exit(4);
            }
        }
        ::close(acks[1]);
        // Let it get going, then kill it somewhere inside its loop.
        std::size_t acked = 0;
        char buffer[256];
        // Waits for 3 reported appends in the first round and 38 in the last. The parent has
        // closed its own writing end, so a child that stops early makes read return 0 instead of
        // blocking.
        while (acked < static_cast<std::size_t>(3 + round * 5)) {
            const ssize_t n = ::read(acks[0], buffer, sizeof buffer);
            ASSERT_GT(n, 0) << "the writer stopped by itself";
            acked += static_cast<std::size_t>(n);
        }
        ::usleep(static_cast<useconds_t>(round * 137));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ssize_t n;
        while ((n = ::read(acks[0], buffer, sizeof buffer)) > 0) acked += static_cast<std::size_t>(n);
        ::close(acks[0]);

        const std::vector<std::string> lines = Lines(testing_support::ReadWholeFile(path()));
        ASSERT_GE(lines.size(), acked) << "round " << round;
        // Leaves out the last line, which the kill may have cut.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            ASSERT_TRUE(nlohmann::json::accept(lines[i])) << "round " << round << ", line " << i;

        EventQueueFile next(path());
        ASSERT_TRUE(next.Append(Record(-1)));
        const std::vector<std::string> after = Lines(testing_support::ReadWholeFile(path()));
        // The cut line may be gone by now, but each reported record and the new one must be there.
        ASSERT_GE(after.size(), acked + 1);
        // This time the last line is checked as well.
        for (std::size_t i = 0; i < after.size(); ++i)
            ASSERT_TRUE(nlohmann::json::accept(after[i])) << "round " << round << ", line " << i;
    }
}

}  // namespace
