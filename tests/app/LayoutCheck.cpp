/*
 * Turns one laid-out frame into a list of fault messages. Checker walks the layout's elements
 * once, pairs screen-space texts with the overlay's runs by order, and gathers the shown texts,
 * controls and images. Faults then tests the items against their text boxes, one another, the
 * panels and the banner strip. An element's index is its place in the drawing order, so a larger
 * index means drawn later, on top. Checker holds a reference to the element list and pointers to
 * the runs, so neither may change while it is in use.
 */
#include "tests/app/LayoutCheck.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string_view>

#include "engine/core/SceneObject.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/OverlayList.h"
#include "engine/render/TextLayout.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"

namespace layoutcheck {

namespace {

using engine::Rect;
using engine::SceneObject;

constexpr float kSlack = 1.0f;  // pixels: shared edges and rounding are no fault

// Matches components by type name, so a new kind of control has to be added to this set before its
// overlaps are seen.
bool IsControl(const SceneObject& object) {
    static const std::set<std::string_view> kinds = {"Button", "Toggle", "Slider", "Joystick", "UI_Button",
                                                     "FixedButton"};
    for (const auto& c : object.Components())
        if (!c->IsDestroyed() && c->IsLive() && kinds.count(c->TypeName())) return true;
    return false;
}

// Starts at the parent, so an object is not its own ancestor; Related adds that case.
bool IsAncestor(const SceneObject& ancestor, const SceneObject& object) {
    for (const engine::SceneTransform* t = object.Transform().Parent(); t; t = t->Parent())
        if (&t->Owner() == &ancestor) return true;
    return false;
}

bool Related(const SceneObject& a, const SceneObject& b) { return &a == &b || IsAncestor(a, b) || IsAncestor(b, a); }

// Rectangles that do not meet give a zero size, not a negative one: x spans 10 to 190 and 300 to
// 390 give x0 = 300, x1 = 190 and a width of 0.
Rect Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.XMax(), b.XMax()), y1 = std::min(a.YMax(), b.YMax());
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Both sides must exceed the slack, so a long but hairline contact does not count: a crossing 180
// wide and 1 high is none.
bool Crosses(const Rect& a, const Rect& b) {
    const Rect i = Intersect(a, b);
    return i.width > kSlack && i.height > kSlack;
}

// The half pixel of tolerance keeps rounding from making a cover of the same size fail to contain
// what it covers.
bool Contains(const Rect& outer, const Rect& inner) {
    constexpr float e = 0.5f;
    return inner.x >= outer.x - e && inner.y >= outer.y - e && inner.XMax() <= outer.XMax() + e &&
           inner.YMax() <= outer.YMax() + e;
}

// Rounds to whole pixels for the message, as in "[10,10 180x60]".
std::string Describe(const Rect& r) {
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "[%.0f,%.0f %.0fx%.0f]", r.x, r.y, r.width, r.height);
    return buffer;
}

// A shown text or control. The rectangle is already cut to the element's clip, and run stays null
// for controls and for a text that has no run left to pair with.
struct Shown {
    size_t element;  // index into the layout's elements
    const SceneObject* object;
    Rect rect;
    bool text;
    const engine::OverlayText* run = nullptr;  // texts: what the renderer draws
    int panel = -1;                            // element index of its panel, if any
};

class Checker {
public:
    Checker(const engine::UiSystem& ui, const engine::OverlayList& overlay) : _elements(ui.Elements()) {
        // Counts the screen-space texts met so far, empty and transparent ones included, because
        // the pairing relies on the overlay having one run for each in the same order. Skipping a
        // text before the increment would shift the later pairs.
        size_t textRun = 0;
        for (size_t i = 0; i < _elements.size(); ++i) {
            const engine::UiSystem::Element& e = _elements[i];
            if (!e.graphic || !e.canvas || !e.canvas->IsScreenSpace()) continue;
            const SceneObject& owner = e.graphic->Owner();
            // emplace keeps the first index when an object has several graphics, so later lookups
            // find its earliest element.
            _firstElement.emplace(&owner, i);
            Rect rect = e.rect;
            if (e.clipped) rect = Intersect(rect, e.clip);
            const float opacity = e.graphic->DrawColor(e.alpha).a;
            if (const auto* text = dynamic_cast<const engine::Text*>(e.graphic)) {
                const engine::OverlayText* run = textRun < overlay.Texts().size() ? &overlay.Texts()[textRun] : nullptr;
                ++textRun;
                if (!text->text.empty() && opacity > 0.01f && rect.width > kSlack && rect.height > kSlack)
                    _items.push_back({i, &owner, rect, true, run});
                continue;
            }
            // Images go in however faint they are, since several weak ones can add up to a full
            // cover.
            if (dynamic_cast<const engine::Image*>(e.graphic) && opacity > 0.0f) _images.push_back(i);
            // Taken only at the object's first element, so a control with several graphics is
            // listed once. The test uses the element's alpha, not its draw colour, because a
            // control with a clear image may still have a visible label; Draws settles that below.
            if (_firstElement.at(&owner) == i && e.alpha > 0.01f && rect.width > kSlack && rect.height > kSlack &&
                IsControl(owner))
                _controls.push_back({i, &owner, rect, false});
        }
        _textRunsMatch = textRun == overlay.Texts().size();
        // A control that draws nothing at all (a secret corner) is a tap area, not a button on screen.
        for (const Shown& control : _controls)
            if (Draws(control)) _items.push_back(control);
        // The controls were appended after the texts. Faults needs drawing order, as it takes the
        // later item of a pair to be the one on top.
        std::sort(_items.begin(), _items.end(), [](const Shown& a, const Shown& b) { return a.element < b.element; });
        for (Shown& item : _items) item.panel = PanelOf(*item.object);
    }

