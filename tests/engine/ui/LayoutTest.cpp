// Canvas scaling, rectangle layout with anchors, and CanvasGroup cascading.
#include <unistd.h>

#include <cmath>
#include <filesystem>

#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/services/Services.h"
#include "engine/ui/RectMask.h"

namespace engine {
namespace {

using uitest::UiFixture;

// The checks are EXPECT, not ASSERT, so one call reports every side that is off. The tolerance is
// an absolute 0.001, which also serves the world-space canvas, whose rectangles are only a quarter
// unit high.
void ExpectRect(const Rect& actual, const Rect& expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f);
    EXPECT_NEAR(actual.y, expected.y, 1e-3f);
    EXPECT_NEAR(actual.width, expected.width, 1e-3f);
    EXPECT_NEAR(actual.height, expected.height, 1e-3f);
}

// The match blends the width ratio (0) and the height ratio (1) geometrically, not linearly. At
// 1600 x 600 the ratios are 2 and 1, so match 0.5 gives the square root of 2, about 1.414, where a
// plain average would give 1.5. At 1600 x 300 the ratios 2 and 0.5 cancel to 1.
TEST(CanvasScaler, ScaleFactorFollowsTheScreen) {
    struct Case {
        Vec2 screen;
        float match;
        float expected;
    };
    // Reference 800 x 600.
    const Case cases[] = {
        {{800, 600}, 0.0f, 1.0f},          {{1600, 1200}, 0.0f, 2.0f},  {{400, 300}, 1.0f, 0.5f},
        {{1600, 600}, 0.0f, 2.0f},         {{1600, 600}, 1.0f, 1.0f},   {{1600, 600}, 0.5f, std::sqrt(2.0f)},
        {{1600, 300}, 0.5f, 1.0f},         {{2400, 1080}, 1.0f, 1.8f},  {{1280, 720}, 0.0f, 1.6f},
        {{1280, 720}, 2.0f, 1.2f},  // the match is clamped to 1
    };
    // A bare Runtime is enough because ScaleFactorFor takes the screen size as an argument. The
    // test sets no referenceResolution, so the table holds only while a new Canvas defaults to the
    // 800 x 600 it assumes.
    Runtime runtime;
    Canvas* canvas = runtime.CreateObject("Canvas")->AddComponent<Canvas>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screen.x << "x" << c.screen.y << " match " << c.match);
        canvas->matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas->ScaleFactorFor(c.screen), c.expected, 1e-4f);
    }
}

TEST(CanvasScaler, OtherModesAndDegenerateSizes) {
    UiFixture ui({1920, 1080});
    Canvas* canvas = ui.runtime.CreateObject("Canvas")->AddComponent<Canvas>();
    // Both axes have the same ratio here (1920/960 and 1080/540 are both 2), so the result does
    // not depend on the match value.
    canvas->referenceResolution = {960, 540};
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 2.0f) << "the UiSystem's screen size is used";
    ui.ui->SetScreenSize({480, 270});
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 0.5f);
    EXPECT_FLOAT_EQ(canvas->ScaleFactorFor({0, 0}), 1.0f) << "an empty screen scales by 1";
    canvas->scaleMode = Canvas::ScaleMode::ConstantPixelSize;
    canvas->scaleFactor = 1.5f;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.5f);
    canvas->scaleFactor = 0.0f;
    EXPECT_GT(canvas->ScaleFactor(), 0.0f) << "never zero";
    // The canvas is still in ConstantPixelSize mode with a factor of 0 from the step before, so
    // this also shows that world space ignores both settings.
    canvas->renderMode = Canvas::RenderMode::WorldSpace;
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.0f);
}

