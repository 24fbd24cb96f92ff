// AsyncOperation: a scene load or unload in progress (SceneManager).
//
// Progress() rises from 0 to 1: each object created is one step and waking
// the scene the last, so it reaches 1 only in the frame the operation is
// done. Completed() is raised once, when IsDone() turns true (subscribe
// right after starting the operation; it is never raised in the same call).
#pragma once

#include <string>

#include "engine/core/Event.h"

namespace engine {

class AsyncOperation {
public:
    AsyncOperation(int buildIndex, bool isLoad) : _buildIndex(buildIndex), _isLoad(isLoad) {}
    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;

    int BuildIndex() const { return _buildIndex; }
    bool IsLoad() const { return _isLoad; }
    float Progress() const { return _progress; }
    bool IsDone() const { return _done; }
    // Done without a fault (a failed load left nothing behind; Error() says why).
    bool Succeeded() const { return _done && _error.empty(); }
    const std::string& Error() const { return _error; }
    Event<const AsyncOperation&>& Completed() { return _completed; }

private:
    friend class SceneManager;
    void SetProgress(float p) { _progress = p < 0.0f ? 0.0f : (p > 1.0f ? 1.0f : p); }
    void Complete(std::string error) {
        if (_done) return;
        _error = std::move(error);
        _progress = 1.0f;
        _done = true;
        _completed.Raise(*this);
    }

    int _buildIndex;
    bool _isLoad;
    float _progress = 0.0f;
    bool _done = false;
    std::string _error;
    Event<const AsyncOperation&> _completed;
};

}  // namespace engine