    bool TextRunsMatch() const { return _textRunsMatch; }
    const std::vector<Shown>& Items() const { return _items; }
    const engine::UiSystem::Element& Element(size_t i) const { return _elements[i]; }

    // Combined opacity over `area` of the images drawn after element `after`
    // up to element `upTo`, leaving out the ancestors of `object`.
    float Cover(size_t after, size_t upTo, const Rect& area, const SceneObject& object) const {
        // Multiplies what each image lets through: opacities 0.6 and 0.7 leave 0.4 * 0.3 = 0.12
        // clear, a cover of 0.88, which is below kHidden.
        float clear = 1.0f;
        for (size_t i : _images) {
            // The range leaves out `after` and includes `upTo`, so callers pass an index less one
            // to leave out the upper element itself.
            if (i <= after || i > upTo) continue;
            const engine::UiSystem::Element& e = _elements[i];
            const SceneObject& owner = e.graphic->Owner();
            if (IsAncestor(owner, object) || &owner == &object) continue;
            Rect rect = e.rect;
            if (e.clipped) rect = Intersect(rect, e.clip);
            // An image counts only if it contains the whole area. Two images that each cover half
            // of it add nothing.
            if (!Contains(rect, area)) continue;
            // The clamp keeps each factor between 0 and 1, so an out-of-range alpha cannot push
            // the product out of that range.
            clear *= 1.0f - std::clamp(e.graphic->DrawColor(e.alpha).a, 0.0f, 1.0f);
        }
        return 1.0f - clear;
    }
    bool Hidden(const Shown& item) const {
        return Cover(item.element, _elements.size(), item.rect, *item.object) >= kHidden;
    }

private:
    // Whether the control or anything in it is drawn with some opacity.
    bool Draws(const Shown& control) const {
        // Begins at the control's own first element and goes to the end of the list, picking out
        // its descendants by the parent chain.
        for (size_t i = control.element; i < _elements.size(); ++i) {
            const engine::UiSystem::Element& e = _elements[i];
            const SceneObject& owner = e.graphic->Owner();
            if (&owner != control.object && !IsAncestor(*control.object, owner)) continue;
            const auto* text = dynamic_cast<const engine::Text*>(e.graphic);
            if ((!text || !text->text.empty()) && e.graphic->DrawColor(e.alpha).a > 0.01f) return true;
        }
        return false;
    }

    // The nearest image above the object (itself excluded) that is not a
    // control's: the panel it sits on.
    int PanelOf(const SceneObject& object) const {
        for (const engine::SceneTransform* t = object.Transform().Parent(); t; t = t->Parent()) {
            const SceneObject& o = t->Owner();
            auto found = _firstElement.find(&o);
            // An ancestor without a screen-space graphic cannot be a panel, but one further up
            // still can.
            if (found == _firstElement.end()) continue;
            if (!dynamic_cast<const engine::Image*>(_elements[found->second].graphic)) continue;
            if (IsControl(o)) return -1;  // inside a control: the control is the item
            // Tested after IsControl, so a fully clear control still ends the search, while a
            // clear plain image is passed over for the next ancestor.
            if (_elements[found->second].graphic->DrawColor(_elements[found->second].alpha).a <= 0.0f) continue;
            return int(found->second);
        }
        return -1;
    }

    // The layout's own list, not a copy; the indices kept below are valid only for this layout.
    const std::vector<engine::UiSystem::Element>& _elements;
    std::map<const SceneObject*, size_t> _firstElement;
    std::vector<Shown> _items;
    std::vector<Shown> _controls;
    std::vector<size_t> _images;
    bool _textRunsMatch = false;
};

// Whether the renderer's run fits its box when laid out as drawn.
std::string ClipFault(const engine::OverlayText& run, engine::FontLibrary& fonts, engine::TextLayout& layout) {
    // The checks run in order and the first that fails gives the message; an empty string means
    // the text fits.
    const engine::FontStack& stack = fonts.Stack(run.font);
    const engine::TextLayout::Arrangement a = layout.Arrange(stack, run.text, run.box.Size(), run.style);
    if (a.brokeInsideWord) return "breaks a word";
    for (const engine::TextLayout::Line& line : a.lines)
        if (line.width > run.box.width + kSlack)
            return "a line " + std::to_string(int(line.width)) + " px wide in " + std::to_string(int(run.box.width));
    // The height is measured at the pixel size the arrangement settled on, not the style's own, so
    // a text shrunk to fit is not faulted for its unshrunk size.
    engine::TextStyle drawn = run.style;
    drawn.fontSize = float(a.pixelSize);
    drawn.minFontSize = 0.0f;
    const float height = layout.Measure(stack, run.text, drawn, run.style.wrap ? run.box.width : 0.0f).y;
    if (height > run.box.height + kSlack)
        return std::to_string(a.lines.size()) + " lines " + std::to_string(int(height)) + " px high in " +
               std::to_string(int(run.box.height));
    return {};
}

}  // namespace