// The size is the anchor span times the parent plus sizeDelta. The pivot point lies at the pivot's
// fraction between the anchors, plus the position, and the corner is that point minus pivot times
// size. For the inset top-right corner, x is 800 - 10 - 1 * 50 = 740; for the margin case the
// width is 800 - 20 = 780 and x is 400 - 390 = 10.
TEST(RectTransform, AnchorsPivotAndOffsetsPlaceTheRectangle) {
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect expected;  // in a full-screen parent of 800 x 600 canvas units
    };
    const Case cases[] = {
        {"bottom-left point", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 20, 100, 50}},
        {"centred (the defaults)", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {350, 250, 100, 100}},
        {"top-right corner, inset", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50}, {740, 540, 50, 50}},
        {"stretched with a margin", {0, 0}, {1, 1}, {.5f, .5f}, {0, 0}, {-20, -20}, {10, 10, 780, 580}},
        {"a bar along the top", {0, 1}, {1, 1}, {.5f, 1}, {0, 0}, {0, 40}, {0, 560, 800, 40}},
        {"right half, shifted", {.5f, 0}, {1, 1}, {0, 0}, {5, 0}, {0, 0}, {405, 0, 400, 600}},
    };
    for (const Case& c : cases) {
        for (float scale : {1.0f, 2.0f}) {
            SCOPED_TRACE(testing::Message() << c.name << " at canvas scale " << scale);
            // Screen and canvas scale grow together, so the parent stays 800 x 600 canvas units
            // and one table serves both scales.
            UiFixture ui({800 * scale, 600 * scale});
            Canvas* canvas = ui.MakeCanvas("Canvas");
            canvas->scaleFactor = scale;
            RectTransform* rt = ui.runtime.CreateObject("E", &canvas->Owner())->AddComponent<RectTransform>();
            rt->anchorMin = c.anchorMin;
            rt->anchorMax = c.anchorMax;
            rt->pivot = c.pivot;
            rt->anchoredPosition = c.position;
            rt->sizeDelta = c.sizeDelta;
            const Rect e = c.expected;
            // WorldRect is in screen pixels, so the expected values grow with the scale: the bar
            // along the top becomes {0, 1120, 1600, 80} at scale 2.
            ExpectRect(rt->WorldRect(), {e.x * scale, e.y * scale, e.width * scale, e.height * scale});
            // Size() is in canvas units, so it is compared without the scale factor.
            EXPECT_NEAR(rt->Size().x, e.width, 1e-3f);
            EXPECT_NEAR(rt->Size().y, e.height, 1e-3f);
        }
    }
}

// In a right-to-left language a screen canvas measures every horizontal
// placement from the parent's right edge; an element that opts out keeps its
// place with everything below it; world-space canvases never mirror.
TEST(RectTransform, RightToLeftLanguagesMirrorTheHorizontalLayout) {
    // Mirroring keeps the size and y and turns x into 800 - x - width. The bottom-left point at x
    // 10 with width 100 lands at 690, and the box shifted 30 to the right moves from 380 to 320,
    // which is 30 to the left of centre.
    struct Case {
        const char* name;
        Vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
        Rect mirrored;  // in a full-screen parent of 800 x 600
    };
    const Case cases[] = {
        {"bottom-left point", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {690, 20, 100, 50}},
        {"centred", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {0, 0}, {100, 100}, {350, 250, 100, 100}},
        {"centred, shifted right", {.5f, .5f}, {.5f, .5f}, {.5f, .5f}, {30, 0}, {100, 100}, {320, 250, 100, 100}},
        {"left 200 of a row", {0, 0}, {0, 1}, {0, .5f}, {0, 0}, {200, 0}, {600, 0, 200, 600}},
        {"a fill up to a quarter", {0, 0}, {.25f, 1}, {.5f, .5f}, {0, 0}, {0, 0}, {600, 0, 200, 600}},
    };
    // The process id in the name keeps test runs at the same time from sharing a folder. It is
    // removed at the end of the test.
    const auto dir = std::filesystem::temp_directory_path() / ("shutin-rtl-" + std::to_string(::getpid()));
    UiFixture ui;
    Services* services = ui.runtime.AddModule<Services>(dir, std::filesystem::path());
    Localization& loc = services->Localization();
    // These are ASSERTs because the cases below mean nothing unless both languages are loaded.
    // Only the second one carries the rtl flag.
    ASSERT_TRUE(loc.LoadFromString(R"({"language": "en", "name": "English", "terms": {}})", "en.json"));
    ASSERT_TRUE(loc.LoadFromString(R"({"language": "ar", "name": "ar", "rtl": true, "terms": {}})", "ar.json"));
    Canvas* canvas = ui.MakeCanvas("Canvas");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = ui.runtime.CreateObject(c.name, &canvas->Owner());
        RectTransform* rt = o->AddComponent<RectTransform>();
        rt->anchorMin = c.anchorMin;
        rt->anchorMax = c.anchorMax;
        rt->pivot = c.pivot;
        rt->anchoredPosition = c.position;
        rt->sizeDelta = c.sizeDelta;
        // The unmirrored rectangle is measured, not listed in the table, so a left-to-right
        // language must be active at this point.
        const Rect english = rt->WorldRect();
        loc.SetLanguage("ar");
        // WorldRect follows the language switch at once; no Layout() call is needed in between.
        ExpectRect(rt->WorldRect(), c.mirrored);
        EXPECT_TRUE(rt->ComputePlacement().mirrored);
        // The language is still right-to-left here, so getting the English rectangle back is due
        // to the flag alone.
        rt->mirrorInRightToLeft = false;
        ExpectRect(rt->WorldRect(), english);
        SceneObject* child = ui.MakeBox(o, "Child", {5, 5, 10, 10});
        // The child never sets the flag itself. In the first case the parent is back at x 10 with
        // width 100, so the child belongs at 15; mirrored inside its parent it would be at 95.
        ExpectRect(child->GetComponent<RectTransform>()->WorldRect(), {english.x + 5, english.y + 5, 10, 10});
        // Needed before the next pass, which measures its English rectangle at the top of the
        // loop.
        loc.SetLanguage("en");
        ExpectRect(rt->WorldRect(), english);
    }
    // Right-to-left is switched on again so that the false result below comes from the render mode
    // and not from the language.
    loc.SetLanguage("ar");
    canvas->renderMode = Canvas::RenderMode::WorldSpace;
    EXPECT_FALSE(canvas->IsRightToLeft());
    std::filesystem::remove_all(dir);
}

