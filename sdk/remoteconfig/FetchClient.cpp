/*
 * Chooses a transport by the source's prefix and returns either the whole body or an error text.
 * Fetch hands web addresses to FetchHttp, and file addresses and plain paths to FetchFile; both
 * refuse a body over maxBodyBytes. FetchHttp passes the address through Describe before naming it
 * in an error. No state is kept between calls.
 */
#include "sdk/remoteconfig/FetchClient.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <system_error>
#include <filesystem>

#include <httplib.h>

namespace sdk::remoteconfig {
namespace {

bool StartsWithNoCase(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), s.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

FetchClient::Result Fail(std::string error) {
    FetchClient::Result r;
    r.error = std::move(error);
    return r;
}

FetchClient::Result FetchFile(const std::filesystem::path& path, size_t maxBodyBytes) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) return Fail("no configuration file at " + path.string());
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) return Fail("cannot read " + path.string() + " (" + ec.message() + ")");
    // Refuses on the reported size, before any of the file is read into memory.
    if (size > maxBodyBytes) return Fail(path.string() + " is larger than " + std::to_string(maxBodyBytes) + " bytes");
    std::ifstream in(path, std::ios::binary);
    FetchClient::Result r;
    r.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // A file that cannot be opened has failbit set without eofbit, so it ends here and not as an
    // empty success.
    if (!in && !in.eof()) return Fail("cannot read " + path.string());
    r.ok = true;
    return r;
}

FetchClient::Result FetchHttp(const std::string& source, std::chrono::milliseconds timeout, size_t maxBodyBytes) {
    const std::string where = FetchClient::Describe(source);
    const size_t schemeEnd = source.find("://") + 3;
    const size_t pathStart = source.find_first_of("/?#", schemeEnd);
    const std::string origin = source.substr(0, pathStart);
    std::string path = pathStart == std::string::npos ? "/" : source.substr(pathStart);
    if (path.front() != '/') path.insert(path.begin(), '/');
    if (origin.size() <= schemeEnd) return Fail("no host in " + where);

    httplib::Client client(origin);
    if (!client.is_valid()) return Fail("cannot use " + where);
    // The setters take whole seconds plus the remaining microseconds: 3500 ms becomes 3 and
    // 500000.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(timeout - seconds);
    client.set_connection_timeout(seconds.count(), micros.count());
    client.set_read_timeout(seconds.count(), micros.count());
    client.set_write_timeout(seconds.count(), micros.count());
    client.set_follow_location(false);
    client.set_keep_alive(false);

    // The read time-out starts anew with each read, so a server trickling bytes could stretch the
    // fetch far beyond it. This deadline spans the whole exchange and is tested as each chunk
    // arrives.
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    std::string body;
    bool tooLarge = false;
    bool tooSlow = false;
    int status = 0;
    auto result = client.Get(
        path, httplib::Headers{{"Accept", "application/json"}},
        [&](const httplib::Response& response) {
            // Noted here because returning false cancels the request, and a cancelled result
            // carries no response to read the status from.
            status = response.status;
            return response.status == 200;
        },
        [&](const char* data, size_t length) {
            // The chunk is counted before it is appended, so the body never grows past the limit;
            // a body of exactly maxBodyBytes is accepted.
            if (body.size() + length > maxBodyBytes) {
                tooLarge = true;
                return false;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                tooSlow = true;
                return false;
            }
            body.append(data, length);
            return true;
        });
    // These three tests must come before the one on result: a handler that returned false shows
    // there merely as a cancelled request, while the flags hold the real reason. Status 0 means
    // that no response arrived.
    if (status != 0 && status != 200) return Fail(where + " answered HTTP " + std::to_string(status));
    if (tooLarge) return Fail(where + " sent more than " + std::to_string(maxBodyBytes) + " bytes");
    if (tooSlow) return Fail(where + " did not finish within the time-out");
    if (!result) return Fail(where + ": " + httplib::to_string(result.error()));
    if (result->status != 200) return Fail(where + " answered HTTP " + std::to_string(result->status));
    FetchClient::Result r;
    r.ok = true;
    r.body = std::move(body);
    return r;
}

}  // namespace

std::string FetchClient::Describe(const std::string& source) {
    if (!StartsWithNoCase(source, "http://") && !StartsWithNoCase(source, "https://")) return source;
    std::string out = source.substr(0, source.find_first_of("?#"));
    const size_t hostStart = out.find("://") + 3;
    const size_t hostEnd = out.find('/', hostStart);
    const size_t at = out.rfind('@', hostEnd == std::string::npos ? out.size() : hostEnd);
    if (at != std::string::npos && at >= hostStart) out.replace(hostStart, at - hostStart, "***");
    return out;
}

FetchClient::Result FetchClient::Fetch(const std::string& source, std::chrono::milliseconds timeout,
                                       size_t maxBodyBytes) {
    if (source.empty()) return Fail("no configuration source (offline)");
    if (StartsWithNoCase(source, "http://") || StartsWithNoCase(source, "https://"))
        return FetchHttp(source, timeout, maxBodyBytes);
    if (StartsWithNoCase(source, "file://")) return FetchFile(source.substr(7), maxBodyBytes);
    const size_t scheme = source.find("://");
    if (scheme != std::string::npos) return Fail("unsupported configuration source scheme in " + Describe(source));
    return FetchFile(source, maxBodyBytes);
}

}  // namespace sdk::remoteconfig
