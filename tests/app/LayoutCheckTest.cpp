// The layout check on small screens built for each fault it names, so that
// the window test's "no faults" means something: a label in its button, a
// hidden menu under an opaque dialog and a plain dim are no fault; crossing
// buttons, a text too long for its box, a translucent panel over the HUD and
// a button under the banner are.
#include "tests/app/LayoutCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/OverlayList.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace {

using engine::SceneObject;
using engine::Vec2;

// A 400 x 300 screen, one canvas unit per pixel, origin bottom left.
class Screen {
public:
    // One canvas holds the whole screen. The fixed screen size and the constant pixel scale let
    // the numbers in the cases be read as pixels in the faults.
    Screen() {
        _ui = _runtime.AddModule<engine::UiSystem>(_runtime);
        _ui->SetScreenSize({400.0f, 300.0f});
        _renderer = _runtime.AddModule<engine::Renderer>(_runtime);
        _canvas = _runtime.CreateObject("Canvas");
        auto* canvas = _canvas->AddComponent<engine::Canvas>();
        canvas->scaleMode = engine::Canvas::ScaleMode::ConstantPixelSize;
    }

    // An element with its lower left corner at `at` and `size`, under `parent` (the canvas by default).
    SceneObject* Box(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = _runtime.CreateObject(name, parent ? parent : _canvas);
        auto* rect = o->AddComponent<engine::RectTransform>();
        // `at` is a screen position even for a child, so the parent's corner is taken off: Close
        // at 150,20 in a dialog at 100,0 gets the offset 50,20. The parent must already have its
        // final place, since it is read here once.
        const engine::Rect p = engine::RectTransform::PlacementOf(parent ? *parent : *_canvas).rect;
        // With anchors and pivot in the lower left corner, the anchored position is the distance
        // between the two corners and sizeDelta is the plain size.
        rect->anchorMin = rect->anchorMax = {0.0f, 0.0f};
        rect->pivot = {0.0f, 0.0f};
        rect->anchoredPosition = at - p.Min();
        rect->sizeDelta = size;
        return o;
    }
    // Only an image. It counts as a panel for the check once a label or button is put inside it;
    // left empty it is just a cover.
    SceneObject* Panel(const std::string& name, Vec2 at, Vec2 size, float opacity, SceneObject* parent = nullptr) {
        SceneObject* o = Box(name, at, size, parent);
        o->AddComponent<engine::Image>()->color = {0.05f, 0.05f, 0.05f, opacity};
        return o;
    }
    // The opaque image gives the button an element to be found by and makes it count as drawn.
    SceneObject* Button(const std::string& name, Vec2 at, Vec2 size, SceneObject* parent = nullptr) {
        SceneObject* o = Panel(name, at, size, 1.0f, parent);
        o->AddComponent<engine::Button>();
        return o;
    }
    // With wrapping off, a long text is not broken over several lines to fit its box.
    SceneObject* Label(const std::string& name, Vec2 at, Vec2 size, const std::string& words,
                       SceneObject* parent = nullptr) {
        SceneObject* o = Box(name, at, size, parent);
        auto* text = o->AddComponent<engine::Text>();
        text->text = words;
        text->fontSize = 20.0f;
        text->wrapping = false;
        return o;
    }

    // Layout has to run before the overlay is built, since the check pairs the texts of the one
    // with the runs of the other.
    std::vector<std::string> Faults(const SceneObject* banner = nullptr) {
        _ui->Layout();
        engine::OverlayList overlay;
        _renderer->BuildOverlay(overlay);
        return layoutcheck::Faults(*_ui, overlay, _fonts, _layout, banner);
    }

private:
    // Declared before the members that point into it; the pointers below come from the runtime and
    // are not deleted here.
    engine::Runtime _runtime;
    engine::UiSystem* _ui = nullptr;
    engine::Renderer* _renderer = nullptr;
    SceneObject* _canvas = nullptr;
    engine::FontLibrary _fonts;
    engine::TextLayout _layout;
};

// Keeps the words before the first colon and joins them, so two overlaps read "overlap; overlap"
// and a case fixes the number and order of its faults too. A message without a colon is kept
// whole.
std::string Kinds(const std::vector<std::string>& faults) {
    std::string out;
    for (const std::string& f : faults) out += (out.empty() ? "" : "; ") + f.substr(0, f.find(':'));
    return out;
}

