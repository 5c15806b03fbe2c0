// cpp-httplib answers on a pool of threads; the database locks itself, the
// access log has its own lock, and a stalled answer waits on the stop signal
// so that Stop never hangs on it.
#include "PromoServer.h"

#include <httplib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <stdexcept>

#include "Certificate.h"
#include "Database.h"
#include "engine/core/BoundedRead.h"

namespace promo {
namespace {

using Clock = std::chrono::steady_clock;
thread_local Clock::time_point requestStart;

constexpr const char* JSON_TYPE = "application/json; charset=utf-8";
constexpr std::size_t OVERSIZE_BYTES = 20u * 1024 * 1024;
constexpr std::string_view PICTURES = "/pictures/";
constexpr std::size_t THREADS = 64;
constexpr std::size_t KEEP_ALIVE_REQUESTS = 1000;

// A valid 1x1 PNG, for a wrong picture when the folder has no other one.
const std::string& TinyPng() {
    static const std::string png = std::string(
        "\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x01\0\0\0\x01\x08\x06\0\0\0\x1f\x15\xc4\x89\0\0\0\rIDATx\x9c"
        "c\xf8\xcf\xc0\xf0\x1f\0\x05\0\x01\xff\x89\x99=\x1d\0\0\0\0IEND\xae" "B`\x82",
        67);
    return png;
}

std::string ErrorBody(const std::string& reason) {
    std::string body = "{\"error\": ";
    body += nlohmann::json(reason).dump();
    return body + "}";
}

// A picture is read whole up to what the game takes in one answer: a larger one is no picture
// it could load, and a file of gigabytes was read into memory at every request (a 5 GiB one
// answered as 200 with its first GiB after seconds).
engine::BoundedText ReadPicture(const std::filesystem::path& path) {
    return engine::ReadRegularFile(path, Database::MAX_FILE_BYTES);
}

// Inside the pictures folder only: no ".." segment, and the resolved path
// (links followed) still below the folder.
std::optional<std::filesystem::path> PicturePath(const std::filesystem::path& folder, std::string_view relative) {
    if (relative.empty() || relative.find('\0') != std::string_view::npos) return std::nullopt;
    for (const auto& part : std::filesystem::path(relative))
        if (part == "..") return std::nullopt;
    std::error_code error;
    const std::filesystem::path base = std::filesystem::weakly_canonical(folder, error);
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(folder / relative, error);
    if (error) return std::nullopt;
    const auto [baseEnd, resolvedAt] = std::mismatch(base.begin(), base.end(), resolved.begin(), resolved.end());
    if (baseEnd != base.end() || !std::filesystem::is_regular_file(resolved, error)) return std::nullopt;
    return resolved;
}

std::string ContentType(const std::filesystem::path& path) {
    const std::string extension = path.extension().string();
    if (extension == ".png") return "image/png";
    if (extension == ".jpg" || extension == ".jpeg") return "image/jpeg";
    return "application/octet-stream";
}

// The request target as the client sent it (the query names the genre), with
// bytes that are not printable written as \xNN so a line stays one line.
std::string Printable(std::string_view target) {
    std::string out;
    for (char c : target) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F && c != '\\') {
            out += c;
        } else {
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
            out += escaped;
        }
    }
    return out;
}

}  // namespace

PromoServer::PromoServer(ServerOptions options) : options_(std::move(options)) {}

PromoServer::~PromoServer() { Stop(); }

std::string PromoServer::url() const {
    const std::string host = options_.bind.find(':') != std::string::npos ? "[" + options_.bind + "]" : options_.bind;
    return std::string(options_.http ? "http" : "https") + "://" + host + ":" + std::to_string(port_) + "/";
}

void PromoServer::Log(const std::string& line) {
    if (!options_.accessLog) return;
    std::lock_guard lock(logMutex_);
    *options_.accessLog << line << '\n' << std::flush;
}

