// Audio components and sound clip fields read from scene files.
#include <gtest/gtest.h>

#include "AudioTestClips.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/SoundClipField.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/TypeBuilder.h"

namespace engine {
namespace {

// A game-side component with the kinds of clip fields the game declares.
class Noisy : public Component {
public:
    // These names are the keys used under "fields" in the scene text, and they also appear in load
    // errors. A single clip and a list are both registered, as they are filled in differently.
    static void Reflect(TypeBuilder<Noisy>& t) {
        t.Field("_openSound", &Noisy::_openSound);
        t.Field("_breakClips", &Noisy::_breakClips);
    }
    SoundClipPtr _openSound;
    std::vector<SoundClipPtr> _breakClips;
};

class AudioSceneFieldsTest : public ::testing::Test {
protected:
    AudioSceneFieldsTest() {
        // No backend is passed; the second argument is the folder of real sounds in which names
        // such as "danger_loop" are found.
        audio = runtime.AddModule<AudioSystem>(nullptr, std::string(SHUTIN_TEST_CONTENT_DIR) + "/sounds");
        // A type has to be registered under its scene name before Load can create it.
        types.Register<AudioSource>("AudioSource");
        types.Register<AudioListener>("AudioListener");
        types.Register<Noisy>("Noisy");
    }
    // Loads the text into the active scene. The path serves as a label for the text, and failures
    // come back in the result, so the tests check ok and error themselves.
    SceneLoadResult Load(const std::string& text) {
        SceneLoader loader(runtime, types, nullptr);
        return loader.Load(text, "scenes/audio.json", runtime.ActiveScene());
    }

    Runtime runtime;
    AudioSystem* audio = nullptr;
    TypeRegistry types;
};

TEST_F(AudioSceneFieldsTest, SourceFieldsLoadAndPlayOnAwake) {
    SceneLoadResult r = Load(R"({"objects": [
      {"id": "cam", "name": "Camera", "components": [{"type": "AudioListener"}]},
      {"id": "amb", "name": "Danger", "components": [{"type": "AudioSource", "fields": {
         "clip": "danger_loop", "volume": 0.25, "pitch": 1.5, "loop": true, "playOnAwake": true,
         "spatialBlend": 1, "minDistance": 2, "maxDistance": 30, "outputAudioMixerGroup": "Music", "mute": false}}]},
      {"id": "big", "name": "TooLoud", "components": [{"type": "AudioSource", "fields": {"volume": 4, "playOnAwake": false}}]}
    ]})");
    ASSERT_TRUE(r.ok) << r.error;
    // The result maps the "id" from the scene text to the created object; the display name
    // "Danger" plays no part in this lookup.
    AudioSource* s = r.ids.at("amb")->GetComponent<AudioSource>();
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->Clip(), nullptr);
    EXPECT_EQ(s->Clip()->Name(), "danger_loop");
    // A length shows that the name led to real sound data and not to an empty clip.
    EXPECT_GT(s->Clip()->Length(), 1.0);
    EXPECT_EQ(s->Volume(), 0.25f);
    EXPECT_EQ(s->Pitch(), 1.5f);
    EXPECT_TRUE(s->Loop());
    EXPECT_EQ(s->SpatialBlend(), 1.0f);
    EXPECT_EQ(s->MinDistance(), 2.0f);
    EXPECT_EQ(s->MaxDistance(), 30.0f);
    EXPECT_EQ(s->OutputGroup(), "Music");
    EXPECT_EQ(r.ids.at("big")->GetComponent<AudioSource>()->Volume(), 1.0f) << "clamped on waking";
    // Play on awake takes effect as the runtime steps, so one frame is needed before the source
    // plays.
    runtime.Frame(1.0f / 60.0f);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NE(audio->ActiveListener(), nullptr);

    ASSERT_TRUE(types.Invoke(*s, "Stop"));
    EXPECT_FALSE(s->IsPlaying());
    // The clip is written out as its name, the same form the scene text uses, even though the
    // source holds a loaded clip.
    EXPECT_EQ(types.DumpState(*s)["fields"]["clip"], "danger_loop");
}

TEST_F(AudioSceneFieldsTest, ClipFieldsResolveByNameAndMissingOnesAreLoggedNotFatal) {
    // Started before the load, because the missing sound is reported while the fields are being
    // read.
    LogCapture log;
    SceneLoadResult r = Load(R"({"objects": [
      {"id": "door", "name": "Door", "components": [{"type": "Noisy", "fields": {
         "_openSound": "door_open", "_breakClips": ["break", "no_such_sound", null]}}]},
      {"id": "quiet", "name": "Quiet", "components": [{"type": "Noisy", "fields": {"_openSound": ""}}]}
    ]})");
    ASSERT_TRUE(r.ok) << r.error;
    Noisy* door = r.ids.at("door")->GetComponent<Noisy>();
    ASSERT_NE(door->_openSound, nullptr);
    EXPECT_EQ(door->_openSound->Name(), "door_open");
    // Entries that give no clip stay in the list as null, so the positions match the scene text
    // and code using the list has to check for null.
    ASSERT_EQ(door->_breakClips.size(), 3u);
    EXPECT_NE(door->_breakClips[0], nullptr);
    EXPECT_EQ(door->_breakClips[1], nullptr);
    EXPECT_EQ(door->_breakClips[2], nullptr);
    EXPECT_EQ(r.ids.at("quiet")->GetComponent<Noisy>()->_openSound, nullptr);

    const auto lines = log.Lines();
    int errors = 0;
    // The comparison adds 1 for each error line, so messages of other levels are not counted.
    for (const LogLine& l : lines) errors += l.level == LogLevel::Error;
    // Just the unknown name is an error. The null entry and the empty string are accepted ways of
    // saying "no sound" and stay silent.
    EXPECT_EQ(errors, 1);
    EXPECT_TRUE(log.ContainsError("no_such_sound"));
    EXPECT_TRUE(log.ContainsError("Door Noisy._breakClips")) << "names who asked for it";
}

TEST_F(AudioSceneFieldsTest, AClipFieldThatIsNotANameFailsTheLoad) {
    // A number is the wrong kind of value and fails the whole load, unlike an unknown name, which
    // is logged and leaves the field null.
    SceneLoadResult r = Load(R"({"objects": [
      {"id": "door", "name": "Door", "components": [{"type": "Noisy", "fields": {"_openSound": 12}}]}]})");
    EXPECT_FALSE(r.ok);
    // The message has to name the field and the expected kind of value, so that whoever edits the
    // scene can find the mistake.
    EXPECT_NE(r.error.find("_openSound"), std::string::npos) << r.error;
    EXPECT_NE(r.error.find("sound clip name"), std::string::npos) << r.error;
}

}  // namespace
}  // namespace engine