TEST(RectTransform, NestingScaleAndObjectsWithoutRects) {
    UiFixture ui;
    SceneObject* canvas = &ui.MakeCanvas("Canvas")->Owner();
    SceneObject* parent = ui.MakeBox(canvas, "Parent", {100, 100, 200, 200});
    // The right half of the parent.
    RectTransform* half = ui.runtime.CreateObject("Half", parent)->AddComponent<RectTransform>();
    // The anchors span half of the parent's 200 units and sizeDelta adds nothing, so the width is
    // 100, starting at 100 + 100 = 200.
    half->anchorMin = {0.5f, 0.0f};
    half->anchorMax = {1.0f, 1.0f};
    half->sizeDelta = {0, 0};
    ExpectRect(half->WorldRect(), {200, 100, 100, 200});

    // A plain object passes its parent's rectangle through.
    SceneObject* plain = ui.runtime.CreateObject("Plain", parent);
    SceneObject* inPlain = ui.MakeBox(plain, "InPlain", {10, 10, 20, 20});
    // The offset counts from Parent's corner, 100 + 10 = 110, although the direct parent has no
    // RectTransform.
    ExpectRect(inPlain->GetComponent<RectTransform>()->WorldRect(), {110, 110, 20, 20});

    // Scale shrinks about the pivot and applies to everything below.
    parent->Transform().SetLocalScale({0.5f, 0.5f, 1.0f});  // pivot at its bottom-left (MakeBox)
    // The corner at (100, 100) is the pivot and stays put while the size halves. Offsets below
    // shrink as well: Half starts at 100 + 100 * 0.5 = 150, and InPlain at 100 + 10 * 0.5 = 105.
    ExpectRect(parent->GetComponent<RectTransform>()->WorldRect(), {100, 100, 100, 100});
    ExpectRect(half->WorldRect(), {150, 100, 50, 100});
    ExpectRect(inPlain->GetComponent<RectTransform>()->WorldRect(), {105, 105, 10, 10});
    // Local points count from the pivot, here the centre (175, 150). The distance (25, 50) is
    // divided by the scale of 0.5, which gives (50, 100).
    EXPECT_EQ(half->ScreenToLocal({200, 200}), Vec2(50, 100)) << "its top-right corner, in units below a half scale";
}

