/*
 * Sends each line to stderr, to an optional file and to the registered listeners, from one
 * process-wide state guarded by a mutex. Listeners are called from a copy once that mutex is
 * released. SetFile and the rotation in Write open files by the same path: an oversized file is
 * renamed, then the name is opened, and whatever else occupies it is moved aside. What was found
 * there comes back as text, because logging it with the mutex held would lock it twice.
 */
#include "engine/core/Log.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <map>
#include <memory>

namespace engine {
namespace {

struct LogState {
    std::mutex mutex;
    // -1 while no file is open.
    int fd = -1;
    std::string path;
    // Size of the open file: read once when it is opened, then added to with each line, so writing
    // needs no stat call.
    size_t bytes = 0;
    size_t maxBytes = Log::kMaxFileBytes;
    bool echo = true;
    int nextId = 1;
    std::map<int, Log::Listener> listeners;
};

LogState& State() {
    // Built on first use, so code that logs during static initialisation finds it ready.
    static LogState state;
    return state;
}

// O_NOFOLLOW makes the open fail on a symbolic link, and O_NONBLOCK keeps it from hanging on a
// pipe that has no reader.
constexpr int kAppendFlags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;

// write() may take only part of the text, so this goes on from where it stopped; a call
// interrupted by a signal is repeated.
void WriteAll(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;  // a full disk: the line is lost, stderr still has it
        done += static_cast<size_t>(n);
    }
}

// The open descriptor if `fd` is a regular file, else -1 (closed).
int KeepIfRegular(int fd, size_t& bytes) {
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        bytes = static_cast<size_t>(st.st_size);
        return fd;
    }
    if (fd >= 0) ::close(fd);
    return -1;
}

// Opens the log file as the header says; `notice` gets the line to log
// about what was found in its place, if anything.
int OpenLogFile(const std::string& path, size_t maxBytes, size_t& bytes, std::string& notice) {
    struct stat st {};
    // lstat looks at the name itself, so a link to a large file is not rotated. If the rename
    // fails, the open below goes on with the existing file.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && static_cast<size_t>(st.st_size) > maxBytes)
        ::rename(path.c_str(), Log::PreviousFile(path).c_str());
    int fd = KeepIfRegular(::open(path.c_str(), kAppendFlags, 0644), bytes);
    if (fd >= 0) return fd;
    // Saved at once, because the lstat below may overwrite errno.
    const int why = errno;
    // With nothing to be found at the path (a missing folder, say) there is nothing to move aside,
    // so the error of the open is reported.
    if (::lstat(path.c_str(), &st) != 0) {
        notice = "Log: cannot open log file '" + path + "': " + std::strerror(why);
        return -1;
    }
    const std::string what = S_ISLNK(st.st_mode)  ? "a symbolic link"
                             : S_ISDIR(st.st_mode) ? "a folder"
                             : S_ISREG(st.st_mode) ? std::string("not writable (") + std::strerror(why) + ")"
                                                   : "not a regular file";
    std::string aside;
    // Tries up to 99 names. Only a name already taken leads to the next one; another error would
    // recur, so it ends the search.
    for (int n = 1; n < 100 && aside.empty(); ++n) {
        const std::string target = Log::AsideFile(path, n);
#ifdef RENAME_NOREPLACE
        // RENAME_NOREPLACE fails with EEXIST instead of overwriting a file kept earlier, with no
        // gap between check and rename.
        const int moved = ::renameat2(AT_FDCWD, path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE);
#else
        // The browser's file system has no renameat2 (and its page is its only user): look, then rename.
        struct stat taken {};
        // Sets errno by hand so that the EEXIST test below serves both variants.
        const int moved = ::lstat(target.c_str(), &taken) == 0 ? (errno = EEXIST, -1) : ::rename(path.c_str(), target.c_str());
#endif
        if (moved == 0) aside = target;
        else if (errno != EEXIST) break;
    }
    if (aside.empty()) {
        notice = "Log: cannot open log file '" + path + "': it is " + what + " and cannot be moved aside (" +
                 std::strerror(errno) + ")";
        return -1;
    }
    // O_EXCL demands that this call creates the file, so it fails if something has taken the name
    // again since the rename.
    fd = KeepIfRegular(::open(path.c_str(), kAppendFlags | O_EXCL, 0644), bytes);
    notice = "Log: '" + path + "' was " + what + "; kept as '" + aside + "'" +
             (fd < 0 ? std::string("; cannot start a new one: ") + std::strerror(errno) : std::string());
    return fd;
}

}  // namespace

