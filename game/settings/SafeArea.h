// SafeArea: fits a UI rectangle into the part of the screen that no notch or
// rounded corner covers, on creation. Only the height is compared: a safe
// area that is narrower than the screen but of full height leaves the
// rectangle as designed.
#pragma once

#include "engine/core/Component.h"
#include "engine/ui/Rect.h"

namespace engine {
class RectTransform;
class Screen;
template <typename T> class TypeBuilder;
}  // namespace engine

class SafeArea : public engine::Component {
public:
    const char* TypeName() const override { return "SafeArea"; }
    static void Reflect(engine::TypeBuilder<SafeArea>& t);

    // Fits the rectangle into `screen`'s safe area (the height rule above).
    void Fit(const engine::Screen& screen);

protected:
    void Awake() override;

private:
    engine::RectTransform* _rectTransform = nullptr;  // on this object
    // Screen pixels, origin bottom-left.
    engine::Rect _safeArea;
};
