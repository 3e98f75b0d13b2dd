// Downloads over HTTP and HTTPS, the only network access of the program.
// The transfer runs through libcurl with the system's CA certificates and
// the usual proxy variables (http_proxy, https_proxy, no_proxy).
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace zentrack {

struct HttpRequest {
    std::string url;
    std::string userAgent;
    double connectTimeoutSeconds = 10;
    double timeoutSeconds = 60;  // the whole transfer
    std::string caFile;          // a CA certificate file instead of the system's
    // Called now and then while the transfer runs: bytes received so far
    // and seconds since it began.
    std::function<void(long long bytes, double seconds)> progress;
};

struct HttpResponse {
    // False when no complete answer came (no connection, a refused
    // certificate, a timeout, a body cut short); error says why.
    bool complete = false;
    long status = 0;  // the HTTP status of a complete answer
    std::string contentType;
    std::string body;
    std::string error;
};

class HttpClient {
public:
    virtual ~HttpClient() = default;
    virtual HttpResponse get(const HttpRequest& request) = 0;
};

// The libcurl client. Redirects are followed (to HTTP and HTTPS only, from
// HTTPS to HTTPS only), and an answer larger than 256 MB is refused.
std::unique_ptr<HttpClient> makeCurlHttpClient();

}  // namespace zentrack
