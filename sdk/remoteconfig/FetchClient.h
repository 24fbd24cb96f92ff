// FetchClient: fetches a configuration body from its source, blocking; the
// caller runs it on a worker thread.
//
// Sources: "http://host[:port]/path" and "https://…" through the HTTP client
// (no redirects followed; only status 200 is a success; the connection, every
// read and the whole body are bounded by `timeout`), or a local file given as
// "file:///path" or a plain path. Any other scheme is refused.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

namespace sdk::remoteconfig {

class FetchClient {
public:
    struct Result {
        bool ok = false;
        std::string body;
        std::string error;  // why it failed, safe to log (no query string)
    };

    static Result Fetch(const std::string& source, std::chrono::milliseconds timeout, size_t maxBodyBytes);
    // The source as it may be written to the log: the query, the fragment and
    // any user:password of an address are cut off (they may carry a key).
    static std::string Describe(const std::string& source);
};

}  // namespace sdk::remoteconfig
