// LayoutCheck: what a player would call a broken screen, read from one
// frame's UI layout (UiSystem::Elements, in drawing order) and the text runs
// the renderer draws for it (Renderer::BuildOverlay).
//
// What is looked at:
//  - items: the shown controls (an element whose object has a Button,
//    Toggle, Slider, Joystick, UI_Button or FixedButton) and the shown texts
//    (non-empty, not fully transparent); anything of zero size is not shown;
//  - hidden: an item is hidden where images drawn after it that are not its
//    ancestors cover it with a combined opacity of at least kHidden (a panel
//    over the menu, the house ad over everything);
//  - panels: an image that holds items of its own (an item's nearest image
//    ancestor that is not a control): a dialog, the pause panel, an end
//    panel, the house ad, the banner. A plain shade or dim around a dialog
//    holds nothing and is no panel.
// The faults:
//  - clipped: a text, not hidden, whose lines laid out by the real
//    TextLayout (best fit and wrapping as drawn) are wider or taller than its
//    rectangle, or that breaks a word;
//  - overlap: two items whose rectangles cross (by more than a pixel each
//    way), where the later one is not hidden over the crossing, and neither
//    is the other's ancestor (a label inside its own button is no overlap);
//  - reads through: an item under a panel it does not belong to, not hidden
//    by it (a panel opaque enough lets nothing behind it show between its
//    rows);
//  - under the banner: an item drawn before the banner, not hidden by
//    something else first, that crosses the banner's strip.
#pragma once

#include <string>
#include <vector>

namespace engine {
class FontLibrary;
class OverlayList;
class SceneObject;
class TextLayout;
class UiSystem;
}  // namespace engine

namespace layoutcheck {

// Combined opacity above which what lies under is no longer seen.
inline constexpr float kHidden = 0.97f;

// One line per fault, naming the objects by path. `banner` is the banner
// strip's object (null or inactive: no banner check).
std::vector<std::string> Faults(const engine::UiSystem& ui, const engine::OverlayList& overlay,
                                engine::FontLibrary& fonts, engine::TextLayout& layout,
                                const engine::SceneObject* banner);

}  // namespace layoutcheck
