#include "app/Trace.h"

namespace app {

bool TraceWriter::Open(const std::string& path, std::string& error) {
    _out.open(path, std::ios::binary | std::ios::trunc);
    if (!_out) {
        error = path + ": cannot write the trace file";
        return false;
    }
    return true;
}

void TraceWriter::Write(const std::string& type, const nlohmann::ordered_json& members) {
    if (!_out.is_open()) return;
    // Members keep the order they were written in, which keeps the lines readable.
    nlohmann::ordered_json line;
    line["type"] = type;
    const auto [frame, time] = _clock ? _clock() : std::pair<int64_t, double>{0, 0.0};
    line["frame"] = frame;
    line["time"] = time;
    for (const auto& [key, value] : members.items()) line[key] = value;
    // Text that is not valid UTF-8 (a log line with raw bytes) is written with U+FFFD in its place.
    _out << line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
    _out.flush();
}

}  // namespace app
