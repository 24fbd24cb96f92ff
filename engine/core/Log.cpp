/*
 * Sends each line to stderr, an optional file and the listeners, with one process-wide state
 * guarded by a mutex. Info and Error go through Write, which does the output under the lock and
 * calls the listeners after releasing it. LogCapture is such a listener: it copies lines into its
 * own vector, under its own mutex, until its destructor unregisters it.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <memory>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    std::unique_ptr<std::ofstream> file;
    bool echo = true;
    int nextId = 1;
    std::map<int, Log::Listener> listeners;
};

LogState& State() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState state;
    return state;
}

}  // namespace

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
    LogLine line{level, std::string(text)};
    std::vector<Listener> listeners;
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        const char* tag = level == LogLevel::Error ? "[error] " : "[info] ";
        if (s.echo) std::cerr << tag << line.text << '\n';
        if (s.file) {
            *s.file << tag << line.text << '\n';
            // Flushed after each line so that the text is not left in the stream's buffer if the
            // process dies.
            s.file->flush();
        }
        // Copied out so that the callbacks run unlocked: the mutex is not recursive, and a
        // listener that logs or removes itself would otherwise block on it. The map is ordered by
        // rising id, so they run in order of registration.
        for (auto& [id, l] : s.listeners) listeners.push_back(l);
    }
    for (auto& l : listeners) l(line);
}

bool Log::SetFile(const std::string& path) {
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        // The old file is closed before the new one is tried, so a failed open leaves no log file
        // set.
        s.file.reset();
        if (path.empty()) return true;
        auto f = std::make_unique<std::ofstream>(path, std::ios::app);
        if (*f) {
            s.file = std::move(f);
            return true;
        }
    }
    // Logged outside the block above because Write locks the same mutex.
    Error("Log: cannot open log file '" + path + "'");
    return false;
}

void Log::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    const int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void Log::RemoveListener(int id) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.listeners.erase(id);
}

LogCapture::LogCapture() {
    _id = Log::AddListener([this](const LogLine& line) {
        std::lock_guard lock(_mutex);
        _lines.push_back(line);
    });
}

LogCapture::~LogCapture() { Log::RemoveListener(_id); }

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    return _lines;
}

bool LogCapture::Contains(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    for (const auto& l : _lines)
        if (l.text.find(fragment) != std::string::npos) return true;
    return false;
}

bool LogCapture::ContainsError(std::string_view fragment) const {
    std::lock_guard lock(_mutex);
    for (const auto& l : _lines)
        if (l.level == LogLevel::Error && l.text.find(fragment) != std::string::npos) return true;
    return false;
}

int LogCapture::Count(std::string_view text) const {
    std::lock_guard lock(_mutex);
    int n = 0;
    for (const auto& l : _lines)
        if (l.text == text) ++n;
    return n;
}

void LogCapture::Clear() {
    std::lock_guard lock(_mutex);
    _lines.clear();
}

}  // namespace engine
