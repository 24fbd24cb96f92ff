// The UI's components as scenes see them: registered names, fields read from
// scene JSON (enums by member name, rectangles, references), callable methods.
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "engine/scene/FieldCodec.h"
#include "engine/scene/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTypes.h"

namespace engine {
namespace {

// Reads `fields` into `component` the way the scene loader does.
void ReadFields(const TypeRegistry& types, Component& component, const Json& fields,
                std::function<SceneObject*(const std::string&)> resolve = nullptr) {
    // Without a resolver every reference resolves to null, which is enough for fields that hold
    // plain values.
    FieldReadContext context(types, resolve ? resolve : [](const std::string&) -> SceneObject* { return nullptr; });
    const TypeInfo* info = types.TypeOf(component);
    // A fatal check leaves only this function, not the calling test, which goes on with whatever
    // was read so far.
    ASSERT_NE(info, nullptr);
    for (auto it = fields.begin(); it != fields.end(); ++it) {
        // Looks the field up by its JSON key, so a name that is not registered fails the test
        // instead of being skipped.
        const FieldInfo* field = info->FindField(it.key());
        ASSERT_NE(field, nullptr) << it.key();
        field->read(component, it.value(), context);
    }
    FieldLocation where;
    std::string reason;
    // Runs after all fields have been read, to finish the work that reading them put off.
    ASSERT_TRUE(context.RunDeferred(where, reason)) << reason;
}

TEST(UiTypes, ScenesCanCreateAndConfigureEveryComponent) {
    TypeRegistry types;
    RegisterUiTypes(types);
    for (const char* name : {"Canvas", "RectTransform", "CanvasGroup", "RectMask", "Image", "RawImage", "Text", "Button", "Toggle",
                             "Slider", "Joystick"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(types.Create(name), nullptr);
    }

    // Needs no scene object: the fields are read straight into a component on the stack.
    Image image;
    ReadFields(types, image,
               Json::parse(R"({"sprite": "bar", "type": "Filled", "fillOrigin": "Right", "fillAmount": 0.5,
                               "color": "#ff000080", "raycastTarget": false})"));
    EXPECT_EQ(image.type, Image::Type::Filled);
    EXPECT_EQ(image.fillOrigin, Image::FillOrigin::Right);
    EXPECT_FALSE(image.raycastTarget);
    // The last two hex digits of the colour are the alpha: 80 is 128 of 255.
    EXPECT_FLOAT_EQ(image.color.a, 128.0f / 255.0f);

    RawImage raw;
    ReadFields(types, raw, Json::parse(R"({"texture": "stripes", "uvRect": [0.5, 0, 4, 1]})"));
    EXPECT_EQ(raw.uvRect, (Rect{0.5f, 0, 4, 1}));

    Text text;
    ReadFields(types, text, Json::parse(R"({"text": "hi", "alignment": "MiddleCenter", "rightToLeft": true})"));
    EXPECT_EQ(text.alignment, TextAlignment::MiddleCenter);
    // Calls the method by its registered name, with the argument passed as a value, as a scene
    // event would.
    EXPECT_TRUE(types.Invoke(text, "SetText", std::string("bye")));
    EXPECT_EQ(text.text, "bye");
}

TEST(UiTypes, ReferencesAndSceneEventsResolve) {
    TypeRegistry types;
    RegisterUiTypes(types);
    uitest::UiFixture ui;
    SceneObject* o = ui.MakeImage(&ui.MakeCanvas("Canvas")->Owner(), "Slider", {0, 0, 100, 10});
    SceneObject* fillObject = ui.MakeBox(o, "Fill", {0, 0, 100, 10});
    SceneObject* label = ui.MakeImage(o, "Label", {0, 0, 10, 10});
    Text* shown = label->AddComponent<Text>();
    Slider* slider = o->AddComponent<Slider>();
    // Maps the ids used in the JSON, which differ from the object names: "fill" stands for the
    // object named Fill. Other ids give null.
    const auto resolve = [&](const std::string& id) -> SceneObject* {
        return id == "fill" ? fillObject : id == "label" ? label : nullptr;
    };
    ReadFields(types, *slider,
               Json::parse(R"({"minValue": 0, "maxValue": 3, "wholeNumbers": true, "direction": "BottomToTop",
                               "fillRect": {"ref": "fill"}, "targetGraphic": {"ref": "label"},
                               "onValueChanged": [{"target": "label", "component": "Text", "method": "SetText",
                                                   "arg": "moved"}]})"),
               resolve);
    EXPECT_EQ(slider->direction, Slider::Direction::BottomToTop);
    EXPECT_EQ(slider->fillRect.Get(), fillObject->GetComponent<RectTransform>());
    // Label carries an Image and a Text, and the reference names just the object; the Image is the
    // graphic expected.
    EXPECT_EQ(slider->targetGraphic.Get(), static_cast<Graphic*>(label->GetComponent<Image>()));
    // Counts the calls read from the scene. Checked first, since the text below can only change
    // through that call.
    ASSERT_EQ(slider->onValueChanged.PersistentCallCount(), 1u);
    // 2 lies within 0 to 3 and differs from the starting value, so the listeners are told and
    // SetText runs with the stored argument.
    slider->SetValue(2.0f);
    EXPECT_EQ(shown->text, "moved");
    EXPECT_TRUE(types.Invoke(*slider, "SetValueWithoutNotify", 1.0f));
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
}

}  // namespace
}  // namespace engine
