// SdkInitializer: brings up the analytics and remote-configuration SDK. The
// constructor starts the sequence and returns at once; each step continues
// on the main thread:
//   dependency check -> (available) set the remote defaults -> fetch ->
//   log how the fetch ended -> activate (on success) -> IsRemoteConfigActivated.
// A failed, throttled or pending fetch is logged and still settles the flag,
// so the game goes on with the defaults. A failed dependency check logs an
// error and leaves both flags false for good.
//
// Made once by the boot routine, which polls IsRemoteConfigActivated() once
// per frame. Destroying it stops the sequence (continuations still queued do
// nothing).
#pragma once

#include <memory>

#include "sdk/core/DependencyStatus.h"
#include "sdk/core/Task.h"

namespace sdk {
class App;
class MainThreadQueue;
}  // namespace sdk

namespace sdk::remoteconfig {
class RemoteConfig;
}

class SdkInitializer {
public:
    // On the SDK's default remote configuration and main-thread queue.
    SdkInitializer();
    // On a given remote configuration and queue (tests).
    SdkInitializer(sdk::remoteconfig::RemoteConfig& remoteConfig, sdk::MainThreadQueue& queue);
    SdkInitializer(const SdkInitializer&) = delete;
    SdkInitializer& operator=(const SdkInitializer&) = delete;

    bool IsSdkInitialized() const { return _isSdkInitialized; }
    bool IsRemoteConfigActivated() const { return _isRemoteConfigActivated; }

private:
    void SdkInit();
    void InitRemoteConfig();
    sdk::Task<> FetchDataAsync();
    void FetchComplete(const sdk::Task<>& task);
    void SetActivated();

    sdk::remoteconfig::RemoteConfig& _remoteConfig;
    sdk::MainThreadQueue& _queue;
    sdk::App* _sdkApp = nullptr;  // the process's SDK app: outlives every scene
    bool _isSdkInitialized = false;
    bool _isRemoteConfigActivated = false;
    // Continuations hold it weakly: they do nothing once this is gone.
    std::shared_ptr<SdkInitializer*> _self;
};
