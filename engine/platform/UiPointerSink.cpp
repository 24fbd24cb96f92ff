/*
 * Passes each pointer call to the UiSystem method of the same name with its arguments unchanged;
 * it keeps no pointer state, and the UiSystem must outlive it.
 */
#include "engine/platform/UiPointerSink.h"

#include "engine/ui/UiSystem.h"

namespace engine {

void UiPointerSink::PointerDown(int pointerId, PointerButton button, const Vec2& position) {
    _ui.PointerDown(pointerId, button, position);
}
void UiPointerSink::PointerMove(int pointerId, const Vec2& position) { _ui.PointerMove(pointerId, position); }
void UiPointerSink::PointerUp(int pointerId, PointerButton button, const Vec2& position) {
    _ui.PointerUp(pointerId, button, position);
}
void UiPointerSink::PointerCancel(int pointerId) { _ui.PointerCancel(pointerId); }

}  // namespace engine
