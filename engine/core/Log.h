// The engine's log: two levels, info and error.
//
// Every line goes to stderr and, once a file is set, to that file (the game
// sets <data dir>/shut-in.log at start). Tests read what was logged through a
// LogCapture. The log is process-wide, like the process's stderr it wraps.
//
// The file: opened without following a link; a link, a folder or anything
// but a writable file in its place is renamed aside once
// ("<name>.corrupt-<UTC time>", said in the new file) and a new file
// started. It rotates: when it passes kMaxFileBytes (at start or while
// writing) it becomes the previous file "<stem>.1<ext>" (shut-in.1.log,
// replacing the older one) and a new one starts, so the two stay within
// about twice the limit.
#pragma once

#include <cstddef>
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
    static constexpr size_t kMaxFileBytes = 2 * 1024 * 1024;

    static void Info(std::string_view text);
    static void Error(std::string_view text);
    static void Write(LogLevel level, std::string_view text);

    // Appends every later line to `path` (created if missing). An empty path
    // closes the file. Returns false, and logs an error, if it cannot be opened.
    static bool SetFile(const std::string& path);
    // The previous file of `path` after rotation ("a/shut-in.log" -> "a/shut-in.1.log").
    static std::string PreviousFile(const std::string& path);
    // The n-th name (n from 1) to try for a file set aside in `path`'s place:
    // "<path>.corrupt-<UTC time>" (20270102T123456Z), then "...-2", "...-3".
    // The log and the data files name what they keep aside alike.
    static std::string AsideFile(const std::string& path, int n);
    // Rotation threshold (tests); kMaxFileBytes by default.
    static void SetMaxFileBytes(size_t bytes);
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
