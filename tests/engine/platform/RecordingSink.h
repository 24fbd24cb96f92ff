// A PointerSink that records what it was sent, for the platform tests.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/PointerSink.h"

namespace engine::test {

struct RecordedPointer {
    char kind;  // 'd'own, 'm'ove, 'u'p
    PointerEvent event;
};

class RecordingSink : public PointerSink {
public:
    std::vector<RecordedPointer> events;
    void PointerDown(const PointerEvent& e) override { events.push_back({'d', e}); }
    void PointerMove(const PointerEvent& e) override { events.push_back({'m', e}); }
    void PointerUp(const PointerEvent& e) override { events.push_back({'u', e}); }
    // "d-1:0" = down, pointer -1, button 0; one entry per event.
    std::vector<std::string> Summary() const {
        std::vector<std::string> out;
        for (const auto& r : events) {
            out.push_back(std::string(1, r.kind) + std::to_string(r.event.pointerId) + ":" +
                          std::to_string(static_cast<int>(r.event.button)));
        }
        return out;
    }
};

}  // namespace engine::test
