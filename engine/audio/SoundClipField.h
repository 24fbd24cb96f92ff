// Sound clips as designer-set fields: scene files name a clip by its file
// name under content/sounds ("_openSound": "door_open"), and the field holds
// the loaded clip. Include this header in the source that reflects a
// component with SoundClipPtr fields (single clips or arrays of them).
//
//   null or ""       no clip (optional sounds are skipped by the game)
//   "door_open"      SoundLibrary::Shared().Get("door_open")
// A clip that cannot be loaded is logged once (naming the clip, the path and
// the object and field that asked for it) and the field stays null: the scene
// still loads. Anything other than a string or null is a field error.
#pragma once

#include "engine/audio/SoundClip.h"
#include "engine/audio/SoundLibrary.h"
#include "engine/scene/FieldCodec.h"

namespace engine {

template <> struct FieldCodec<SoundClipPtr> {
    static void Read(SoundClipPtr& out, const Json& j, FieldReadContext& context) {
        out = nullptr;
        if (j.is_null()) return;
        if (!j.is_string()) detail::ThrowExpected("a sound clip name or null", j);
        const std::string name = j.get<std::string>();
        if (name.empty()) return;
        const FieldLocation& at = context.location;
        out = SoundLibrary::Shared().Get(name, at.object + " " + at.component + "." + at.field);
    }
    static Json Write(const SoundClipPtr& clip, FieldWriteContext&) {
        return clip ? Json(clip->Name()) : Json(nullptr);
    }
};

}  // namespace engine
