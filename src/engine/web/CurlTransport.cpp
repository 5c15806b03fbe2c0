// Each request is one easy handle on a shared multi handle. Poll runs one
// non-blocking curl_multi_perform and completes whatever curl reports done,
// so requests finish in frame step 3 like everything else the frame does.
#include "engine/web/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <string_view>

#include "engine/core/Debug.h"

namespace engine {
namespace {

constexpr const char* ALLOWED_PROTOCOLS = "http,https";
// A transfer that began on https never continues in the clear.
constexpr const char* SECURE_PROTOCOLS = "https";

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        // Never paired with curl_global_cleanup: other transports may still exist
        // until the process ends, and the process end releases it anyway.
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK)
            Debug::LogError("Web: curl_global_init failed");
    });
}

// The URL's scheme in lower case, or empty if the URL cannot be parsed.
std::string SchemeOf(const std::string& url) {
    CURLU* parsed = curl_url();
    if (!parsed) return {};
    std::string scheme;
    if (curl_url_set(parsed, CURLUPART_URL, url.c_str(), CURLU_NON_SUPPORT_SCHEME) == CURLUE_OK) {
        char* part = nullptr;
        if (curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK && part) scheme = part;
        curl_free(part);
    }
    curl_url_cleanup(parsed);
    return scheme;
}

// True when a header line names this field (given in lower case, with its colon).
bool HasFieldName(std::string_view line, std::string_view lowerName) {
    if (line.size() < lowerName.size()) return false;
    for (std::size_t i = 0; i < lowerName.size(); ++i) {
        const char c = line[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lowerName[i]) return false;
    }
    return true;
}

std::string BodyTooLarge(std::size_t cap) { return "body exceeds " + std::to_string(cap) + " bytes"; }

}  // namespace

struct CurlTransport::Transfer {
    std::shared_ptr<WebRequest> request;
    CURL* easy = nullptr;
    CurlTransport* owner = nullptr;
    bool paused = false;  // held back until a later Poll's budget
    std::size_t maxBodyBytes = 0;
    std::vector<std::uint8_t> body;
    bool overCap = false;
    // The last status line received ("HTTP/1.1 404 Not Found"), for the error text.
    std::string statusLine;
    // The Location of the last response, if it had one: the redirect that a
    // refused protocol came from.
    std::string location;
    bool secure = false;  // the first URL was https
    char errorBuffer[CURL_ERROR_SIZE] = {};

    static size_t OnBody(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        const size_t length = size * count;
        // The frame's share of the network is spent: libcurl keeps this piece
        // and hands it over again once a later Poll resumes the transfer.
        std::size_t& taken = self.owner->pollBytes_;
        const std::size_t budget = self.owner->settings_.maxBytesPerPoll;
        if (taken > 0 && length > budget - std::min(taken, budget)) {
            self.paused = true;
            return CURL_WRITEFUNC_PAUSE;
        }
        taken += length;
        // Counted as it arrives: a body without Content-Length (chunked) is
        // stopped here as soon as it passes the cap, not after it is all in memory.
        if (length > self.maxBodyBytes - self.body.size()) {
            self.overCap = true;
            return 0;  // anything but length aborts the transfer with CURLE_WRITE_ERROR
        }
        if (self.body.capacity() - self.body.size() < length) self.Grow(length);
        self.body.insert(self.body.end(), data, data + length);
        return length;
    }

