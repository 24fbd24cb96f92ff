// Which handler gets which pointer event: hits, capture of the press, clicks,
// moves, drags, hover, and what is never hit.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/CanvasGroup.h"

namespace engine {
namespace {

using uitest::Recorder;
using uitest::UiFixture;

// One pointer call to make on the UI system. Cancel uses the pointer alone, and Move ignores the
// button.
struct Action {
    enum Kind { Down, Move, Up, Cancel } kind;
    int pointer;
    Vec2 at{0.0f};
    PointerButton button = PointerButton::Left;
};

// One canvas, 800 x 600 pixels:
//   Panel   (0,0)-(400,300)   recorder; its Child (50,50)-(150,150) has no handler,
//           its Label (200,50)-(300,150) is no raycast target
//   Button  (500,0)-(600,100) recorder
//   Under   (500,200)-(600,300) recorder, below Hidden: same place, image disabled
//   Behind  (500,400)-(600,500) recorder, below Gone: same place, object inactive
//   Floor   (650,0)-(750,100) recorder, below Glass: same place, in a group that
//           does not block raycasts (its child Pane too)
struct RoutingScene : UiFixture {
    // Creation order matters here: a later sibling lies on top, so Hidden, Gone and Glass are made
    // after the object they cover. Each of them has its own recorder, so a wrong hit would show up
    // in the log under its name instead of passing unnoticed.
    RoutingScene() {
        SceneObject* canvas = &MakeCanvas("Canvas")->Owner();
        SceneObject* panel = MakeImage(canvas, "Panel", {0, 0, 400, 300});
        Record(panel);
        MakeImage(panel, "Child", {50, 50, 100, 100});
        MakeImage(panel, "Label", {200, 50, 100, 100})->GetComponent<Image>()->raycastTarget = false;
        Record(MakeImage(canvas, "Button", {500, 0, 100, 100}));
        Record(MakeImage(canvas, "Under", {500, 200, 100, 100}));
        SceneObject* hidden = MakeImage(canvas, "Hidden", {500, 200, 100, 100});
        Record(hidden);
        // Disables the image alone; the object and its recorder stay enabled, so the missing
        // graphic is what keeps it from being hit.
        hidden->GetComponent<Image>()->SetEnabled(false);
        Record(MakeImage(canvas, "Behind", {500, 400, 100, 100}));
        SceneObject* gone = MakeImage(canvas, "Gone", {500, 400, 100, 100});
        Record(gone);
        gone->SetActive(false);
        Record(MakeImage(canvas, "Floor", {650, 0, 100, 100}));
        SceneObject* glass = MakeImage(canvas, "Glass", {650, 0, 100, 100});
        Record(glass);
        // The group sits on Glass, and Pane has none of its own, so Pane tests that the setting
        // reaches down to children.
        glass->AddComponent<CanvasGroup>()->blocksRaycasts = false;
        Record(MakeImage(glass, "Pane", {0, 0, 100, 100}));
    }
    // Queues all the actions and then runs a single frame, so a whole press, drag and release is
    // delivered in one input step. The log must still show each event in the order it was queued.
    void Run(const std::vector<Action>& actions) {
        for (const Action& a : actions) {
            switch (a.kind) {
                case Action::Down: ui->PointerDown(a.pointer, a.button, a.at); break;
                case Action::Move: ui->PointerMove(a.pointer, a.at); break;
                case Action::Up: ui->PointerUp(a.pointer, a.button, a.at); break;
                case Action::Cancel: ui->PointerCancel(a.pointer); break;
            }
        }
        Frame();
    }
};

// Each point is named after the topmost object placed there, not after the one expected to get the
// event: kHidden lies on both Hidden and Under. kPanel avoids Child and Label, and kEmpty is
// outside every object.
constexpr Vec2 kPanel{20, 20}, kChild{100, 100}, kLabel{250, 100}, kButton{550, 50}, kHidden{550, 250},
    kGone{550, 450}, kGlass{700, 50}, kEmpty{780, 580};

TEST(UiRouting, PointerEventsReachTheRightHandlers) {
    // Expected entries read "event:Object#pointer", where the object is the one whose recorder
    // heard the event. The mouse is pointer -1 and fingers count from 0.
    struct Case {
        const char* name;
        std::vector<Action> actions;
        std::vector<std::string> expected;
    };
    // A release is logged as up, then click, then enddrag. The click needs the release to be over
    // the object that was pressed, and a drag in between does not prevent it. A move of 4 pixels
    // starts no drag, but the jump to another object does. In the two-button row the right press
    // on Button comes first and owns the moves; when it is released, the left press on Panel takes
    // them over, and its 2 pixels of travel are too short for a begindrag. In the hover row the
    // mouse's first event has no movement, so two moves log one entry.
    const Case cases[] = {
        {"down and up on a target clicks it",
         {{Action::Down, 0, kButton}, {Action::Up, 0, kButton}},
         {"down:Button#0", "up:Button#0", "click:Button#0"}},
        {"an up elsewhere goes to the pressed object and gives no click",
         {{Action::Down, 0, kButton}, {Action::Up, 0, kPanel}},
         {"down:Button#0", "up:Button#0"}},
        {"an up on empty space still reaches the pressed object",
         {{Action::Down, 0, kButton}, {Action::Up, 0, kEmpty}},
         {"down:Button#0", "up:Button#0"}},
        {"leaving and coming back before the up still clicks; the moves stay with the press",
         {{Action::Down, 0, kButton}, {Action::Move, 0, kPanel}, {Action::Move, 0, kButton}, {Action::Up, 0, kButton}},
         {"down:Button#0", "move:Button#0", "begindrag:Button#0", "drag:Button#0", "move:Button#0", "drag:Button#0",
          "up:Button#0", "click:Button#0", "enddrag:Button#0"}},
        {"a child without handlers passes the events to its parent",
         {{Action::Down, 0, kChild}, {Action::Up, 0, kChild}},
         {"down:Panel#0", "up:Panel#0", "click:Panel#0"}},
        {"a graphic that is no raycast target lets the pointer through",
         {{Action::Down, 0, kLabel}, {Action::Up, 0, kLabel}},
         {"down:Panel#0", "up:Panel#0", "click:Panel#0"}},
        {"a hidden image is not hit; the one below it is",
         {{Action::Down, 0, kHidden}, {Action::Up, 0, kHidden}},
         {"down:Under#0", "up:Under#0", "click:Under#0"}},
        {"an inactive object is not hit",
         {{Action::Down, 0, kGone}, {Action::Up, 0, kGone}},
         {"down:Behind#0", "up:Behind#0", "click:Behind#0"}},
        {"a group that does not block raycasts is not hit, nor its children",
         {{Action::Down, 0, kGlass}, {Action::Up, 0, kGlass}},
         {"down:Floor#0", "up:Floor#0", "click:Floor#0"}},
        {"empty space gets nothing",
         {{Action::Down, 0, kEmpty}, {Action::Move, 0, kEmpty + Vec2(5, 0)}, {Action::Up, 0, kEmpty}},
         {}},
        {"an up without a down gives nothing",
         {{Action::Up, 0, kButton}},
         {}},
        {"two fingers at once keep their own presses",
         {{Action::Down, 0, kButton}, {Action::Down, 1, kPanel}, {Action::Up, 0, kButton}, {Action::Up, 1, kPanel}},
         {"down:Button#0", "down:Panel#1", "up:Button#0", "click:Button#0", "up:Panel#1", "click:Panel#1"}},
        {"crossed fingers: each up goes to its own press, neither clicks",
         {{Action::Down, 0, kButton}, {Action::Down, 1, kPanel}, {Action::Up, 0, kPanel}, {Action::Up, 1, kButton}},
         {"down:Button#0", "down:Panel#1", "up:Button#0", "up:Panel#1"}},
        {"a held finger's moves go to what it pressed, not to what it crosses",
         {{Action::Down, 0, kButton}, {Action::Down, 1, kChild}, {Action::Move, 0, kChild + Vec2(3, 0)}},
         {"down:Button#0", "down:Panel#1", "move:Button#0", "begindrag:Button#0", "drag:Button#0"}},
        {"a press on empty space owns its finger: what it crosses and is lifted over hears nothing",
         {{Action::Down, 0, kEmpty}, {Action::Move, 0, kButton}, {Action::Move, 0, kButton + Vec2(2, 0)},
          {Action::Up, 0, kButton}},
         {}},
        {"once the mouse button is up, its moves go to what is under it again",
         {{Action::Down, -1, kButton}, {Action::Up, -1, kPanel}, {Action::Move, -1, kPanel + Vec2(1, 0)}},
         {"down:Button#-1", "up:Button#-1", "move:Panel#-1"}},
        {"a mouse holding two buttons: the moves go to the first press's object",
         {{Action::Down, -1, kButton, PointerButton::Right}, {Action::Move, -1, kPanel},
          {Action::Down, -1, kPanel}, {Action::Move, -1, kPanel + Vec2(1, 0)},
          {Action::Up, -1, kPanel, PointerButton::Right}, {Action::Move, -1, kPanel + Vec2(2, 0)}},
         {"down:Button#-1", "move:Button#-1", "begindrag:Button#-1", "drag:Button#-1", "down:Panel#-1",
          "move:Button#-1", "drag:Button#-1", "up:Button#-1", "enddrag:Button#-1", "move:Panel#-1"}},
        {"a drag starts past the threshold and goes to the pressed object",
         {{Action::Down, 0, kPanel}, {Action::Move, 0, kPanel + Vec2(4, 0)}, {Action::Move, 0, kButton},
          {Action::Up, 0, kButton}},
         {"down:Panel#0", "move:Panel#0", "move:Panel#0", "begindrag:Panel#0", "drag:Panel#0", "up:Panel#0",
          "enddrag:Panel#0"}},
        {"a mouse hover without a press only moves",
         {{Action::Move, -1, kButton}, {Action::Move, -1, kButton + Vec2(1, 1)}},
         {"move:Button#-1"}},
        {"a cancelled finger gets its up but no click",
         {{Action::Down, 0, kButton}, {Action::Cancel, 0}},
         {"down:Button#0", "up:Button#0"}},
        {"a cancelled drag ends, without a click",
         {{Action::Down, 0, kButton}, {Action::Move, 0, kPanel}, {Action::Cancel, 0}},
         {"down:Button#0", "move:Button#0", "begindrag:Button#0", "drag:Button#0", "up:Button#0",
          "enddrag:Button#0"}},
        {"the right mouse button presses and clicks too (handlers check the button)",
         {{Action::Down, -1, kButton, PointerButton::Right}, {Action::Up, -1, kButton, PointerButton::Right}},
         {"down:Button#-1", "up:Button#-1", "click:Button#-1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Some rows end with a button or finger still held, so each row needs a scene of its own.
        RoutingScene scene;
        scene.Run(c.actions);
        EXPECT_EQ(scene.log, c.expected);
    }
}

TEST(UiRouting, EventDataCarriesPointerMovementAndPress) {
    RoutingScene scene;
    Recorder* button = scene.runtime.FindObject("Button")->GetComponent<Recorder>();
    // The deltas checked below come from these points: (530, 25) - (510, 10) = (20, 15) for the
    // move, and (540, 20) - (530, 25) = (10, -5) for the release. A delta is thus counted from the
    // pointer's previous event, while pressPosition stays at (510, 10).
    scene.ui->PointerDown(3, PointerButton::Left, {510, 10});
    scene.ui->PointerMove(3, {530, 25});
    scene.ui->PointerUp(3, PointerButton::Left, {540, 20});
    scene.Frame();
    // Stops the test on a wrong count, because the lines below index into the list by position.
    ASSERT_EQ(button->events.size(), 7u);  // down, move, begindrag, drag, up, click, enddrag
    const PointerEventData& down = button->events[0];
    EXPECT_EQ(down.pointerId, 3);
    EXPECT_EQ(down.delta, Vec2(0, 0));  // a finger's first event has no movement
    EXPECT_EQ(down.pressPosition, Vec2(510, 10));
    EXPECT_EQ(down.pressedObject, &button->Owner());
    const PointerEventData& move = button->events[1];
    EXPECT_EQ(move.position, Vec2(530, 25));
    EXPECT_EQ(move.delta, Vec2(20, 15));
    EXPECT_EQ(move.pressPosition, Vec2(510, 10));
    // The up comes before enddrag, so the drag still counts as running here.
    const PointerEventData& up = button->events[4];
    EXPECT_EQ(up.delta, Vec2(10, -5));
    EXPECT_EQ(up.pressedObject, &button->Owner());
    EXPECT_TRUE(up.dragging);
}

TEST(UiRouting, TopmostTargetWinsBySortOrderThenHierarchy) {
    struct Case {
        const char* name;
        int firstSort, secondSort;
        const char* expected;
    };
    // Two canvases with a full-screen recorder each, created First then Second.
    const Case canvases[] = {
        {"equal sort orders: the later canvas is on top", 0, 0, "Second"},
        {"a higher sort order is on top", 5, 1, "First"},
        {"negative orders are below", -1, 0, "Second"},
    };
    for (const Case& c : canvases) {
        SCOPED_TRACE(c.name);
        // The point tapped below lies on both images, so the canvas order alone decides which one
        // hears it.
        UiFixture ui;
        ui.Record(ui.MakeImage(&ui.MakeCanvas("A", c.firstSort)->Owner(), "First", {0, 0, 800, 600}));
        ui.Record(ui.MakeImage(&ui.MakeCanvas("B", c.secondSort)->Owner(), "Second", {0, 0, 800, 600}));
        ui.Tap(0, {400, 300});
        // front() on an empty vector is undefined behaviour, so a tap that reached nobody has to
        // end the test here.
        ASSERT_FALSE(ui.log.empty());
        EXPECT_EQ(ui.log.front(), std::string("down:") + c.expected + "#0");
    }
}

TEST(UiRouting, LaterSiblingsAndChildrenAreOnTop) {
    UiFixture ui;
    SceneObject* canvas = &ui.MakeCanvas("Canvas")->Owner();
    SceneObject* back = ui.MakeImage(canvas, "Back", {0, 0, 300, 300});
    ui.Record(back);
    ui.Record(ui.MakeImage(back, "Inner", {0, 0, 100, 100}));  // a child over its parent
    ui.Record(ui.MakeImage(canvas, "Front", {200, 0, 300, 300}));  // a later sibling over Back's subtree
    // (50, 50) lies in Inner and Back, (250, 50) in Back and Front, and (150, 250) in Back alone.
    // The first two taps need the order to decide; the third shows that Back itself can still be
    // hit.
    ui.Tap(0, {50, 50});
    ui.Tap(0, {250, 50});
    ui.Tap(0, {150, 250});
    EXPECT_EQ(ui.log, (std::vector<std::string>{"down:Inner#0", "up:Inner#0", "click:Inner#0", "down:Front#0",
                                                "up:Front#0", "click:Front#0", "down:Back#0", "up:Back#0",
                                                "click:Back#0"}));
}

// Hover: enter and exit follow the hit and its ancestors.
TEST(UiRouting, EnterAndExitFollowTheHoveredChain) {
    RoutingScene scene;
    for (const char* name : {"Panel", "Button"}) {
        SceneObject* o = scene.runtime.FindObject(name);
        // The scene already gave these objects a recorder without hover. It is switched off before
        // the second one is added, or each event would be logged twice.
        o->GetComponent<Recorder>()->SetEnabled(false);
        scene.Record(o, /*hover=*/true);
    }
    // Moving on to Child gives no exit or enter because Child is inside Panel, yet the move itself
    // is still logged by Panel. For the finger, enter comes before its down and exit after its
    // click, since it has no position before it touches or after it lifts.
    scene.Run({{Action::Move, -1, kPanel},
               {Action::Move, -1, kChild},   // still inside Panel: nothing
               {Action::Move, -1, kButton},  // Panel out, Button in
               {Action::Move, -1, kEmpty},
               {Action::Down, 2, kChild},
               {Action::Up, 2, kChild}});    // a lifted finger leaves
    // The mouse's first event has no movement, so it moves nothing.
    EXPECT_EQ(scene.log, (std::vector<std::string>{"enter:Panel#-1", "move:Panel#-1",
                                                   "exit:Panel#-1", "enter:Button#-1", "move:Button#-1",
                                                   "exit:Button#-1", "enter:Panel#2", "down:Panel#2", "up:Panel#2",
                                                   "click:Panel#2", "exit:Panel#2"}));
}

TEST(UiRouting, IsPointerOverUiAnswersForTheLastEventOfEachPointer) {
    RoutingScene scene;
    // None of these pointers is released before the checks, so the four presses and moves stand
    // side by side, and each pointer has to be answered for separately.
    scene.ui->PointerDown(0, PointerButton::Left, kButton);
    scene.ui->PointerDown(1, PointerButton::Left, kEmpty);
    scene.ui->PointerMove(-1, kHidden);  // Under, below the hidden image
    scene.ui->PointerDown(4, PointerButton::Left, kGlass);
    scene.Frame();
    EXPECT_TRUE(scene.ui->IsPointerOverUi(0));
    EXPECT_FALSE(scene.ui->IsPointerOverUi(1));
    EXPECT_TRUE(scene.ui->IsPointerOverUi(-1));
    EXPECT_TRUE(scene.ui->IsPointerOverUi(4));  // the Floor below the glass
    EXPECT_FALSE(scene.ui->IsPointerOverUi(9)) << "an unknown pointer";

    // A finger lifted in this frame still answers during the frame, then is forgotten.
    scene.ui->PointerUp(0, PointerButton::Left, kButton);
    // Delivers the up. The pointer is no longer down, but its last position still counts, so code
    // that runs later in this frame can ask what the finger was over. Finger 1 is still down
    // although it presses empty space.
    scene.Frame();
    EXPECT_TRUE(scene.ui->IsPointerOverUi(0));
    EXPECT_FALSE(scene.ui->IsPointerDown(0));
    EXPECT_TRUE(scene.ui->IsPointerDown(1));
    // No event of finger 0 arrives in this frame, so its entry is dropped and the answer becomes
    // false even though it was lifted over Button.
    scene.Frame();
    EXPECT_FALSE(scene.ui->IsPointerOverUi(0));
}

// Events of a frame are delivered in its input step, before any Update;
// events queued during Update wait for the next frame.
TEST(UiRouting, EventsArriveBeforeUpdate) {
    // Queues one press from inside Update, after the frame's input step has already passed.
    class QueueInUpdate : public Component {
    public:
        UiSystem* ui = nullptr;
        bool queued = false;
    protected:
        void Update() override {
            // Update runs every frame; without this flag a new press would be queued each time.
            if (queued) return;
            queued = true;
            ui->PointerDown(7, PointerButton::Left, kButton);
        }
    };
    RoutingScene scene;
    Recorder* button = scene.runtime.FindObject("Button")->GetComponent<Recorder>();
    button->logUpdate = true;
    // Gets the first frame out of the way so that the log cleared below holds nothing but the
    // entries of the frame under test.
    scene.Frame();  // Start, first Update
    scene.log.clear();
    scene.ui->PointerDown(0, PointerButton::Left, kButton);
    EXPECT_TRUE(scene.log.empty()) << "nothing is delivered at the call";
    scene.Frame();
    EXPECT_EQ(scene.log, (std::vector<std::string>{"down:Button#0", "update:Button"}));

    scene.log.clear();
    auto* q = scene.runtime.CreateObject("Queue")->AddComponent<QueueInUpdate>();
    // Must be set before the next frame, because Update calls through this pointer.
    q->ui = scene.ui;
    // The press is queued during this frame's Update, so the log shows the update alone.
    scene.Frame();
    EXPECT_EQ(scene.log, (std::vector<std::string>{"update:Button"}));
    scene.log.clear();
    // Now the waiting press is delivered, ahead of this frame's update.
    scene.Frame();
    EXPECT_EQ(scene.log, (std::vector<std::string>{"down:Button#7", "update:Button"}));
}

// The platform's input module runs first in the input step: what it queues
// there is delivered in the same frame.
TEST(UiRouting, AnInputModuleFeedsTheSameFrame) {
    // Stands in for a platform layer that feeds pointer events as an engine module. Its order
    // value places it ahead of the UI system in the input step; if it ran later, the press would
    // miss this frame's delivery.
    class FakePlatform : public EngineModule {
    public:
        UiSystem* ui = nullptr;
        int Order() const override { return OrderInput; }
        // Queues a press in every input step, so the single frame below gives exactly one down.
        void OnInput(Runtime&) override { ui->PointerDown(0, PointerButton::Left, kButton); }
    };
    RoutingScene scene;
    // OnInput uses this pointer, so it is set before the first frame runs.
    scene.runtime.AddModule<FakePlatform>()->ui = scene.ui;
    scene.Frame();
    EXPECT_EQ(scene.log, (std::vector<std::string>{"down:Button#0"}));
}

// A pressed object that goes away before the up gets nothing more, the
// object under the finger does not inherit its press, and the press does not
// leak into later presses.
TEST(UiRouting, APressedObjectThatGoesAwayGetsNothingMore) {
    struct Case {
        const char* name;
        bool destroy;  // else deactivate
    };
    // Both ways of losing the pressed object must give the same log, so the expected entries do
    // not depend on the case.
    for (const Case& c : {Case{"deactivated", false}, Case{"destroyed", true}}) {
        SCOPED_TRACE(c.name);
        UiFixture ui;
        SceneObject* canvas = &ui.MakeCanvas("Canvas")->Owner();
        ui.Record(ui.MakeImage(canvas, "Below", {0, 0, 100, 100}));
        SceneObject* top = ui.MakeImage(canvas, "Top", {0, 0, 100, 100});
        ui.Record(top);
        ui.ui->PointerDown(0, PointerButton::Left, {50, 50});
        // Delivers the down to Top before it goes away, so the press really belongs to Top.
        ui.Frame();
        if (c.destroy) {
            ui.runtime.Destroy(top);
        } else {
            top->SetActive(false);
        }
        ui.Frame();  // a destroyed object is deleted at the end of this frame
        // Finger 0 moves and lifts over Below, which is now the topmost object there. Neither
        // event may be logged, because the press was made on Top.
        ui.ui->PointerMove(0, {60, 60});
        ui.ui->PointerUp(0, PointerButton::Left, {60, 60});
        // A fresh finger on the same spot gets a full down, up and click on Below, which shows
        // that the earlier silence came from the lost press and not from Below being unreachable.
        ui.Tap(1, {50, 50});
        EXPECT_EQ(ui.log, (std::vector<std::string>{"down:Top#0", "down:Below#1", "up:Below#1", "click:Below#1"}));
    }
}

// A handler that hides a panel changes what the next queued event hits.
TEST(UiRouting, EachEventSeesTheLayoutLeftByThePreviousOne) {
    // Deactivates its own object while the down is being delivered, so the layout changes between
    // two events of the same frame.
    class HideOnDown : public Component, public IPointerDownHandler {
    public:
        void OnPointerDown(const PointerEventData&) override { Owner().SetActive(false); }
    };
    UiFixture ui;
    SceneObject* canvas = &ui.MakeCanvas("Canvas")->Owner();
    ui.Record(ui.MakeImage(canvas, "Below", {0, 0, 100, 100}));
    ui.MakeImage(canvas, "Cover", {0, 0, 100, 100})->AddComponent<HideOnDown>();
    // All three events are queued while Cover is still visible. The first hides Cover; the up
    // belongs to that press, so Below does not hear it; the second finger's down then hits Below.
    // If hits were worked out when the events are queued, this last down would go to Cover and the
    // log would stay empty.
    ui.ui->PointerDown(0, PointerButton::Left, {50, 50});
    ui.ui->PointerUp(0, PointerButton::Left, {50, 50});
    ui.ui->PointerDown(1, PointerButton::Left, {50, 50});
    ui.Frame();
    EXPECT_EQ(ui.log, (std::vector<std::string>{"down:Below#1"}));
}

}  // namespace
}  // namespace engine
