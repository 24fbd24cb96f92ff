/*
 * Forwards analytics calls to one recorder held in process-wide state, or holds them in memory
 * while no recorder is running. The LogEvent overloads funnel into Record, which picks between the
 * recorder and the bounded queue; user properties make the same choice through a map, so a later
 * value replaces an earlier one. Start creates the recorder, then replays and empties both stores.
 * The echo choice and the listener live beside the recorder, not in it, so they outlast Stop.
 */
#include "sdk/analytics/AnalyticsService.h"

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace sdk::analytics {
namespace {

constexpr size_t kMaxQueuedEvents = 1000;

struct QueuedEvent {
    std::chrono::system_clock::time_point when;
    std::string name;
    std::vector<Parameter> parameters;
};

struct ServiceState {
    std::unique_ptr<EventRecorder> recorder;
    std::vector<QueuedEvent> queued;
    std::map<std::string, std::string> queuedProperties;
    // Empty until SetEchoToStdout is called; while empty, Start leaves the caller's own echo
    // setting in place.
    std::optional<bool> echo;
    EventRecorder::Listener listener;
};

// Built on the first call, so code that runs before main can already queue events.
ServiceState& State() {
    static ServiceState state;
    return state;
}

void Record(std::string_view name, std::vector<Parameter> parameters) {
    ServiceState& s = State();
    if (s.recorder) {
        s.recorder->LogEvent(name, parameters);
    } else if (s.queued.size() < kMaxQueuedEvents) {
        s.queued.push_back({std::chrono::system_clock::now(), std::string(name), std::move(parameters)});
    }
}

}  // namespace

void AnalyticsService::Start(EventRecorder::Settings settings) {
    ServiceState& s = State();
    if (s.echo) settings.echoToStdout = *s.echo;
    s.recorder = std::make_unique<EventRecorder>(std::move(settings));
    // Must come before the replay, or the listener would miss the queued events. An event the
    // listener logs meanwhile goes straight to the recorder, because Record tests that first, and
    // so does not grow the vector being looped over.
    s.recorder->SetListener(s.listener);
    for (const auto& e : s.queued) s.recorder->LogEventAt(e.when, e.name, e.parameters);
    for (const auto& [name, value] : s.queuedProperties) s.recorder->SetUserProperty(name, value);
    s.queued.clear();
    s.queuedProperties.clear();
}

void AnalyticsService::Stop() { State().recorder.reset(); }
bool AnalyticsService::IsStarted() { return State().recorder != nullptr; }
EventRecorder* AnalyticsService::Recorder() { return State().recorder.get(); }

void AnalyticsService::LogEvent(std::string_view name) { Record(name, {}); }

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameterName, double value) {
    Record(name, {Parameter(std::string(parameterName), value)});
}

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameterName, int32_t value) {
    Record(name, {Parameter(std::string(parameterName), value)});
}

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameterName, int64_t value) {
    Record(name, {Parameter(std::string(parameterName), value)});
}

void AnalyticsService::LogEvent(std::string_view name, std::string_view parameterName, std::string_view value) {
    Record(name, {Parameter(std::string(parameterName), value)});
}

// A null pointer becomes empty text here, since building a string_view from null is undefined.
void AnalyticsService::LogEvent(std::string_view name, std::string_view parameterName, const char* value) {
    LogEvent(name, parameterName, std::string_view(value ? value : ""));
}

void AnalyticsService::LogEvent(std::string_view name, const std::vector<Parameter>& parameters) {
    Record(name, parameters);
}

void AnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
    ServiceState& s = State();
    if (s.recorder)
        s.recorder->SetUserProperty(name, value);
    else
        s.queuedProperties[std::string(name)] = std::string(value);
}

void AnalyticsService::SetEchoToStdout(bool echo) {
    ServiceState& s = State();
    s.echo = echo;
    if (s.recorder) s.recorder->SetEchoToStdout(echo);
}

void AnalyticsService::SetListener(EventRecorder::Listener listener) {
    ServiceState& s = State();
    s.listener = std::move(listener);
    if (s.recorder) s.recorder->SetListener(s.listener);
}

}  // namespace sdk::analytics
