// Stands in for a desktop's link opener: writes each argument it was given,
// one per line, to the file named by RECORD_ARGS_FILE; beside it, in
// <file>.fds, every descriptor above the standard three that it inherited,
// and in <file>.pid its process id. With RECORD_ARGS_LINGER set it then stays
// up to 30 seconds, as a browser stays open.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

void WriteWhole(const std::string& path, const std::string& text) {
    // Renamed into place so the test never reads a half-written file.
    {
        std::ofstream out(path + ".tmp");
        out << text;
    }
    std::rename((path + ".tmp").c_str(), path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    // Before this program opens anything of its own.
    std::vector<int> inherited;
    for (int fd = 3; fd < 1024; ++fd)
        if (fcntl(fd, F_GETFD) != -1) inherited.push_back(fd);

    const char* path = std::getenv("RECORD_ARGS_FILE");
    if (!path) return 2;
    std::string fds;
    for (int fd : inherited) fds += std::to_string(fd) + "\n";
    WriteWhole(std::string(path) + ".fds", fds);
    WriteWhole(std::string(path) + ".pid", std::to_string(getpid()) + "\n");
    std::string args;
    for (int i = 1; i < argc; ++i) args += std::string(argv[i]) + "\n";
    WriteWhole(path, args);
    if (std::getenv("RECORD_ARGS_LINGER")) sleep(30);
    return 0;
}
