#include "app/InputRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <sstream>

namespace app {
namespace {

using OrderedJson = nlohmann::ordered_json;

// The one open recorder, for the signal handler.
InputRecorder* g_open = nullptr;

struct CaughtSignal {
    int number;
    const char* name;
};
constexpr CaughtSignal kSignals[] = {{SIGSEGV, "SIGSEGV"}, {SIGABRT, "SIGABRT"}, {SIGBUS, "SIGBUS"},
                                     {SIGFPE, "SIGFPE"},   {SIGILL, "SIGILL"},   {SIGINT, "SIGINT"},
                                     {SIGTERM, "SIGTERM"}, {SIGHUP, "SIGHUP"}};
struct sigaction g_previous[std::size(kSignals)];

void WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return;
        }
        data += n;
        size -= size_t(n);
    }
}

void WriteAll(int fd, const char* text) { WriteAll(fd, text, std::strlen(text)); }

std::string Number(float v) { return FloatJson(v).dump(); }

}  // namespace

InputRecorder::InputRecorder() = default;

InputRecorder::~InputRecorder() {
    if (IsOpen()) Finish("stopped");
}

Json InputRecorder::ReadPreferences(const std::string& dataDirectory) {
    std::ifstream in(std::filesystem::path(dataDirectory) / "prefs.json", std::ios::binary);
    if (!in) return Json::object();
    const Json root = Json::parse(in, nullptr, false);
    if (root.is_discarded() || !root.is_object() || !root.contains("entries") || !root["entries"].is_object())
        return Json::object();
    return root["entries"];
}

bool InputRecorder::Open(const std::string& path, const RecordingHead& head, std::string& error) {
    if (g_open) {
        error = path + ": another recording is open";
        return false;
    }
    _fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (_fd < 0) {
        error = path + ": cannot write the recording: " + std::strerror(errno);
        return false;
    }
    _path = path;
    OrderedJson h;
    h["name"] = "recording";
    if (!head.description.empty()) h["description"] = head.description;
    h["seed"] = head.seed;
    h["screen"] = {head.screen.first, head.screen.second};
    h["preferences"] = head.preferences;
    h["trace"] = {{"objects", head.traceObjects}, {"every", head.traceEvery}};
    // The head's closing brace gives way to the step list, written as the play goes on.
    std::string text = h.dump();
    text.pop_back();
    WriteText(text + ", \"steps\": [");
    g_open = this;
    struct sigaction action {};
    action.sa_handler = &InputRecorder::OnSignal;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i].number, &action, &g_previous[i]);
    return true;
}

void InputRecorder::Attach(engine::Input& input, std::function<float()> frameTime) {
    _input = &input;
    _frameTime = std::move(frameTime);
    input.SetObserver(this);
}

void InputRecorder::WriteText(const std::string& text) const { WriteAll(_fd, text.data(), text.size()); }

void InputRecorder::RenderPendingHead() {
    Json events = Json::array();
    for (const engine::InputEvent& e : _events) events.push_back(InputEventJson(e));
    _pendingHead = "{\"input\": " + events.dump() + ", \"frames\": ";
}

void InputRecorder::OnBeginFrame() {
    const float dt = _frameTime ? _frameTime() : 1.0f / 60.0f;
    if (!_times.empty()) _pendingTimes += ", ";
    _times.push_back(dt);
    _pendingTimes += Number(dt);
    _frameHasEvents = false;
}

void InputRecorder::OnEvent(const engine::InputEvent& event) {
    // A key the game has no name for (Alt, a media key) changes nothing the game reads.
    const bool key = event.type == engine::InputEvent::Type::KeyDown || event.type == engine::InputEvent::Type::KeyUp;
    if (!IsOpen() || (key && event.key == engine::Key::Unknown)) return;
    if (!_frameHasEvents && _times.size() > 1) {
        // This frame starts a new step; the frames before it make the step that ends here.
        const float dt = _times.back();
        _times.pop_back();
        WritePending();
        _events.clear();
        _times = {dt};
        _pendingTimes = Number(dt);
    }
    _frameHasEvents = true;
    _events.push_back(event);
    RenderPendingHead();
}

void InputRecorder::WritePending() {
    if (_times.empty()) return;
    bool same = true;
    for (float t : _times) same = same && t == _times.front();
    Json times = Json::array();
    if (same) {
        times = FloatJson(_times.front());
    } else {
        for (float t : _times) times.push_back(FloatJson(t));
    }
    RenderPendingHead();
    const std::string step = _pendingHead + std::to_string(_times.size()) + ", \"dt\": " + times.dump() + "}";
    WriteText((_anyStep ? ",\n" : "\n") + step);
    _anyStep = true;
}

void InputRecorder::Finish(const std::string& end) {
    if (!IsOpen()) return;
    if (_input) _input->SetObserver(nullptr);
    _input = nullptr;
    WritePending();
    _times.clear();
    _events.clear();
    WriteText("\n], \"end\": " + Json(end).dump() + "}\n");
    for (size_t i = 0; i < std::size(kSignals); ++i) sigaction(kSignals[i].number, &g_previous[i], nullptr);
    g_open = nullptr;
    ::close(_fd);
    _fd = -1;
}

// Only write() here: the step being gathered and the end, from text rendered before the signal came.
void InputRecorder::OnSignal(int signal) {
    InputRecorder* r = g_open;
    const char* name = "signal";
    for (const CaughtSignal& s : kSignals)
        if (s.number == signal) name = s.name;
    if (r && r->_fd >= 0) {
        g_open = nullptr;
        const int fd = r->_fd;
        if (!r->_times.empty()) {
            WriteAll(fd, r->_anyStep ? ",\n" : "\n");
            if (r->_pendingHead.empty()) {
                WriteAll(fd, "{\"input\": [], \"frames\": ");
            } else {
                WriteAll(fd, r->_pendingHead.data(), r->_pendingHead.size());
            }
            char digits[24];
            size_t n = 0;
            for (size_t frames = r->_times.size(); frames > 0 || n == 0; frames /= 10) digits[n++] = char('0' + frames % 10);
            while (n > 0) WriteAll(fd, &digits[--n], 1);
            WriteAll(fd, ", \"dt\": [");
            WriteAll(fd, r->_pendingTimes.data(), r->_pendingTimes.size());
            WriteAll(fd, "]}");
        }
        WriteAll(fd, "\n], \"end\": \"signal ");
        WriteAll(fd, name);
        WriteAll(fd, "\"}\n");
        ::fsync(fd);
    }
    // Let the signal do what it would have done.
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace app
