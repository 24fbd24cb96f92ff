// TraceWriter: the headless runner's record of a run, one JSON object per
// line, so a run can be checked from outside the code.
//
// Every line has "type", "frame" (frames run so far; 0 before the first)
// and "time" (game seconds since start). The types:
//   start    {"scenario": name, "file": path}
//   log      {"level": "info"|"error", "text": ...}: every engine log line
//   event    {"name": ..., "params": {"item_id": {"string": "Key"}, ...}}:
//            every analytics event, parameters as the recorder keeps them
//   state    {"object": as listed, "found": bool, "path", "active",
//            "activeSelf", "position", "rotation", "components": [...]}
//            (components as TypeRegistry::DumpState writes them)
//   step     {"index", "step": description, "status": "begin"|"done"}
//   failure  {"index", "message"}
//   end      {"passed": bool, "failures": n}
// Lines are flushed as they are written, so a trace survives a crash.
#pragma once

#include <fstream>
#include <functional>
#include <string>

#include <nlohmann/json.hpp>

namespace app {

class TraceWriter {
public:
    // Where frame and time come from (none: 0).
    using Clock = std::function<std::pair<int64_t, double>()>;

    TraceWriter() = default;
    TraceWriter(const TraceWriter&) = delete;
    TraceWriter& operator=(const TraceWriter&) = delete;

    // Creates (or empties) the file. False, with `error` set, if it cannot be written.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return _out.is_open(); }
    void SetClock(Clock clock) { _clock = std::move(clock); }

    // Writes one line of `type` with the given members added (frame and time first).
    // Nothing happens while the file is not open.
    void Write(const std::string& type, const nlohmann::ordered_json& members = nlohmann::ordered_json::object());

private:
    std::ofstream _out;
    Clock _clock;
};

}  // namespace app
