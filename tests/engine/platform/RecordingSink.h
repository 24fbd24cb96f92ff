// A PointerSink that records what it was sent, for the platform tests.
#pragma once

#include <string>
#include <vector>

#include "engine/platform/PointerSink.h"

namespace engine::test {

struct RecordedPointer {
    char kind;  // 'd'own, 'm'ove, 'u'p, 'c'ancel
    int pointerId;
    PointerButton button;
    Vec2 position;
};

class RecordingSink : public PointerSink {
public:
    std::vector<RecordedPointer> events;
    void PointerDown(int id, PointerButton b, const Vec2& p) override { events.push_back({'d', id, b, p}); }
    void PointerMove(int id, const Vec2& p) override { events.push_back({'m', id, PointerButton::Left, p}); }
    void PointerUp(int id, PointerButton b, const Vec2& p) override { events.push_back({'u', id, b, p}); }
    void PointerCancel(int id) override { events.push_back({'c', id, PointerButton::Left, Vec2(0.0f)}); }
    // "d-1:0" = down of pointer -1 with button 0 (Left); moves and cancels
    // carry no button ("m-1", "c0").
    std::vector<std::string> Summary() const {
        std::vector<std::string> out;
        for (const auto& r : events) {
            std::string s = std::string(1, r.kind) + std::to_string(r.pointerId);
            if (r.kind == 'd' || r.kind == 'u') s += ":" + std::to_string(static_cast<int>(r.button));
            out.push_back(s);
        }
        return out;
    }
};

}  // namespace engine::test