    // Room for length more bytes without the spikes of doubling: copying a
    // body of megabytes to its next home would cost one frame milliseconds.
    // An announced length is reserved whole; otherwise growth doubles up to
    // 1 MiB and then reserves the cap, as address space only (the pages are
    // touched a slice per frame as the bytes arrive).
    void Grow(std::size_t length) {
        constexpr std::size_t DOUBLING_LIMIT = 1024 * 1024;
        const std::size_t needed = body.size() + length;
        curl_off_t announced = -1;
        curl_easy_getinfo(easy, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
        std::size_t target = maxBodyBytes;
        if (announced >= 0 && static_cast<std::size_t>(announced) >= needed &&
            static_cast<std::size_t>(announced) <= maxBodyBytes)
            target = static_cast<std::size_t>(announced);
        else if (needed <= DOUBLING_LIMIT)
            target = std::min(DOUBLING_LIMIT, std::max({needed, 2 * body.capacity(), std::size_t{64 * 1024}}));
        body.reserve(std::max(needed, std::min(target, maxBodyBytes)));
    }

    static size_t OnHeader(char* data, size_t size, size_t count, void* user) {
        auto& self = *static_cast<Transfer*>(user);
        const size_t length = size * count;
        std::string_view line(data, length);
        if (line.starts_with("HTTP/")) {
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
                line.remove_suffix(1);
            self.statusLine = line;
            // A new response begins (after a redirect or an interim 1xx): only
            // the final response's body is the request's body.
            self.body.clear();
            self.location.clear();
        } else if (HasFieldName(line, "location:")) {
            line.remove_prefix(9);
            while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
            while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
                line.remove_suffix(1);
            self.location = line;
        }
        return length;
    }
};

CurlTransport::CurlTransport(WebSettings settings) : settings_(std::move(settings)) {
    InitCurlOnce();
    multi_ = curl_multi_init();
    if (!multi_) Debug::LogError("Web: curl_multi_init failed; every request will fail");
    curl_slist* list = nullptr;
    for (const std::string& entry : settings_.connectTo) {
        curl_slist* longer = curl_slist_append(list, entry.c_str());
        if (!longer) {
            Debug::LogError("Web: cannot hold the connect-to entry " + entry);
            break;
        }
        list = longer;
    }
    connectTo_ = list;
}

CurlTransport::~CurlTransport() {
    for (auto& [request, error] : refused_) {
        request->error = std::move(error);
        request->isDone = true;
    }
    for (auto& [easy, transfer] : transfers_) {
        transfer->request->error = "request cancelled";
        transfer->request->isDone = true;
        curl_multi_remove_handle(multi_, easy);
        curl_easy_cleanup(easy);
    }
    transfers_.clear();
    if (multi_) curl_multi_cleanup(multi_);
    curl_slist_free_all(static_cast<curl_slist*>(connectTo_));
}

void CurlTransport::Start(std::shared_ptr<WebRequest> request) {
    if (!request) return;
    const bool running = std::any_of(transfers_.begin(), transfers_.end(),
                                     [&](const auto& entry) { return entry.second->request == request; }) ||
                         std::any_of(refused_.begin(), refused_.end(),
                                     [&](const auto& entry) { return entry.first == request; });
    if (running) {
        Debug::LogWarning("Web: request started twice while running: " + request->url);
        return;
    }
    request->Reset();
    auto refuse = [&](std::string error) { refused_.emplace_back(std::move(request), std::move(error)); };

    // Checked here rather than left to curl so that a refusal curl reports
    // later can only have come from a redirect.
    const std::string scheme = SchemeOf(request->url);
    if (scheme.empty()) return refuse("malformed URL");
    if (scheme != "http" && scheme != "https") return refuse("unsupported scheme \"" + scheme + "\"");
    if (!multi_) return refuse("web transport unavailable");

    CURL* easy = curl_easy_init();
    if (!easy) return refuse("could not create a transfer");
    auto transfer = std::make_unique<Transfer>();
    transfer->request = request;
    transfer->easy = easy;
    transfer->owner = this;
    transfer->maxBodyBytes = settings_.maxBodyBytes;
    transfer->secure = scheme == "https";

    CURLcode setup = CURLE_OK;
    auto set = [&](CURLoption option, auto value) {
        if (setup == CURLE_OK) setup = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_URL, request->url.c_str());
#if LIBCURL_VERSION_NUM >= 0x075500  // 7.85: the string forms replace the bitmasks
    set(CURLOPT_PROTOCOLS_STR, ALLOWED_PROTOCOLS);
    set(CURLOPT_REDIR_PROTOCOLS_STR, transfer->secure ? SECURE_PROTOCOLS : ALLOWED_PROTOCOLS);
#else
    (void)ALLOWED_PROTOCOLS;
    (void)SECURE_PROTOCOLS;
    set(CURLOPT_PROTOCOLS, static_cast<long>(CURLPROTO_HTTP | CURLPROTO_HTTPS));
    set(CURLOPT_REDIR_PROTOCOLS,
        static_cast<long>(transfer->secure ? CURLPROTO_HTTPS : CURLPROTO_HTTP | CURLPROTO_HTTPS));
#endif
    set(CURLOPT_FOLLOWLOCATION, 1L);
    set(CURLOPT_MAXREDIRS, static_cast<long>(std::max(0, settings_.maxRedirects)));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    if (!settings_.caFile.empty()) {
        // The file replaces the system store rather than adding to it, so a
        // test CA is the only authority a test transport trusts.
        set(CURLOPT_CAINFO, settings_.caFile.c_str());
        set(CURLOPT_CAPATH, static_cast<const char*>(nullptr));
    }
    set(CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    set(CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
    // Refuses early when the server announces a length over the cap; the
    // write callback covers bodies of unannounced length.
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxBodyBytes));
    if (!settings_.userAgent.empty()) set(CURLOPT_USERAGENT, settings_.userAgent.c_str());
    if (connectTo_) set(CURLOPT_CONNECT_TO, static_cast<curl_slist*>(connectTo_));
    set(CURLOPT_NOSIGNAL, 1L);
#if LIBCURL_VERSION_NUM >= 0x075700  // 7.87
    // A name lookup that never answers must not hold up the quit: the
    // resolver thread is left to end on its own instead of being joined.
    set(CURLOPT_QUICK_EXIT, 1L);
#endif
    set(CURLOPT_ERRORBUFFER, transfer->errorBuffer);
    set(CURLOPT_WRITEFUNCTION, &Transfer::OnBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(transfer.get()));
    set(CURLOPT_HEADERFUNCTION, &Transfer::OnHeader);
    set(CURLOPT_HEADERDATA, static_cast<void*>(transfer.get()));
    if (setup != CURLE_OK) {
        curl_easy_cleanup(easy);
        return refuse(std::string("transfer set-up failed: ") + curl_easy_strerror(setup));
    }
    if (const CURLMcode added = curl_multi_add_handle(multi_, easy); added != CURLM_OK) {
        curl_easy_cleanup(easy);
        return refuse(std::string("transfer could not start: ") + curl_multi_strerror(added));
    }
    transfers_.emplace(easy, std::move(transfer));
}

void CurlTransport::Poll() {
    for (auto& [request, error] : refused_) {
        request->error = std::move(error);
        request->isDone = true;
    }
    refused_.clear();
    pollBytes_ = 0;
    if (!multi_ || transfers_.empty()) return;

    // Transfers held back by an earlier budget go first; resuming one hands
    // over what libcurl kept for it, counted against this Poll's budget.
    for (auto& [easy, transfer] : transfers_) {
        if (!transfer->paused || pollBytes_ >= settings_.maxBytesPerPoll) continue;
        transfer->paused = false;
        curl_easy_pause(easy, CURLPAUSE_CONT);
    }

    int running = 0;
    if (const CURLMcode performed = curl_multi_perform(multi_, &running); performed != CURLM_OK)
        Debug::LogError(std::string("Web: curl_multi_perform failed: ") + curl_multi_strerror(performed));

    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi_, &queued)) {
        if (message->msg != CURLMSG_DONE) continue;
        // The message dies with the handle's removal: take what it says first.
        void* easy = message->easy_handle;
        const int result = message->data.result;
        auto found = transfers_.find(easy);
        if (found == transfers_.end()) continue;
        Finish(*found->second, result);
        Release(easy);
    }
}

