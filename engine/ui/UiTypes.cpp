/*
 * Tells the type registry the names of the UI components and of their enum values, in one call
 * that keeps no state of its own.
 */
#include "engine/ui/UiTypes.h"

#include "engine/scene/TypeBuilder.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

void RegisterUiTypes(TypeRegistry& types) {
    // Each enum member is paired with its name and number by hand, so a member added, removed or
    // reordered in a header must be changed here as well.
    types.Enum<Canvas::RenderMode>({{"ScreenSpaceOverlay", 0}, {"WorldSpace", 1}});
    types.Enum<Canvas::ScaleMode>({{"ConstantPixelSize", 0}, {"ScaleWithScreenSize", 1}});
    types.Enum<Image::Type>({{"Simple", 0}, {"Filled", 1}});
    types.Enum<Image::FillMethod>({{"Horizontal", 0}, {"Vertical", 1}});
    types.Enum<Image::FillOrigin>({{"Left", 0}, {"Right", 1}, {"Bottom", 2}, {"Top", 3}});
    // These numbers match the declaration order of TextAlignment, which Text::DisplayAlignment
    // also relies on when it splits a value into row and column.
    types.Enum<TextAlignment>({{"UpperLeft", 0}, {"UpperCenter", 1}, {"UpperRight", 2},
                               {"MiddleLeft", 3}, {"MiddleCenter", 4}, {"MiddleRight", 5},
                               {"LowerLeft", 6}, {"LowerCenter", 7}, {"LowerRight", 8}});
    types.Enum<Selectable::Transition>({{"None", 0}, {"ColorTint", 1}});
    types.Enum<Slider::Direction>({{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}});
    types.Enum<Joystick::AxisOptions>({{"Both", 0}, {"Horizontal", 1}, {"Vertical", 2}});

    // Only the concrete components are listed. Shared bases such as Graphic and Selectable are
    // named by the Reflect functions of the types built on them, as in Text and Toggle.
    types.Register<Canvas>("Canvas");
    types.Register<RectTransform>("RectTransform");
    types.Register<CanvasGroup>("CanvasGroup");
    types.Register<Image>("Image");
    types.Register<RawImage>("RawImage");
    types.Register<RectMask>("RectMask");
    types.Register<Text>("Text");
    types.Register<Button>("Button");
    types.Register<Toggle>("Toggle");
    types.Register<Slider>("Slider");
    types.Register<Joystick>("Joystick");
}

}  // namespace engine