std::vector<std::string> Faults(const engine::UiSystem& ui, const engine::OverlayList& overlay,
                                engine::FontLibrary& fonts, engine::TextLayout& layout,
                                const engine::SceneObject* banner) {
    std::vector<std::string> faults;
    const Checker check(ui, overlay);
    // The check goes on after this fault, but runs are paired by position, so the clipped faults
    // that follow may quote the wrong text.
    if (!check.TextRunsMatch()) faults.push_back("the renderer's text runs do not match the layout's texts");

    // These point into the checker's items, which do not change after construction.
    std::vector<const Shown*> visible;
    for (const Shown& item : check.Items())
        if (!check.Hidden(item)) visible.push_back(&item);

    for (const Shown* item : visible) {
        if (!item->text || !item->run) continue;
        const std::string fault = ClipFault(*item->run, fonts, layout);
        if (!fault.empty()) faults.push_back("clipped: " + item->object->Path() + " \"" + item->run->text + "\": " + fault);
    }

    // Items are in drawing order, so j is drawn after i and its index is at least 1; j.element - 1
    // below cannot wrap.
    for (size_t a = 0; a < visible.size(); ++a)
        for (size_t b = a + 1; b < visible.size(); ++b) {
            const Shown& i = *visible[a];
            const Shown& j = *visible[b];
            if (!Crosses(i.rect, j.rect) || Related(*i.object, *j.object)) continue;
            // Cover is asked for the crossing alone, so an item only partly under a dialog passes
            // if the shared part is hidden.
            const Rect area = Intersect(i.rect, j.rect);
            // Hidden under what holds j (its dialog), not under j itself.
            if (check.Cover(i.element, j.element - 1, area, *i.object) >= kHidden) continue;
            faults.push_back("overlap: " + i.object->Path() + " " + Describe(i.rect) + " and " + j.object->Path() +
                             " " + Describe(j.rect));
        }

    // Panels: the distinct panels the shown items sit on.
    std::set<int> panels;
    // Hidden items count here too: a panel stays a panel even when its own items are covered.
    for (const Shown& item : check.Items())
        if (item.panel >= 0) panels.insert(item.panel);
    const SceneObject* shownBanner = banner && banner->ActiveInHierarchy() ? banner : nullptr;
    for (int p : panels) {
        const engine::UiSystem::Element& panel = check.Element(size_t(p));
        const SceneObject& panelObject = panel.graphic->Owner();
        if (&panelObject == shownBanner) continue;  // the banner's own rule below
        for (const Shown* item : visible) {
            // Items drawn after the panel lie on top of it and cannot show through.
            if (item->element >= size_t(p) || Related(panelObject, *item->object)) continue;
            if (!Crosses(item->rect, panel.rect)) continue;
            const Rect area = Intersect(item->rect, panel.rect);
            // Includes the panel itself and any images between it and the item, so a dim of 0.6
            // under a panel of 0.95 gives 0.98 and passes.
            const float cover = check.Cover(item->element, size_t(p), area, *item->object);
            if (cover >= kHidden) continue;
            char opacity[16];
            std::snprintf(opacity, sizeof opacity, "%.2f", cover);
            faults.push_back("reads through: " + item->object->Path() + " under " + panelObject.Path() +
                             " (covered at " + opacity + ")");
        }
    }

    // The banner strip's element (its first graphic), when it shows.
    const engine::UiSystem::Element* strip = nullptr;
    // Stays unused while strip is null, which is so without an active banner or when the banner
    // has no element.
    size_t stripElement = 0;
    for (size_t i = 0; shownBanner && i < ui.Elements().size(); ++i)
        if (&ui.Elements()[i].graphic->Owner() == shownBanner) {
            strip = &ui.Elements()[i];
            stripElement = i;
            break;
        }
    // Goes through all items, not just the visible ones, because an opaque banner that fully
    // covers a button makes it hidden, and that is the very fault to report.
    for (const Shown& item : check.Items()) {
        // An item at the strip's own index belongs to the banner and is related to it, so past
        // this line stripElement is at least 1 and the subtraction below cannot wrap.
        if (!strip || item.element > stripElement || Related(*shownBanner, *item.object)) continue;
        if (!Crosses(item.rect, strip->rect)) continue;
        // Hidden by something else before the banner (the HUD under the pause panel).
        if (check.Cover(item.element, stripElement - 1, Intersect(item.rect, strip->rect), *item.object) >= kHidden)
            continue;
        faults.push_back("under the banner: " + item.object->Path() + " " + Describe(item.rect));
    }
    return faults;
}

}  // namespace layoutcheck
