// AnalyticsService: the analytics SDK's process-wide entry points, the calls
// the game's analytics back end makes.
//
// Start() opens the recorder (normally with the app's data directory and its
// --analytics-log flag). Calls made before Start() are kept in memory (the
// first 1000 events, every property's last value) and recorded, with the time
// they were made, when it starts. Stop() closes the recorder; later calls are
// kept again until the next Start().
// Main thread only.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "sdk/analytics/EventRecorder.h"
#include "sdk/analytics/Parameter.h"

namespace sdk::analytics {

class AnalyticsService {
public:
    static void Start(EventRecorder::Settings settings);
    static void Stop();
    static bool IsStarted();
    // The running recorder (null before Start): recent events, file paths.
    static EventRecorder* Recorder();

    // An event without parameters.
    static void LogEvent(std::string_view name);
    // An event with one typed parameter.
    static void LogEvent(std::string_view name, std::string_view parameterName, double value);
    static void LogEvent(std::string_view name, std::string_view parameterName, int32_t value);
    static void LogEvent(std::string_view name, std::string_view parameterName, int64_t value);
    static void LogEvent(std::string_view name, std::string_view parameterName, std::string_view value);
    static void LogEvent(std::string_view name, std::string_view parameterName, const char* value);
    // An event with a list of parameters, in the list's order.
    static void LogEvent(std::string_view name, const std::vector<Parameter>& parameters);
    // Sets a user property to text.
    static void SetUserProperty(std::string_view name, std::string_view value);

    // The --analytics-log switch; remembered across Start() calls.
    static void SetEchoToStdout(bool echo);
    // Every recorded event is also handed to `listener` (traces); remembered
    // across Start() calls. Queued calls reach it when they are recorded.
    static void SetListener(EventRecorder::Listener listener);
};

}  // namespace sdk::analytics