TEST(RectTransform, SizeAndLocalPointHelpers) {
    UiFixture ui;
    SceneObject* canvas = &ui.MakeCanvas("Canvas")->Owner();
    RectTransform* bar = ui.runtime.CreateObject("Bar", canvas)->AddComponent<RectTransform>();
    bar->anchorMin = {0.0f, 0.5f};
    bar->anchorMax = {0.5f, 0.5f};  // half the canvas wide
    bar->sizeDelta = {0, 20};
    EXPECT_EQ(bar->Size(), Vec2(400, 20));
    // The call solves for sizeDelta: the anchors already span 400, so a width of 100 needs 100 -
    // 400 = -300.
    bar->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, 100);
    EXPECT_EQ(bar->Size(), Vec2(100, 20));
    EXPECT_EQ(bar->sizeDelta, Vec2(-300, 20));
    EXPECT_EQ(bar->anchorMax, Vec2(0.5f, 0.5f)) << "anchors stay";
    // Pivot at the centre of (150, 290)-(250, 310).
    EXPECT_EQ(bar->ScreenToLocal({200, 300}), Vec2(0, 0));
    EXPECT_EQ(bar->ScreenToLocal({160, 305}), Vec2(-40, 5));
    // The left and bottom edges belong to the rectangle and the right edge does not, so two boxes
    // side by side never both claim a point on their shared edge.
    EXPECT_TRUE(bar->ContainsScreenPoint({150, 290}));
    EXPECT_FALSE(bar->ContainsScreenPoint({250, 300})) << "the right edge is outside";
    EXPECT_EQ(bar->GetCanvas(), canvas->GetComponent<Canvas>());

    RectTransform* loose = ui.runtime.CreateObject("Loose")->AddComponent<RectTransform>();
    EXPECT_EQ(loose->GetCanvas(), nullptr);
    // With no parent rectangle the anchors collapse to the origin, and the default 100 x 100 size
    // is centred on it.
    ExpectRect(loose->WorldRect(), {-50, -50, 100, 100});  // in a zero rect at the origin
}

TEST(RectTransform, WorldSpaceCanvasUsesItsOwnUnits) {
    UiFixture ui;
    SceneObject* canvasObject = ui.runtime.CreateObject("WorldCanvas");
    canvasObject->AddComponent<Canvas>()->renderMode = Canvas::RenderMode::WorldSpace;
    RectTransform* canvasRect = canvasObject->AddComponent<RectTransform>();
    // A world-space canvas takes its size from its own RectTransform instead of the screen.
    // Centred on the origin, 2 x 0.25 units run from (-1, -0.125).
    canvasRect->sizeDelta = {2.0f, 0.25f};
    RectTransform* fill = ui.runtime.CreateObject("Fill", canvasObject)->AddComponent<RectTransform>();
    fill->anchorMin = {0, 0};
    fill->anchorMax = {1, 1};
    fill->sizeDelta = {0, 0};
    ExpectRect(fill->WorldRect(), {-1.0f, -0.125f, 2.0f, 0.25f});
}

