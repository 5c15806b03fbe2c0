// Destroys a web transport whose only request waits on a name server that
// never answers. Runs in a mount namespace of its own, where
// /etc/resolv.conf names a silent server on 127.0.0.77 that this program
// holds open itself: nothing outside the machine is ever asked.
// Prints "threads <before> <after>": the process's threads just before the
// transport was destroyed and just after; the resolver thread still being
// there afterwards shows that destroying it did not wait for the lookup.
// Exits 77 when the namespace cannot be made here (no privilege).
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "engine/core/Debug.h"
#include "engine/web/CurlTransport.h"

namespace {

int Threads() {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
        (void)entry;
        ++count;
    }
    return count;
}

}  // namespace

int main() {
    engine::Debug::SetStderrEnabled(false);
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) return 77;

    // The silent server: takes the queries and never answers.
    const int server = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(53);
    inet_pton(AF_INET, "127.0.0.77", &address.sin_addr);
    if (server < 0 || bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) return 77;

    char folder[] = "/tmp/resolver-stall-XXXXXX";
    if (!mkdtemp(folder)) return 3;
    const std::string resolv = std::string(folder) + "/resolv.conf";
    std::ofstream(resolv) << "nameserver 127.0.0.77\noptions timeout:30 attempts:1\n";
    const bool mounted = mount(resolv.c_str(), "/etc/resolv.conf", nullptr, MS_BIND, nullptr) == 0;
    std::filesystem::remove_all(folder);
    if (!mounted) return 77;

    setenv("no_proxy", "*", 1);
    auto transport = std::make_unique<engine::CurlTransport>();
    auto request = std::make_shared<engine::WebRequest>("http://resolver-stall.example/");
    transport->Start(request);
    // Long enough for the lookup to be under way on its thread.
    for (int i = 0; i < 20; ++i) {
        transport->Poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const int before = Threads();
    transport.reset();
    const int after = Threads();
    std::printf("threads %d %d\n", before, after);
    std::fflush(stdout);
    // The lookup thread is still blocked; the process ends without it.
    _exit(request->isDone && request->error == "request cancelled" ? 0 : 4);
}
