// Stands in for a desktop's link opener: writes each argument it was given,
// one per line, to the file named by RECORD_ARGS_FILE.
#include <cstdlib>
#include <fstream>

int main(int argc, char** argv) {
    const char* path = std::getenv("RECORD_ARGS_FILE");
    if (!path) return 2;
    std::ofstream out(std::string(path) + ".tmp");
    for (int i = 1; i < argc; ++i) out << argv[i] << '\n';
    out.close();
    // Renamed into place so the test never reads a half-written file.
    std::rename((std::string(path) + ".tmp").c_str(), path);
    return 0;
}
