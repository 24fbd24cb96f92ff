// App: the SDK's application handle and its dependency check.
//
// On a phone the check looks for (and may repair) the services the SDK needs.
// Here its outcome is a setting: Available unless SetDependencyOutcome() or
// $SHUTIN_SDK_DEPENDENCIES (a status name, or "unavailable") says otherwise,
// for tests and for trying the failure path in a headless run. The
// check ends at once; its continuation still runs only at the next pump of
// the main-thread queue, as with the real asynchronous check.
// Main thread only.
#pragma once

#include <string>

#include "sdk/core/DependencyStatus.h"
#include "sdk/core/Task.h"

namespace sdk {

class App {
public:
    static constexpr const char* kDependencyOutcomeEnv = "SHUTIN_SDK_DEPENDENCIES";

    // The default application handle (one per process).
    static App& DefaultInstance();

    // Starts the dependency check; the task completes with the configured outcome.
    static Task<DependencyStatus> CheckAndFixDependenciesAsync();
    static void SetDependencyOutcome(DependencyStatus status);
    static DependencyStatus DependencyOutcome();

    // "[DEFAULT]" for the default handle.
    const std::string& Name() const { return _name; }

private:
    explicit App(std::string name) : _name(std::move(name)) {}
    std::string _name;
};

}  // namespace sdk
