/*
 * Feeds raw mouse, finger and key events into Input and checks both of its outputs: the state that
 * can be polled and the pointer events passed to a sink. BeginFrame marks the frame boundary: it
 * clears the mouse delta and the key edges and moves touch phases on, while held keys and buttons
 * persist. In the sink's summary the letter is the kind of event (d, u, m or c), followed by the
 * pointer id and, for d and u, a colon and the button number. The mouse is pointer -1 and fingers
 * count up from 0.
 */
#include "engine/platform/Input.h"

#include <gtest/gtest.h>

#include "RecordingSink.h"

namespace engine {
namespace {

using Strings = std::vector<std::string>;

// The press at (10, 20) first reports a move, as the pointer was not there yet. The release at
// (15, 22) adds none, because MouseMove had already brought it to that spot, so four events are
// expected and not five.
TEST(InputTest, MouseIsPointerMinusOneWithLeftPrimaryAndRightSecondary) {
    struct Case {
        MouseButton button;
        PointerButton expected;
    };
    for (Case c : {Case{MouseButton::Left, PointerButton::Left}, Case{MouseButton::Right, PointerButton::Right},
                   Case{MouseButton::Middle, PointerButton::Middle}}) {
        EXPECT_EQ(Input::ButtonFor(c.button), c.expected);
        Input input;
        test::RecordingSink sink;
        input.SetPointerSink(&sink);
        input.MouseDown(c.button, {10, 20});
        input.MouseMove({15, 22});
        input.MouseUp(c.button, {15, 22});
        const std::string b = std::to_string(static_cast<int>(c.expected));
        EXPECT_EQ(sink.Summary(), (Strings{"m-1", "d-1:" + b, "m-1", "u-1:" + b}));
        EXPECT_EQ(sink.events[2].position, Vec2(15, 22));
        EXPECT_EQ(sink.events[1].position, Vec2(10, 20));
    }
}

TEST(InputTest, MouseStateAndRepeatedEvents) {
    Input input;
    test::RecordingSink sink;
    input.SetPointerSink(&sink);
    // Puts the pointer at (5, 5) in advance, so that the press below happens in place and yields
    // no move event of its own.
    input.MouseMove({5, 5});
    input.BeginFrame();
    sink.events.clear();
    input.MouseDown(MouseButton::Right, {5, 5});
    input.MouseDown(MouseButton::Right, {5, 5});  // a second down without an up is ignored
    EXPECT_TRUE(input.IsMouseButtonDown(MouseButton::Right));
    input.MouseMove({5, 5});                      // no movement, no event
    input.MouseMove({8, 1});
    input.MouseMove({9, 1});
    // The delta adds up over the frame: (5, 5) to (8, 1) is (3, -4), then (9, 1) adds (1, 0),
    // which makes (4, -4).
    EXPECT_EQ(input.MouseDelta(), Vec2(4, -4));
    input.BeginFrame();
    EXPECT_EQ(input.MouseDelta(), Vec2(0, 0));
    input.MouseUp(MouseButton::Right, {9, 1});
    // The button is already up, so this one must not reach the sink; the summary holds a single u.
    input.MouseUp(MouseButton::Right, {9, 1});
    EXPECT_EQ(sink.Summary(), (Strings{"d-1:1", "m-1", "m-1", "u-1:1"}));
    input.SetPointerSink(nullptr);
    input.MouseDown(MouseButton::Left, {0, 0});  // no sink: nothing breaks
    EXPECT_TRUE(input.IsMouseButtonDown(MouseButton::Left));
}

// One frame of finger events, then what Touches() reports for finger 0.
struct TouchStep {
    const char* events;  // d = down at x, m = move +10 in x, u = up, c = cancel, '.' nothing
    int count;           // touches reported
    TouchPhase phase;    // of the first touch, if any
    // Movement summed over the frame's events, so "mm" gives 20.
    float deltaX;
};

// A touch is reported for at least one frame as Began and one as Ended or Canceled, even when both
// happen at once. For "du" the first frame shows Began, the lift is held back to the next frame,
// and the touch is gone in the third. A finger that was already down when the frame began shows
// Ended in the very frame it is lifted.
TEST(InputTest, TouchPhasesOverFrames) {
    const std::vector<std::vector<TouchStep>> scenarios = {
        // press, hold, drag, hold, lift, gone
        {{"d", 1, TouchPhase::Began, 0}, {".", 1, TouchPhase::Stationary, 0}, {"mm", 1, TouchPhase::Moved, 20},
         {".", 1, TouchPhase::Stationary, 0}, {"u", 1, TouchPhase::Ended, 0}, {".", 0, TouchPhase::Began, 0}},
        // a tap within one frame: Began, then Ended in the next frame
        {{"du", 1, TouchPhase::Began, 0}, {".", 1, TouchPhase::Ended, 0}, {".", 0, TouchPhase::Began, 0}},
        // moved in its first frame stays Began with the delta
        {{"dm", 1, TouchPhase::Began, 10}, {"mu", 1, TouchPhase::Ended, 10}, {".", 0, TouchPhase::Began, 0}},
        // cancelled by the system
        {{"d", 1, TouchPhase::Began, 0}, {"c", 1, TouchPhase::Canceled, 0}, {".", 0, TouchPhase::Began, 0}},
        {{"dc", 1, TouchPhase::Began, 0}, {".", 1, TouchPhase::Canceled, 0}, {".", 0, TouchPhase::Began, 0}},
        // events for a finger that is not down are ignored
        {{"mu", 0, TouchPhase::Began, 0}},
    };
    for (size_t s = 0; s < scenarios.size(); ++s) {
        Input input;
        // Lives across the frames of a scenario, so that a finger goes on from where it was and
        // the last position can be compared with x.
        float x = 100.0f;
        for (size_t f = 0; f < scenarios[s].size(); ++f) {
            const TouchStep& step = scenarios[s][f];
            input.BeginFrame();
            for (const char* e = step.events; *e; ++e) {
                if (*e == 'd') input.FingerDown(7777, {x, 50});
                if (*e == 'm') input.FingerMove(7777, {x += 10.0f, 50});
                if (*e == 'u') input.FingerUp(7777, {x, 50});
                if (*e == 'c') input.FingerCancel(7777);
            }
            // Has to stop the test on a mismatch, because Touches()[0] is read next.
            ASSERT_EQ(input.TouchCount(), step.count) << "scenario " << s << " frame " << f;
            // With no touch there is nothing to compare; the phase and delta in such a row are
            // fillers.
            if (step.count == 0) continue;
            const Touch& t = input.Touches()[0];
            EXPECT_EQ(t.phase, step.phase) << "scenario " << s << " frame " << f;
            EXPECT_EQ(t.deltaPosition.x, step.deltaX) << "scenario " << s << " frame " << f;
            EXPECT_EQ(t.fingerId, 0);
            EXPECT_EQ(t.position.x, x);
        }
    }
}

// The first two fingers get ids 0 and 1. Once 1001 is lifted and its touch has been dropped, 3003
// receives 0 again.
TEST(InputTest, EachFingerIsItsOwnPointerWithTheLowestFreeId) {
    Input input;
    test::RecordingSink sink;
    input.SetPointerSink(&sink);
    input.BeginFrame();
    input.FingerDown(1001, {10, 10});
    input.FingerDown(2002, {20, 20});
    input.FingerMove(2002, {25, 20});
    input.BeginFrame();
    input.FingerUp(1001, {10, 10});
    input.BeginFrame();  // the ended touch is reported this frame
    input.BeginFrame();
    input.FingerDown(3003, {30, 30});  // takes the freed id 0
    ASSERT_EQ(input.TouchCount(), 2);
    // The order in Touches() is not the order of ids: the older touch stays in front and the new
    // one follows it, so look a finger up by fingerId and not by index.
    EXPECT_EQ(input.Touches()[0].fingerId, 1);
    EXPECT_EQ(input.Touches()[1].fingerId, 0);
    EXPECT_EQ(input.Touches()[1].phase, TouchPhase::Began);
    EXPECT_EQ(sink.Summary(), (Strings{"d0:0", "d1:0", "m1", "u0:0", "d0:0"}));
    EXPECT_EQ(sink.events[2].position, Vec2(25, 20));
}

TEST(InputTest, ReleaseAllLiftsEverythingOnFocusLoss) {
    Input input;
    test::RecordingSink sink;
    input.SetPointerSink(&sink);
    input.KeyDown(Key::W);
    input.MouseDown(MouseButton::Right, {1, 1});
    input.BeginFrame();
    input.FingerDown(5, {1, 1});
    // Takes the touch out of its first frame. Cancelled while still Began, it would keep that
    // phase until the next frame, and the check for Canceled below would fail.
    input.BeginFrame();
    sink.events.clear();
    input.ReleaseAll();
    EXPECT_FALSE(input.IsKeyDown(Key::W));
    EXPECT_TRUE(input.WasKeyReleased(Key::W));
    EXPECT_FALSE(input.IsMouseButtonDown(MouseButton::Right));
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Canceled);
    // The mouse button ends with a normal up, the finger with a cancel; the key sends nothing to
    // the sink and shows as released in the polled state.
    EXPECT_EQ(sink.Summary(), (Strings{"u-1:1", "c0"}));
}

TEST(InputTest, KeyboardStateAndEdges) {
    // The events of one frame and what E must report after them. Rows build on one another, since
    // a single Input runs through the whole table: the second row counts as a repeat only because
    // the first left E down.
    struct Frame {
        std::vector<std::pair<Key, bool>> events;  // key, down
        bool down, pressed, released;
    };
    const std::vector<Frame> frames = {
        {{{Key::E, true}}, true, true, false},
        {{{Key::E, true}}, true, false, false},  // held (a repeat is not a press)
        {{}, true, false, false},
        {{{Key::E, false}}, false, false, true},
        {{}, false, false, false},
        {{{Key::E, true}, {Key::E, false}}, false, true, true},  // tapped within a frame
    };
    Input input;
    for (size_t i = 0; i < frames.size(); ++i) {
        input.BeginFrame();
        // Pressed and released are edges that last until the next BeginFrame, while down is the
        // current state. In the last row both edges are therefore true although the key is up
        // again.
        for (auto [key, down] : frames[i].events) down ? input.KeyDown(key) : input.KeyUp(key);
        EXPECT_EQ(input.IsKeyDown(Key::E), frames[i].down) << i;
        EXPECT_EQ(input.WasKeyPressed(Key::E), frames[i].pressed) << i;
        EXPECT_EQ(input.WasKeyReleased(Key::E), frames[i].released) << i;
        EXPECT_FALSE(input.IsKeyDown(Key::Q));
    }
}

}  // namespace
}  // namespace engine
