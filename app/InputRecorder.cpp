#include "app/InputRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <variant>

#include "engine/services/PreferenceStore.h"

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

InputRecorder::~InputRecorder() { Finish("stopped"); }

Json InputRecorder::Preferences(const engine::PreferenceStore& store) {
    Json entries = Json::object();
    for (const auto& [key, value] : store.Entries()) {
        if (const int32_t* i = std::get_if<int32_t>(&value)) {
            entries[key] = {{"int", *i}};
        } else if (const float* f = std::get_if<float>(&value)) {
            entries[key] = {{"float", FloatJson(*f)}};
        } else {
            entries[key] = {{"string", std::get<std::string>(value)}};
        }
    }
    return entries;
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
    h["brightnessScreen"] = head.brightnessScreen;
    h["trace"] = {{"objects", head.traceObjects}, {"every", head.traceEvery}};
    // The head's closing brace gives way to the step list, written as the play goes on.
    std::string text = h.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    text.pop_back();
    WriteText(text + ", \"steps\": [");
    g_open = this;
    static const bool atExit = std::atexit([] {
        if (g_open) g_open->Finish("exit");
    }) == 0;
    (void)atExit;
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
    _frameHasEvents = _frameMotionsOnly = false;
}

// Within one frame a later setting of a pad axis replaces an earlier one
// (nothing reads an axis between two events), unless a release or a pulled
// out pad centred the axes in between. Relative mouse motions add up into
// one while they are the frame's only events: the frame's delta starts at 0,
// so the replay's one sum is bit for bit the window's sum of the parts.
bool InputRecorder::Merge(const engine::InputEvent& event) {
    using Type = engine::InputEvent::Type;
    if (!_frameHasEvents) return false;
    if (event.type == Type::PadAxisSet) {
        for (auto e = _events.rbegin(); e != _events.rend(); ++e) {
            if (e->type == Type::ReleaseAll || e->type == Type::PadRemoved || e->type == Type::Focus ||
                e->type == Type::Minimise)
                return false;
            if (e->type == Type::PadAxisSet && e->padAxis == event.padAxis) {
                e->value = event.value;
                return true;
            }
        }
        return false;
    }
    if (event.type == Type::MouseMotion && _frameMotionsOnly) {
        _events.back().position += event.position;
        return true;
    }
    return false;
}

void InputRecorder::OnEvent(const engine::InputEvent& event) {
    using Type = engine::InputEvent::Type;
    // A key the game has no name for (a media key) changes nothing the game reads.
    const bool key = event.type == Type::KeyDown || event.type == Type::KeyUp;
    if (!IsOpen() || (key && event.key == engine::Key::Unknown)) return;
    if (Merge(event)) {
        RenderPendingHead();
        return;
    }
    if (!_frameHasEvents && _times.size() > 1) {
        // This frame starts a new step; the frames before it make the step that ends here.
        const float dt = _times.back();
        _times.pop_back();
        WritePending();
        _events.clear();
        _times = {dt};
        _pendingTimes = Number(dt);
    }
    _frameMotionsOnly = event.type == Type::MouseMotion && (!_frameHasEvents || _frameMotionsOnly);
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
    if (_input) _input->SetObserver(nullptr);
    _input = nullptr;
    if (!IsOpen()) return;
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
    size_t which = 0;
    while (which + 1 < std::size(kSignals) && kSignals[which].number != signal) ++which;
    const char* name = kSignals[which].name;
    const struct sigaction& previous = g_previous[which];
    const bool stop = signal == SIGINT || signal == SIGTERM || signal == SIGHUP;
    if (stop && !(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) return;  // under nohup
    if (stop && !(previous.sa_flags & SA_SIGINFO) && previous.sa_handler != SIG_DFL) {
        previous.sa_handler(signal);  // the run quits its own way; the recording ends with it
        return;
    }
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
        ::close(fd);  // the end is written: nothing may follow it, should the run go on
        r->_fd = -1;
    }
    // Let the signal do what it would have done (a sanitizer's report, a core dump).
    sigaction(signal, &previous, nullptr);
    std::raise(signal);
}

}  // namespace app
