/*
 * Performs one blocking GET per call on a fresh libcurl handle and turns the outcome into an
 * HttpResponse. During curl_easy_perform libcurl calls receive and progress, which share the
 * Transfer that get keeps on its stack. Afterwards get moves the gathered body into the response
 * or words the failure as an error text. An HTTP status such as 404 still counts as a complete
 * answer; only a failed transfer does not.
 */
#include "platform/HttpClient.h"

#include <curl/curl.h>

#include <cmath>
#include <mutex>

namespace zentrack {

namespace {

constexpr std::size_t LargestBody = 256u << 20;

// The state the callbacks work on. Both pointers are borrowed and stay valid because get does not
// return before the transfer has ended.
struct Transfer {
    std::string body;
    bool tooLarge = false;
    const HttpRequest* request = nullptr;
    CURL* curl = nullptr;
};

// Called once for each piece of the body as it arrives. Returning anything but n makes libcurl
// abort; tooLarge then tells get that the limit was the cause. A body of exactly LargestBody bytes
// still passes.
std::size_t receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& t = *static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    if (t.body.size() + n > LargestBody) {
        t.tooLarge = true;
        return 0;  // ends the transfer with a write error
    }
    t.body.append(data, n);
    return n;
}

// A time limit in the transfer library's whole milliseconds, at least 1:
// it reads 0 as no limit at all.
long limitMillis(double seconds) {
    // Rounded up, so 0.0004 s becomes 1 ms; zero and negative limits also end at 1. The cap of
    // 1000000000 ms, about 11.6 days, keeps the value within a 32-bit long.
    const double ms = std::ceil(seconds * 1000.0);
    return ms >= 1.0 ? (ms < 1e9 ? static_cast<long>(ms) : 1000000000L) : 1L;
}

int progress(void* user, curl_off_t, curl_off_t received, curl_off_t, curl_off_t) {
    // Seconds since the transfer began, from libcurl's own clock.
    auto& t = *static_cast<Transfer*>(user);
    // Returning 0 lets the transfer go on; another value could abort it.
    if (!t.request->progress) return 0;
    curl_off_t micros = 0;
    curl_easy_getinfo(t.curl, CURLINFO_TOTAL_TIME_T, &micros);
    t.request->progress(static_cast<long long>(received), static_cast<double>(micros) / 1e6);
    return 0;
}

class CurlHttpClient : public HttpClient {
public:
    CurlHttpClient() {
        // The global set-up must run once per process, however many clients are made and from
        // whichever threads.
        static std::once_flag once;
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
    }

    HttpResponse get(const HttpRequest& request) override {
        HttpResponse response;
        CURL* curl = curl_easy_init();
        if (!curl) {
            response.error = "the transfer library could not start";
            return response;
        }
        Transfer transfer;
        transfer.request = &request;
        transfer.curl = curl;
        char errorText[CURL_ERROR_SIZE] = "";
        curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
        curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
        // A secure request is never redirected to plain HTTP.
        const bool secure = request.url.rfind("https:", 0) == 0;
        curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, secure ? "https" : "http,https");
        curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
        curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limitMillis(request.connectTimeoutSeconds));
        curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limitMillis(request.timeoutSeconds));
        // Keeps libcurl from using signals for its timeouts, which would disturb a program with
        // several threads.
        curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorText);
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, receive);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
        // Progress reports are off by default; without this line the callback below would not be
        // called.
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, progress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
        if (!request.caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, request.caFile.c_str());

        const CURLcode code = curl_easy_perform(curl);
        if (code == CURLE_OK) {
            response.complete = true;
            curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
            // The text belongs to the handle, so it is copied into the response before the
            // cleanup.
            const char* type = nullptr;
            if (curl_easy_getinfo(curl, CURLINFO_CONTENT_TYPE, &type) == CURLE_OK && type) response.contentType = type;
            response.body = std::move(transfer.body);
        } else if (transfer.tooLarge) {
            // Checked ahead of the code, since libcurl itself reports only a write error here.
            response.error = "the answer is larger than 256 MB";
        } else {
            switch (code) {
                case CURLE_OPERATION_TIMEDOUT: response.error = "timed out"; break;
                case CURLE_PARTIAL_FILE: response.error = "the answer was cut short"; break;
                case CURLE_PEER_FAILED_VERIFICATION:
                    response.error = "the server's certificate was refused";
                    break;
                default: break;
            }
            // The buffer holds the details of this failure when libcurl filled it; otherwise the
            // general text for the code serves. A known cause goes in front, as in "timed out
            // (detail)".
            const std::string detail = errorText[0] ? errorText : curl_easy_strerror(code);
            response.error = response.error.empty() ? detail : response.error + " (" + detail + ")";
        }
        curl_easy_cleanup(curl);
        return response;
    }
};

}  // namespace

std::unique_ptr<HttpClient> makeCurlHttpClient() { return std::make_unique<CurlHttpClient>(); }

}  // namespace zentrack
