// `outpost report`: one HTML page of plots from a run's trace, for the
// producer who reads a play test rather than its log.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>

#include "Commands.h"
#include "engine/core/BoundedRead.h"
#include "engine/core/FileDescriptor.h"
#include "engine/prefs/PrefsStore.h"
#include "report/TraceReport.h"

namespace outpost {
namespace {

struct ReportOptions {
    std::string tracePath;
    std::string dataDir;
    std::string outPath;
};

// The most of a trace the page is made from: a play test of thousands of
// missions writes a few hundred megabytes; more is no run's trace, and it is
// held whole while read.
constexpr std::size_t MAX_TRACE_BYTES = std::size_t{512} << 20;

std::string TraceName(const std::string& path) { return path == "-" ? "the trace from standard input" : "the trace " + path; }

// The trace whole, from a regular file or standard input, as every tool reads
// its input: a device, a FIFO or an endless stream is refused, not read.
std::string TraceText(const std::string& path) {
    engine::BoundedText read = path == "-" ? engine::ReadToEnd(STDIN_FILENO, MAX_TRACE_BYTES)
                                           : engine::ReadRegularFile(path, MAX_TRACE_BYTES);
    using Problem = engine::BoundedText::Problem;
    switch (read.problem) {
        case Problem::None: return std::move(read.text);
        case Problem::CannotOpen:
        case Problem::CannotRead:
            throw CommandFailure("cannot read " + TraceName(path) + ": " + std::strerror(read.error));
        case Problem::TooLarge:
            throw CommandFailure(TraceName(path) + " " + read.Describe(MAX_TRACE_BYTES) + ", more than a play test writes");
        case Problem::Folder:
        case Problem::NotRegular: break;
    }
    throw CommandFailure(TraceName(path) + " " + read.Describe(MAX_TRACE_BYTES));
}

// The values a producer compares with the plots: what the profile holds now.
std::vector<std::pair<std::string, std::string>> StoredProfile(const std::string& dataDir) {
    const auto store = OpenPrefsToRead(dataDir);
    static const std::pair<const char*, const char*> SHOWN[] = {
        {"_cash", "cash"},         {"_lvlUnlocked", "unlocked level"}, {"_Mission", "mission counter"},
        {"Grenades", "grenades"}, {"Heal", "medkits"},                {"_selectedUserHero", "chosen hero"}};
    std::vector<std::pair<std::string, std::string>> rows;
    for (const auto& [key, label] : SHOWN)
        for (const engine::PrefsEntry& entry : store->Entries())
            if (entry.key == key) rows.emplace_back(label, entry.value);
    return rows;
}

// Writes the whole page and closes the descriptor: 0, or the system's reason.
int WriteAndClose(int fd, const std::string& page) {
    int error = engine::WriteFully(fd, page.data(), page.size()) ? 0 : errno;
    if (close(fd) != 0 && error == 0) error = errno;
    return error;
}

// Written with the system's own calls, so that a failure names the system's
// reason (a folder, a full disk, no permission).
CommandFailure WriteFailure(const std::string& path, int error) {
    return CommandFailure("cannot write " + path + ": " + std::strerror(error));
}

void WriteInPlace(const std::string& path, const std::string& page) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) throw WriteFailure(path, errno);
    if (const int error = WriteAndClose(fd, page); error != 0) throw WriteFailure(path, error);
}

// A page that cannot be written whole must not cost the one already there: the
// new page goes to a file beside it that takes its name only once complete.
// What is not a plain file (a terminal, a pipe, a link), or has no room for a
// new file beside it (a folder the page may be written in but not added to),
// is written in place.
void WritePage(const std::string& path, const std::string& page) {
    struct stat info {};
    const bool exists = lstat(path.c_str(), &info) == 0;
    std::string partial = path + ".partial-XXXXXX";
    const int fd = exists && !S_ISREG(info.st_mode) ? -1 : mkostemp(partial.data(), O_CLOEXEC);
    if (fd < 0) {
        WriteInPlace(path, page);
        return;
    }
    // The page keeps the old one's permissions, or a new file's.
    mode_t mode = info.st_mode & 07777;
    if (!exists) {
        const mode_t mask = umask(0);
        umask(mask);
        mode = 0666 & ~mask;
    }
    int error = fchmod(fd, mode) == 0 ? 0 : errno;
    if (error != 0) close(fd);
    else error = WriteAndClose(fd, page);
    if (error == 0 && rename(partial.c_str(), path.c_str()) != 0) error = errno;
    if (error != 0) {
        unlink(partial.c_str());
        throw WriteFailure(path, error);
    }
}

}  // namespace

void RegisterReportCommand(CLI::App& app) {
    auto options = std::make_shared<ReportOptions>();
    CLI::App* report = app.add_subcommand("report", "Make one self-contained HTML page with the plots of a run's trace");
    AddAssetsOption(*report);
    report->footer("Example: outpost play --missions 30 --trace run.jsonl && outpost report --trace run.jsonl --out report.html");
    report->add_option("--trace", options->tracePath, "The trace of a run (one JSON object a line), or - for standard input")
        ->required();
    report->add_option("--data-dir", options->dataDir, "Also show the profile stored in this data directory")
        ->check(DataFolderName());
    report->add_option("--out", options->outPath, "Where to write the page, or - for standard output")->required();
    report->callback([options] {
        const std::string text = TraceText(options->tracePath);
        report::TraceReport read;
        try {
            read = report::ReadTrace(text);
        } catch (const report::TraceLineTooLong& tooLong) {
            throw CommandFailure(TraceName(options->tracePath) + ": line " + std::to_string(tooLong.line) +
                                 " is longer than " + std::to_string(report::MAX_TRACE_LINE_BYTES) +
                                 " bytes, longer than any line the game writes: not a trace");
        }
        if (read.traceLines == 0)
            throw CommandFailure(TraceName(options->tracePath) + " holds no trace line (one JSON object a line)");
        if (read.malformedLines > 0)
            std::cerr << "outpost: warning: " << read.malformedLines << " line(s) of " << options->tracePath
                      << " are not JSON objects and were skipped (first: line " << read.firstMalformedLine << ")\n";
        const auto profile = options->dataDir.empty() ? std::vector<std::pair<std::string, std::string>>{}
                                                      : StoredProfile(options->dataDir);
        const std::string page = report::RenderHtml(read, "Outpost Strike play test", profile);
        if (options->outPath == "-") {
            std::cout << page << std::flush;
            if (!std::cout) throw CommandFailure("writing the page to standard output failed");
            return;
        }
        WritePage(options->outPath, page);
    });
}

}  // namespace outpost
