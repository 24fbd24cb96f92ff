// RegisterUiTypes: registers every UI component and enum with the scene's
// type registry, under the names scenes use ("Canvas", "RectTransform",
// "CanvasGroup", "RectMask", "Image", "RawImage", "Text", "Button", "Toggle", "Slider",
// "Joystick"; enums by member name, e.g. "Filled", "MiddleCenter").
// The application calls it once at start-up, before loading scenes.
#pragma once

namespace engine {

class TypeRegistry;

void RegisterUiTypes(TypeRegistry& types);

}  // namespace engine
