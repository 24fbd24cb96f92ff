// The engine's log: two levels, info and error.
//
// Every line goes to stderr and, once a file is set, to that file (the game
// sets <data dir>/shut-in.log at start). Tests read what was logged through a
// LogCapture. The log is process-wide, like the process's stderr it wraps.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error };

struct LogLine {
    LogLevel level;
    std::string text;
};

class Log {
public:
    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Appends every later line to `path` (created if missing). An empty path
    // closes the file. Returns false, and logs an error, if it cannot be opened.
    static bool SetFile(const std::string& path);
    // Lines are echoed to stderr unless this is turned off (quiet test runs).
    static void SetEchoToStderr(bool echo);

    using Listener = std::function<void(const LogLine&)>;
    // Adds a listener called for every line, in order; returns its id.
    static int AddListener(Listener listener);
    static void RemoveListener(int id);
};

// Records every line logged while it exists. Captures nest.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    // Whether some line contains `fragment` (optionally of the given level).
    bool Contains(std::string_view fragment) const;
    bool ContainsError(std::string_view fragment) const;
    // How many lines equal `text` exactly.
    int Count(std::string_view text) const;
    void Clear();

private:
    int _id;
    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
};

}  // namespace engine