std::string Log::PreviousFile(const std::string& path) {
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    // True when the file name has no extension: no dot, a dot only in a folder ("a.b/log" gives
    // "a.b/log.1"), or a last dot that leads the name. Without a slash, npos + 1 wraps to 0, so
    // ".log" gives ".log.1".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot == slash + 1)
        return path + ".1";
    return path.substr(0, dot) + ".1" + path.substr(dot);
}

std::string Log::AsideFile(const std::string& path, int n) {
    const std::time_t now = std::time(nullptr);
    std::tm tm {};
    // Fills the local `tm`, so concurrent callers share no buffer.
    gmtime_r(&now, &tm);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &tm);
    std::string name = path + ".corrupt-" + stamp;
    if (n > 1) name += "-" + std::to_string(n);
    return name;
}

void Log::SetMaxFileBytes(size_t bytes) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.maxBytes = bytes;
}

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
        if (s.fd >= 0) {
            const std::string text = tag + line.text + '\n';
            // With a limit of 100, a file of 90 bytes and a line of 20, the file rotates first and
            // the line opens the new one. An empty file takes a line of any length, since rotating
            // would gain nothing.
            if (s.bytes > 0 && s.bytes + text.size() > s.maxBytes) {
                // Rotate: this file becomes the previous one, a new one starts.
                ::close(s.fd);
                ::rename(s.path.c_str(), PreviousFile(s.path).c_str());
                std::string notice;
                s.fd = OpenLogFile(s.path, s.maxBytes, s.bytes, notice);
                // Written directly: Error() would lock the mutex that is already held here.
                if (s.fd >= 0 && !notice.empty()) WriteAll(s.fd, "[error] " + notice + '\n');
            }
            if (s.fd >= 0) {
                WriteAll(s.fd, text);
                s.bytes += text.size();
            }
        }
        // Copied so that a listener can itself log or add and remove listeners without deadlock.
        // The map is sorted by id, which gives the order in which they were added.
        for (auto& [id, l] : s.listeners) listeners.push_back(l);
    }
    for (auto& l : listeners) l(line);
}

bool Log::SetFile(const std::string& path) {
    std::string notice;
    bool ok = true;
    {
        LogState& s = State();
        std::lock_guard lock(s.mutex);
        if (s.fd >= 0) ::close(s.fd);
        s.fd = -1;
        s.path = path;
        s.bytes = 0;
        if (path.empty()) return true;
        s.fd = OpenLogFile(path, s.maxBytes, s.bytes, notice);
        ok = s.fd >= 0;
    }
    // Logged after the lock is released, as Error() takes it again. A notice can come with success
    // too: it is then the new file's first line about what was moved aside.
    if (!notice.empty()) Error(notice);
    return ok;
}

void Log::SetEchoToStderr(bool echo) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

int Log::AddListener(Listener listener) {
    LogState& s = State();
    std::lock_guard lock(s.mutex);
    // Ids only count up, so a removed listener's id is not handed out again.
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
    // The listener holds `this`, so the capture must stay at its address; its own mutex is needed
    // because lines may come from other threads.
    _id = Log::AddListener([this](const LogLine& line) {
        std::lock_guard lock(_mutex);
        _lines.push_back(line);
    });
}

LogCapture::~LogCapture() { Log::RemoveListener(_id); }

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(_mutex);
    // The copy is made while the lock is held, so the caller can walk it as logging goes on.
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