TEST(LayoutCheck, NamesEachFaultOnAScreenMadeForIt) {
    struct Case {
        const char* what;
        std::function<const SceneObject*(Screen&)> build;  // returns the banner, if any
        const char* faults;
    };
    const Case cases[] = {
        {"a label inside its button",
         [](Screen& s) {
             // The label fills the same rectangle as its button; only the parent link keeps this
             // from being an overlap.
             s.Label("Label", {10, 10}, {180, 60}, "Play", s.Button("Play", {10, 10}, {180, 60}));
             return nullptr;
         },
         ""},
        {"two buttons crossing",
         [](Screen& s) {
             s.Button("Play", {10, 10}, {180, 60});
             // The shared part runs from 150 to 190 across and 40 to 70 up, so 40 x 30 pixels.
             s.Button("Settings", {150, 40}, {180, 60});
             return nullptr;
         },
         "overlap"},
        {"buttons sharing an edge",
         [](Screen& s) {
             s.Button("Play", {10, 10}, {180, 60});
             // The first button ends at 10 + 180 = 190, where this one starts, so the crossing has
             // no width.
             s.Button("Settings", {190, 10}, {180, 60});
             return nullptr;
         },
         ""},
        {"a text longer than its box",
         [](Screen& s) {
             s.Label("Title", {10, 200}, {60, 30}, "A title far too long for its box");
             return nullptr;
         },
         "clipped"},
        {"the menu under an opaque dialog, a dim round it",
         [](Screen& s) {
             // Play sticks out to the left of the dialog, so it is not hidden as a whole. Its
             // crossing with Close, 150 to 190 across, lies fully under the opaque dialog, which
             // is what clears it.
             s.Button("Play", {10, 10}, {180, 60});
             s.Label("Rules", {220, 10}, {170, 60}, "Rules");
             // Holds no items, so it is no panel, and its 0.6 alone would not hide the menu.
             s.Panel("Dim", {0, 0}, {400, 300}, 0.6f);
             SceneObject* dialog = s.Panel("Dialog", {100, 0}, {200, 300}, 1.0f);
             s.Button("Close", {150, 20}, {100, 50}, dialog);
             return nullptr;
         },
         ""},
        {"the HUD under a translucent pause panel",
         [](Screen& s) {
             s.Label("Line", {50, 250}, {300, 40}, "Pick up the item");
             // At 0.7 the panel stays below the 0.97 limit, so the line above still shows. The
             // title belongs to the panel and is not tested against it.
             SceneObject* pause = s.Panel("Pause", {0, 0}, {400, 300}, 0.7f);
             s.Label("Title", {100, 120}, {200, 50}, "Paused", pause);
             return nullptr;
         },
         "reads through"},
        {"a button under the banner",
         [](Screen& s) {
             // Spans 20 to 70 upwards and the strip 0 to 40, so 20 pixels of it lie under the
             // banner.
             s.Button("Settings", {300, 20}, {90, 50});
             return s.Panel("Banner", {0, 0}, {400, 40}, 1.0f);
         },
         "under the banner"},
        {"the HUD hidden by the pause panel, the banner over both",
         [](Screen& s) {
             s.Button("Joystick", {10, 10}, {90, 90});
             // 0.98 is just over the limit. The first button is therefore hidden before the banner
             // is drawn, though it reaches into the strip.
             SceneObject* pause = s.Panel("Pause", {0, 0}, {400, 300}, 0.98f);
             s.Button("Resume", {100, 120}, {200, 60}, pause);
             return s.Panel("Banner", {0, 0}, {400, 40}, 1.0f);
         },
         ""},
    };
    for (const Case& c : cases) {
        // A new screen for each case, so no objects carry over from the one before.
        Screen screen;
        const SceneObject* banner = c.build(screen);
        const std::vector<std::string> faults = screen.Faults(banner);
        EXPECT_EQ(Kinds(faults), c.faults) << c.what << (faults.empty() ? "" : ": " + faults.front());
    }
}

}  // namespace
