// promo-server: serves a catalogue folder until interrupted. The first line
// on standard output names the URL (with the port it got) and the file to
// trust; the access log goes to standard error.
#include <CLI/CLI.hpp>

#include <sys/resource.h>

#include <csignal>
#include <iostream>

#include "PromoServer.h"

// Returns 0 after a signal ends the run, 1 when the server can't start, and 2 when an option is
// refused. The options are all checked before the process limits, the signal mask or the server
// are touched.
int main(int argc, char** argv) {
    CLI::App app{"The cross-promotion catalogue backend for development and tests"};
    promo::ServerOptions options;
    std::vector<std::string> faults;
    std::string data, cert, key, publicUrl;
    app.add_option("--data", data, "Folder with database.json, rules.json and pictures/")->required()->check(CLI::ExistingDirectory);
    app.add_option("--bind", options.bind, "Address to listen on (loopback unless told otherwise)");
    // The range is checked while parsing, so --port 70000 ends in the ParseError branch below with
    // status 2.
    app.add_option("--port", options.port, "Port; 0 picks a free one")->check(CLI::Range(0, 65535));
    app.add_flag("--http", options.http, "Plain HTTP instead of HTTPS");
    app.add_option("--cert", cert, "Certificate (PEM); default: the folder's own, made on first start");
    app.add_option("--key", key, "Private key (PEM) of --cert");
    app.add_option("--public-url", publicUrl,
                   "The address written into picture URLs ({{server}}), e.g. https://promo.local:8443; "
                   "default: the address served, whose port may change at the next start");
    app.add_option("--threads", options.threads, "Threads serving every connection; 0: one a core")->check(CLI::Range(0, 1024));
    app.add_option("--max-connections", options.maxConnections,
                   "Open connections at most; past that the one waiting longest is closed")
        ->check(CLI::Range(1, 1000000));
    app.add_option("--fault", faults, "A fault rule /PATTERN=ACTION (refuse, stall, slow, status=N, reset, truncate, garbage, oversize, wrongpicture)");
    app.footer("Example: promo-server --data assets/catalogue --port 0 --fault '/version.json=status=500'");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& done) {
        // CLI11 throws for --help too, as a Success. That type derives from ParseError, so it has
        // to be caught first; exit() then prints the help and gives 0.
        return app.exit(done);
    } catch (const CLI::ParseError& error) {
        std::cerr << "promo-server: " << error.what() << "\nRun with --help for the options.\n";
        return 2;
    }
    options.dataDir = data;
    options.certFile = cert;
    options.keyFile = key;
    // Rules keep their command-line order, and the first one that doesn't parse ends the run with
    // its problem text.
    for (const std::string& text : faults) {
        std::string problem;
        auto rule = promo::ParseFaultRule(text, problem);
        if (!rule) {
            std::cerr << "promo-server: " << problem << '\n';
            return 2;
        }
        options.faults.push_back(*rule);
    }
    // Without --public-url the field keeps its default. With it, an empty result means the text
    // was refused.
    if (!publicUrl.empty()) {
        std::string problem;
        options.publicAddress = promo::PublicAddress(publicUrl, problem);
        if (options.publicAddress.empty()) {
            std::cerr << "promo-server: " << problem << '\n';
            return 2;
        }
    }
    options.accessLog = &std::cerr;

    // Each connection is a descriptor: the soft limit (often 1024) is raised to the hard one,
    // so --max-connections rather than the limit decides how many stay open.
    rlimit files{};
    // Raising the soft limit up to the hard one needs no privilege: 1024 with a hard limit of 4096
    // becomes 4096. A failure here is ignored and the old limit stays.
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        setrlimit(RLIMIT_NOFILE, &files);
    }

    // Blocked before any thread starts, so only sigwait below takes them.
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // Writing to a peer that has gone then fails with EPIPE instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    promo::PromoServer server(options);
    try {
        server.Start();
    } catch (const std::exception& error) {
        std::cerr << error.what() << '\n';
        return 1;
    }
    // Printed only after Start, because with --port 0 the port isn't known earlier.
    std::cout << "promo-server: serving " << server.url() << " from " << data << '\n';
    if (!server.caFile().empty()) std::cout << "promo-server: trust " << server.caFile().string() << '\n';
    // Into a pipe, standard output is buffered in full, and the thread now sleeps in sigwait:
    // unflushed, a reader waiting for the URL would get nothing until exit.
    std::cout << std::flush;
    int received = 0;
    // A signal that came during Start has stayed pending and is taken here at once. Stop then runs
    // as ordinary code, free of a signal handler's limits.
    sigwait(&signals, &received);
    server.Stop();
    return 0;
}