// Leaf has no group of its own, so its values come purely from the two groups above it. With both
// alphas at 0.5 it gets 0.25; when the inner group ignores its parents, only the inner 0.8 counts
// and the outer lock is dropped too.
TEST(CanvasGroup, AlphaAndFlagsCascadeDownTheHierarchy) {
    UiFixture ui;
    SceneObject* canvas = &ui.MakeCanvas("Canvas")->Owner();
    SceneObject* outer = ui.MakeImage(canvas, "Outer", {0, 0, 100, 100});
    SceneObject* inner = ui.MakeImage(outer, "Inner", {0, 0, 100, 100});
    SceneObject* leaf = ui.MakeImage(inner, "Leaf", {0, 0, 100, 100});
    CanvasGroup* outerGroup = outer->AddComponent<CanvasGroup>();
    CanvasGroup* innerGroup = inner->AddComponent<CanvasGroup>();

    struct Case {
        const char* name;
        float outerAlpha, innerAlpha;
        bool outerInteractable, innerIgnoresParents, outerEnabled;
        float leafAlpha;
        bool leafInteractable;
    };
    const Case cases[] = {
        {"alphas multiply", 0.5f, 0.5f, true, false, true, 0.25f, true},
        {"a locked parent locks the children", 1.0f, 1.0f, false, false, true, 1.0f, false},
        {"ignoring the parents stops the cascade", 0.5f, 0.8f, false, true, true, 0.8f, true},
        {"a disabled group counts for nothing", 0.1f, 0.5f, false, false, false, 0.5f, true},
    };
    // The same two groups serve all the cases, so each pass sets every field the table varies.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        outerGroup->alpha = c.outerAlpha;
        innerGroup->alpha = c.innerAlpha;
        outerGroup->interactable = c.outerInteractable;
        innerGroup->ignoreParentGroups = c.innerIgnoresParents;
        outerGroup->SetEnabled(c.outerEnabled);
        EXPECT_NEAR(CanvasGroup::EffectiveAlpha(*leaf), c.leafAlpha, 1e-5f);
        EXPECT_EQ(CanvasGroup::AllowsInteraction(*leaf), c.leafInteractable);
        // The laid-out element carries the same alpha.
        ui.ui->Layout();
        // An ASSERT, because the lines below index element 2. Parents come before children, so the
        // leaf is last.
        ASSERT_EQ(ui.ui->Elements().size(), 3u);
        EXPECT_EQ(&ui.ui->Elements()[2].graphic->Owner(), leaf);
        EXPECT_NEAR(ui.ui->Elements()[2].alpha, c.leafAlpha, 1e-5f);
    }
    // Alpha 0 hides but still blocks; only blocksRaycasts lets pointers through.
    outerGroup->SetEnabled(true);
    // The outer group is also still non-interactable from the last case, so neither that nor zero
    // alpha lets the pointer through.
    outerGroup->alpha = 0.0f;
    EXPECT_EQ(ui.ui->Raycast({50, 50}), leaf);
    // The flag covers the group's own image as well as those below it, so nothing is left to hit.
    outerGroup->blocksRaycasts = false;
    EXPECT_EQ(ui.ui->Raycast({50, 50}), nullptr);
    innerGroup->ignoreParentGroups = true;
    EXPECT_EQ(ui.ui->Raycast({50, 50}), leaf) << "the inner group ignores the outer one";
}

TEST(UiSystem, ElementsAreInDrawingOrderWithCanvasData) {
    UiFixture ui;
    // Top is created first but has the higher order, so its image must come last; creation order
    // alone would put T1 first.
    SceneObject* top = &ui.MakeCanvas("Top", 2)->Owner();
    SceneObject* bottom = &ui.MakeCanvas("Bottom", 1)->Owner();
    ui.MakeImage(top, "T1", {0, 0, 10, 10});
    SceneObject* b1 = ui.MakeImage(bottom, "B1", {0, 0, 10, 10});
    ui.MakeImage(b1, "B2", {5, 5, 10, 10});
    SceneObject* nested = ui.MakeBox(bottom, "Nested", {0, 0, 50, 50});
    nested->AddComponent<Canvas>()->sortOrder = 99;  // part of Bottom, its own order ignored
    ui.MakeImage(nested, "N1", {0, 0, 10, 10});
    ui.MakeImage(bottom, "Off", {0, 0, 10, 10})->GetComponent<Image>()->SetEnabled(false);

    ui.Frame();  // laid out again after LateUpdate for the renderer
    std::vector<std::string> names;
    for (const UiSystem::Element& e : ui.ui->Elements()) {
        names.push_back(e.graphic->Owner().Name());
        // N1 is the telling case: it must carry Bottom's order of 1, not the 99 of the nested
        // canvas.
        EXPECT_EQ(e.sortOrder, e.canvas->sortOrder);
    }
    // Within a canvas a parent comes before its children and siblings keep their order. The
    // disabled image "Off" is missing from the list.
    EXPECT_EQ(names, (std::vector<std::string>{"B1", "B2", "N1", "T1"}));
    EXPECT_EQ(ui.ui->Elements()[2].canvas->Owner().Name(), "Bottom");
    ExpectRect(ui.ui->Elements()[1].rect, {5, 5, 10, 10});
}