std::size_t CurlTransport::InFlight() const { return transfers_.size() + refused_.size(); }

void CurlTransport::Finish(Transfer& transfer, int curlCode) {
    WebRequest& request = *transfer.request;
    long status = 0;
    curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
    request.status = status;
    const auto code = static_cast<CURLcode>(curlCode);
    if (code == CURLE_OK) {
        request.bytes = std::move(transfer.body);
        if (status >= 400) {
            const std::string number = " " + std::to_string(status);
            const bool lineMatches = transfer.statusLine.find(number) != std::string::npos;
            request.error = lineMatches ? transfer.statusLine : HttpStatusError(status);
        }
    } else if (transfer.overCap || code == CURLE_FILESIZE_EXCEEDED) {
        request.error = BodyTooLarge(settings_.maxBodyBytes);
    } else if (code == CURLE_UNSUPPORTED_PROTOCOL && !transfer.location.empty()) {
        // Start let only http and https through, so a refused protocol after a
        // response that redirected was the redirect's target. Anything else
        // (an HTTP/0.9 reply, a status line of garbage) is libcurl's to name.
        const std::string target = SchemeOf(transfer.location);
        request.error = transfer.secure && target == "http" ? "redirect from https to http refused"
                                                            : "unsupported scheme in redirect";
    } else {
        request.error = transfer.errorBuffer[0] ? transfer.errorBuffer : curl_easy_strerror(code);
    }
    request.isDone = true;
}

void CurlTransport::Release(void* easy) {
    curl_multi_remove_handle(multi_, easy);
    curl_easy_cleanup(easy);
    transfers_.erase(easy);
}

}  // namespace engine
