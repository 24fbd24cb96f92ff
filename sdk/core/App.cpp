#include "sdk/core/App.h"

namespace sdk {
namespace {

DependencyStatus& Outcome() {
    static DependencyStatus outcome = DependencyStatus::Available;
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