void PromoServer::Start() {
    if (!std::filesystem::is_directory(options_.dataDir))
        throw std::runtime_error("promo-server: no data folder at " + options_.dataDir.string());
    database_ = std::make_unique<Database>(options_.dataDir);
    if (options_.http) {
        server_ = std::make_unique<httplib::Server>();
    } else {
        CertificateFiles files{options_.certFile, options_.keyFile};
        if (files.certificate.empty() != files.key.empty())
            throw std::runtime_error("promo-server: --cert and --key go together");
        if (files.certificate.empty())
            files = EnsureSelfSignedCertificate(options_.certDir.empty() ? options_.dataDir : options_.certDir);
        caFile_ = files.certificate;
        auto tls = std::make_unique<httplib::SSLServer>(files.certificate.c_str(), files.key.c_str());
        if (!tls->is_valid()) throw std::runtime_error("promo-server: cannot use the certificate " + files.certificate.string());
        server_ = std::move(tls);
    }
    // One thread holds one kept-alive connection, so the pool is sized for a room of clients
    // rather than the library's default of about one a core.
    server_->new_task_queue = [] { return new httplib::ThreadPool(THREADS); };
    server_->set_keep_alive_max_count(KEEP_ALIVE_REQUESTS);
    // Headers and a small body leave as two writes; without this each answer waits out a delayed ACK.
    server_->set_tcp_nodelay(true);
    Route();
    port_ = options_.port == 0 ? server_->bind_to_any_port(options_.bind)
                               : (server_->bind_to_port(options_.bind, options_.port) ? options_.port : -1);
    if (port_ <= 0) throw std::runtime_error("promo-server: cannot listen on " + options_.bind + ":" + std::to_string(options_.port));
    std::string address = options_.publicAddress;
    if (address.empty()) {
        address = url();
        address.pop_back();
    }
    database_->SetServerAddress(address);
    listenEnded_ = false;
    thread_ = std::thread([this] {
        server_->listen_after_bind();
        listenEnded_ = true;
    });
    // The library's stop only reaches a server already in its accept loop: one
    // called before that would be lost and the loop would then run on, so
    // Start returns only once the loop runs (or has ended).
    while (!server_->is_running() && !listenEnded_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void PromoServer::Stop() {
    if (!server_) return;
    {
        std::lock_guard lock(stopMutex_);
        stopping_ = true;
    }
    stopped_.notify_all();
    server_->stop();
    if (thread_.joinable()) thread_.join();
    server_.reset();
}

void PromoServer::Route() {
    server_->set_pre_routing_handler([](const httplib::Request&, httplib::Response&) {
        requestStart = Clock::now();
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server_->set_logger([this](const httplib::Request& request, const httplib::Response& response) {
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - requestStart).count();
        const std::size_t bytes = response.body.empty() ? response.content_length_ : response.body.size();
        char timing[32];
        std::snprintf(timing, sizeof timing, "%.1f", ms);
        Log(request.method + " " + Printable(request.target.empty() ? request.path : request.target) + " " +
            std::to_string(response.status) + " " + std::to_string(bytes) +
            " " + timing + "ms");
    });

    const auto refuse = [](httplib::Request const&, httplib::Response& response) {
        response.status = 405;
        response.set_header("Allow", "GET, HEAD");
        response.set_content(ErrorBody("Only GET and HEAD are served"), JSON_TYPE);
    };
    server_->Post(".*", refuse);
    server_->Put(".*", refuse);
    server_->Patch(".*", refuse);
    server_->Delete(".*", refuse);
    server_->Options(".*", refuse);

    server_->Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
        const std::string& path = request.path;
        std::string body;
        std::string type = JSON_TYPE;
        int status = 200;
        const FaultRule* fault = FindFault(options_.faults, path);

        if (path.starts_with(PICTURES)) {
            const std::filesystem::path folder = options_.dataDir / "pictures";
            const auto file = PicturePath(folder, std::string_view(path).substr(PICTURES.size()));
            engine::BoundedText read = file ? ReadPicture(*file) : engine::BoundedText{{}, engine::BoundedText::Problem::CannotOpen};
            if (read.problem == engine::BoundedText::Problem::TooLarge) {
                status = 500;
                body = ErrorBody("picture larger than " + std::to_string(Database::MAX_FILE_BYTES) +
                                 " bytes, the most the game takes in one answer");
            } else if (!read.ok()) {
                status = 404;
                body = ErrorBody("Not found");
            } else {
                body = std::move(read.text);
                type = ContentType(*file);
                if (fault && fault->kind == FaultKind::WrongPicture) {
                    // The next picture of the folder, so the bytes are a real picture with another hash.
                    std::vector<std::filesystem::path> all;
                    std::error_code error;
                    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder, error))
                        if (entry.is_regular_file() && entry.path() != *file) all.push_back(entry.path());
                    std::sort(all.begin(), all.end());
                    engine::BoundedText other;
                    if (!all.empty()) other = ReadPicture(all.front());
                    body = !all.empty() && other.ok() ? std::move(other.text) : TinyPng();
                }
            }
        } else if (path.ends_with(".json")) {
            std::multimap<std::string, std::string> query(request.params.begin(), request.params.end());
            const RestAnswer answer = database_->Get(std::string_view(path).substr(0, path.size() - 5), query);
            status = answer.status;
            body = answer.body;
        } else {
            status = 404;
            body = ErrorBody("Not found");
        }

        if (!fault || fault->kind == FaultKind::WrongPicture) {
            response.status = status;
            if (status != 204) response.set_content(body, type);
            return;
        }
        switch (fault->kind) {
            case FaultKind::Status:
                response.status = fault->status;
                response.set_content(ErrorBody("fault injected"), JSON_TYPE);
                return;
            case FaultKind::Garbage:
                response.status = 200;
                response.set_content(std::string("<<not json \x01\x02\xff>>", 17), type);
                return;
            case FaultKind::Stall: {
                std::unique_lock lock(stopMutex_);
                stopped_.wait(lock, [this] { return stopping_.load(); });
                response.status = 503;
                return;
            }
            default:
                break;
        }
        // The rest are shapes of the body on the wire, sent through a provider that may stop early.
        auto shared = std::make_shared<std::string>(std::move(body));
        std::size_t length = shared->size();
        const FaultKind kind = fault->kind;
        if (kind == FaultKind::Oversize) length = OVERSIZE_BYTES;
        if (kind == FaultKind::Truncate) length = shared->size() + 1024;
        if (kind == FaultKind::Refuse) length = std::max<std::size_t>(1, shared->size());
        response.status = status;
        response.set_content_provider(
            length, type, [this, shared, kind](std::size_t offset, std::size_t wanted, httplib::DataSink& sink) {
                switch (kind) {
                    case FaultKind::Refuse: return false;
                    case FaultKind::Oversize: {
                        const std::string chunk(std::min<std::size_t>(wanted, 64 * 1024), 'x');
                        return sink.write(chunk.data(), chunk.size());
                    }
                    case FaultKind::Reset:
                        if (offset >= shared->size() / 2) return false;
                        return sink.write(shared->data() + offset, std::max<std::size_t>(1, shared->size() / 2 - offset));
                    case FaultKind::Truncate:
                        if (offset >= shared->size()) return false;
                        return sink.write(shared->data() + offset, shared->size() - offset);
                    case FaultKind::Slow: {
                        std::unique_lock lock(stopMutex_);
                        if (stopped_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stopping_.load(); }))
                            return false;
                        lock.unlock();
                        return sink.write(shared->data() + offset, 1);
                    }
                    default: return false;
                }
            });
    });
}

}  // namespace promo