TEST(UiSystem, AHiddenGraphicThatHidesChildrenTakesItsLabelAlong) {
    UiFixture ui;
    SceneObject* canvas = &ui.MakeCanvas("Canvas")->Owner();
    SceneObject* button = ui.MakeImage(canvas, "Button", {0, 0, 100, 40});
    ui.MakeImage(button, "Label", {10, 10, 80, 20});
    SceneObject* plain = ui.MakeImage(canvas, "Plain", {0, 100, 100, 40});
    ui.MakeImage(plain, "PlainLabel", {10, 110, 80, 20});
    Image* image = button->GetComponent<Image>();
    image->hidesChildren = true;
    plain->GetComponent<Image>()->SetEnabled(false);  // without the flag its child still shows

    // Runs a whole frame so that the element list is rebuilt after a change, then returns the
    // names in drawing order.
    auto shown = [&] {
        ui.Frame();
        std::vector<std::string> names;
        for (const UiSystem::Element& e : ui.ui->Elements()) names.push_back(e.graphic->Owner().Name());
        return names;
    };
    EXPECT_EQ(shown(), (std::vector<std::string>{"Button", "Label", "PlainLabel"}));
    // Only the button's image is disabled. The label's own image stays enabled and disappears
    // through hidesChildren alone.
    image->SetEnabled(false);
    EXPECT_EQ(shown(), (std::vector<std::string>{"PlainLabel"}));
    // The point lies inside both the button and its label, so a hit on either would show here.
    EXPECT_EQ(ui.ui->Raycast({50, 20}), nullptr) << "the hidden label takes no pointer either";
    image->SetEnabled(true);
    EXPECT_EQ(shown(), (std::vector<std::string>{"Button", "Label", "PlainLabel"}));
}

TEST(RectMask, ClipsDrawingAndHitsBelowIt) {
    UiFixture ui;
    SceneObject* canvas = &ui.MakeCanvas("Canvas")->Owner();
    SceneObject* mask = ui.MakeImage(canvas, "Mask", {0, 0, 100, 100});
    mask->AddComponent<RectMask>();
    SceneObject* bar = ui.MakeImage(mask, "Bar", {50, 0, 100, 100});  // sticks out to the right
    // A box without a graphic, so it adds a mask but no element; that is why three elements are
    // expected, not four.
    SceneObject* inner = ui.MakeBox(bar, "Inner", {0, 50, 100, 100});
    inner->AddComponent<RectMask>();
    ui.MakeImage(inner, "Deep", {0, 0, 100, 100});
    ui.ui->Layout();
    const auto& elements = ui.ui->Elements();
    ASSERT_EQ(elements.size(), 3u);
    EXPECT_FALSE(elements[0].clipped) << "a mask does not clip its own graphic";
    EXPECT_TRUE(elements[1].clipped);
    ExpectRect(elements[1].clip, {0, 0, 100, 100});
    // Inner covers 50 to 150 on both axes and the outer mask 0 to 100, which leaves 50 to 100 on
    // each.
    ExpectRect(elements[2].clip, {50, 50, 50, 50});  // nested masks intersect

    // At y 20 the point is below Inner's area, which starts at 50, so the bar is on top. At (75,
    // 75) Deep covers the bar, and at (25, 75) only the mask's own image remains.
    EXPECT_EQ(ui.ui->Raycast({75, 20}), bar);
    EXPECT_EQ(ui.ui->Raycast({120, 20}), nullptr) << "the clipped part is not hit";
    EXPECT_EQ(ui.ui->Raycast({75, 75}), ui.runtime.FindObject("Deep"));
    EXPECT_EQ(ui.ui->Raycast({25, 75}), mask);
    mask->GetComponent<RectMask>()->SetEnabled(false);
    // The same point missed above; it lies in the bar's 50 to 150 range, so only the mask had kept
    // it from being hit.
    EXPECT_EQ(ui.ui->Raycast({120, 20}), bar) << "a disabled mask clips nothing";
}

}  // namespace
}  // namespace engine
