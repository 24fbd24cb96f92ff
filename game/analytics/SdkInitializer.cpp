/*
 * Runs the SDK start-up as a chain of asynchronous steps, each continuing through the given
 * main-thread queue. SdkInit() checks the dependencies, InitRemoteConfig() hands over the
 * defaults, FetchDataAsync() asks for values and FetchComplete() decides from the service's status
 * how to settle the activation flag. The continuations reach the object through a weak handle, so
 * the owner may destroy it while steps are pending.
 */
#include "game/analytics/SdkInitializer.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

#include "engine/core/Log.h"
#include "game/analytics/RemoteConfigVariables.h"
#include "sdk/core/App.h"
#include "sdk/core/MainThreadQueue.h"
#include "sdk/remoteconfig/RemoteConfig.h"

namespace {

using sdk::remoteconfig::ConfigInfo;
using sdk::remoteconfig::FetchFailureReason;
using sdk::remoteconfig::LastFetchStatus;

// A moment as "yyyy-MM-dd HH:mm:ss" UTC.
std::string DateTimeText(std::chrono::system_clock::time_point when) {
    // Fractions of a second are lost in time_t. The text takes 19 characters for a four-digit
    // year, for example "1970-01-01 00:00:00" at the epoch.
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm tm{};
    gmtime_r(&t, &tm);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm);
    return text;
}

// Wraps a member continuation so that it does nothing once the initializer is gone.
template <typename T, typename F>
typename sdk::Task<T>::Continuation Guarded(const std::shared_ptr<SdkInitializer*>& self, F f) {
    // The shared pointer holds only the initializer's address, not the initializer itself. Its
    // sole lasting owner is the _self member, so lock() fails once the initializer is destroyed;
    // capturing the shared pointer instead would keep the handle alive and leave a dangling
    // address behind it.
    std::weak_ptr<SdkInitializer*> weak = self;
    return [weak, f](const sdk::Task<T>& task) {
        if (auto alive = weak.lock()) f(**alive, task);
    };
}

}  // namespace

SdkInitializer::SdkInitializer()
    : SdkInitializer(sdk::remoteconfig::RemoteConfig::DefaultInstance(), sdk::MainThreadQueue::Default()) {}

SdkInitializer::SdkInitializer(sdk::remoteconfig::RemoteConfig& remoteConfig, sdk::MainThreadQueue& queue)
    : _remoteConfig(remoteConfig), _queue(queue), _self(std::make_shared<SdkInitializer*>(this)) {
    // Started in the body, when all members exist: the first step already needs _self for its
    // guard and _queue for its continuation.
    SdkInit();
}

void SdkInitializer::SdkInit() {
    sdk::App::CheckAndFixDependenciesAsync().ContinueWithOnMainThread(
        Guarded<sdk::DependencyStatus>(_self,
                                       [](SdkInitializer& self, const sdk::Task<sdk::DependencyStatus>& task) {
                                           const sdk::DependencyStatus status = task.Result();
                                           if (!task.IsCompletedSuccessfully() ||
                                               status != sdk::DependencyStatus::Available) {
                                               // A check that did not complete successfully is
                                               // named as UnavailableOther instead of by its
                                               // result. Returning here ends the chain, so no
                                               // defaults are set and nothing is fetched.
                                               engine::Log::Error(
                                                   "Could not resolve all SDK dependencies: " +
                                                   std::string(sdk::DependencyStatusName(
                                                       task.IsCompletedSuccessfully()
                                                           ? status
                                                           : sdk::DependencyStatus::UnavailableOther)));
                                               return;
                                           }
                                           self._sdkApp = &sdk::App::DefaultInstance();
                                           self.InitRemoteConfig();
                                           // Says that the SDK is up, not that the configuration
                                           // has arrived: InitRemoteConfig() has only started its
                                           // work by now.
                                           self._isSdkInitialized = true;
                                       }),
        _queue);
}

// Whatever setting the defaults reports, the fetch follows.
void SdkInitializer::InitRemoteConfig() {
    _remoteConfig.SetDefaultsAsync(RemoteConfigVariables::Defaults())
        .ContinueWithOnMainThread(
            Guarded<std::monostate>(_self, [](SdkInitializer& self, const sdk::Task<>&) { self.FetchDataAsync(); }),
            _queue);
}

sdk::Task<> SdkInitializer::FetchDataAsync() {
    return _remoteConfig.FetchAsync().ContinueWithOnMainThread(
        Guarded<std::monostate>(_self, [](SdkInitializer& self, const sdk::Task<>& task) { self.FetchComplete(task); }),
        _queue);
}

// On success "IsRemoteConfigActivated!" is logged right away, while the flag
// waits for the activation to end.
void SdkInitializer::FetchComplete(const sdk::Task<>& task) {
    // These branches only log. Cancel and fault are asked first, so the success message is left
    // for a task with neither; the flag depends on the status read below.
    if (task.IsCanceled())
        engine::Log::Info("Fetch canceled.");
    else if (task.IsFaulted())
        engine::Log::Info("Fetch encountered an error.");
    else if (task.IsCompleted())
        engine::Log::Info("Fetch completed successfully!");

    // Read after the fetch task has ended, so the status and failure reason can reflect that
    // fetch.
    const ConfigInfo info = _remoteConfig.Info();
    switch (info.LastFetchStatus) {
        case LastFetchStatus::Success:
            // The activation's own result is ignored: the flag is set when the task ends, whatever
            // it reports.
            _remoteConfig.ActivateAsync().ContinueWithOnMainThread(
                Guarded<bool>(_self, [](SdkInitializer& self, const sdk::Task<bool>&) {
                    self._isRemoteConfigActivated = true;
                }),
                _queue);
            engine::Log::Info("IsRemoteConfigActivated!");
            break;
        case LastFetchStatus::Failure:
            // Only these two reasons have a message; a failure for another reason still settles
            // the flag, without a line of its own.
            if (info.LastFetchFailureReason == FetchFailureReason::Throttled)
                engine::Log::Info("Fetch throttled until " + DateTimeText(info.ThrottledEndTime));
            else if (info.LastFetchFailureReason == FetchFailureReason::Error)
                engine::Log::Info("Fetch failed for unknown reason");
            SetActivated();
            break;
        case LastFetchStatus::Pending:
            engine::Log::Info("Latest Fetch call still pending.");
            SetActivated();
            break;
        case LastFetchStatus::NoFetchYet:
            break;
    }
}

// Settles the flag without activating anything, for a failed or pending fetch. Code polling
// IsRemoteConfigActivated() can therefore go on, but must not take true as proof that fetched
// values are in force.
void SdkInitializer::SetActivated() {
    _isRemoteConfigActivated = true;
    engine::Log::Info("IsRemoteConfigActivated!");
}
