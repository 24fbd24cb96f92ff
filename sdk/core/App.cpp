/*
 * Answers the dependency check from one process-wide outcome, taken from the environment on first
 * use and replaceable afterwards.
 */
#include "sdk/core/App.h"

#include <cstdlib>

namespace sdk {
namespace {

DependencyStatus& Outcome() {
    // The initializer runs once, so changing the variable after the first call has no effect;
    // unrecognised text falls through to Available.
    static DependencyStatus outcome = [] {
        if (const char* text = std::getenv(App::kDependencyOutcomeEnv))
            if (auto status = ParseDependencyStatus(text)) return *status;
        return DependencyStatus::Available;
    }();
    return outcome;
}

}  // namespace

App& App::DefaultInstance() {
    static App app("[DEFAULT]");
    return app;
}

Task<DependencyStatus> App::CheckAndFixDependenciesAsync() {
    TaskSource<DependencyStatus> source;
    source.SetResult(Outcome());
    return source.GetTask();
}

void App::SetDependencyOutcome(DependencyStatus status) { Outcome() = status; }
DependencyStatus App::DependencyOutcome() { return Outcome(); }

}  // namespace sdk
