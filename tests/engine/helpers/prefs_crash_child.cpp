// A game stand-in for the crash-safety test: writes preferences frame after
// frame and reports each counter on stdout only once its flush has committed.
// Usage: prefs_crash_child <data dir>. Runs until killed.
#include <cstdio>
#include <string>

#include "engine/prefs/PrefsStore.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prefs_crash_child <data dir>\n");
        return 64;
    }
    engine::PrefsStore store(argv[1]);
    if (!store.IsPersistent()) return 3;
    // Every value written is derived from the counter, so the parent can tell
    // a whole transaction from a torn one. The padding makes the WAL grow fast
    // enough that checkpoints happen while the parent is killing us.
    int counter = store.GetInt("counter", 0);
    const std::string padding(300, 'p');
    for (;;) {
        ++counter;
        store.SetInt("counter", counter);
        store.SetInt("k" + std::to_string(counter % 20), counter);
        store.SetFloat("f", static_cast<float>(counter) * 0.5f);
        store.SetString("s", "value-" + std::to_string(counter) + padding);
        if (!store.Flush()) return 2;
        std::printf("%d\n", counter);
        std::fflush(stdout);
    }
}
