// Captions as shipped: every clip names its caption (or none) and every
// caption is translated; what the enemy hears or makes is captioned; an
// enemy footstep is captioned on the side it comes from, fades, and the box
// stays clear of the HUD's controls on every screen shape.
#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioListener.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/services/Services.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/enemy/Enemy.h"
#include "game/flow/Tutorial.h"
#include "game/ui/Captions.h"
#include "tests/content/LevelHost.h"

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;
using engine::Vec2;
using engine::Vec3;

Json ReadJson(const fs::path& path) {
    std::ifstream in(path);
    return Json::parse(in);
}

std::set<std::string> Clips() {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(contenttest::ContentDir() / "sounds"))
        if (e.path().extension() == ".wav" || e.path().extension() == ".ogg") out.insert(e.path().stem().string());
    return out;
}

// Every clip name among the string values of `v`, however deep.
void CollectClips(const Json& v, const std::set<std::string>& clips, std::set<std::string>& out) {
    if (v.is_string() && clips.count(v.get<std::string>())) out.insert(v.get<std::string>());
    if (v.is_array() || v.is_object())
        for (const Json& e : v) CollectClips(e, clips, out);
}

// The clips of every object that carries one of `types`, by type.
void ClipsOfObjects(const Json& objects, const std::set<std::string>& types, const std::set<std::string>& clips,
                    std::map<std::string, std::set<std::string>>& out) {
    for (const Json& o : objects) {
        if (o.contains("components"))
            for (const Json& c : o["components"])
                if (types.count(c["type"].get<std::string>()))
                    for (const Json& any : o["components"]) CollectClips(any, clips, out[c["type"].get<std::string>()]);
        if (o.contains("children")) ClipsOfObjects(o["children"], types, clips, out);
    }
}

}  // namespace

TEST(CaptionsContent, EveryClipNamesItsCaptionAndEveryCaptionIsTranslated) {
    const Json table = ReadJson(contenttest::ContentDir() / "sounds" / Captions::TableFile);
    const std::set<std::string> clips = Clips();
    for (const std::string& clip : clips) EXPECT_TRUE(table.contains(clip)) << clip << " names no caption (or null)";
    std::set<std::string> terms = {"caption/near", "caption/far", "caption/ahead", "caption/behind",
                                   "caption/left", "caption/right", "caption/separator", "caption/danger_rising"};
    for (const auto& [clip, term] : table.items()) {
        EXPECT_TRUE(clips.count(clip)) << clip << " is in the caption table but not among the sounds";
        ASSERT_TRUE(term.is_null() || term.is_string()) << clip;
        if (term.is_string()) terms.insert(term.get<std::string>());
    }
    for (const char* language : {"en", "ru", "ar"}) {
        const Json words = ReadJson(contenttest::ContentDir() / "localization" / (std::string(language) + ".json"));
        for (const std::string& term : terms)
            EXPECT_TRUE(words["terms"].contains(term)) << term << " is not translated into " << language;
    }
}

// What calls the enemy (a dropped or pushed thing, a broken one), what the
// enemy makes (footsteps, catch, blow) and the doors: each clip is captioned.
TEST(CaptionsContent, WhatTheEnemyHearsOrMakesIsCaptioned) {
    const std::map<std::string, std::string> captions =
        Captions::ReadTable((contenttest::ContentDir() / "sounds").string());
    const std::set<std::string> types = {"DropCaller", "PushCaller", "ItemBreaker", "BrokenDoor",
                                         "WallBreaker", "Enemy",      "Door"};
    std::map<std::string, std::set<std::string>> found;
    ClipsOfObjects(ReadJson(contenttest::ContentDir() / "scenes" / "level.json")["objects"], types, Clips(), found);
    for (const char* type : {"DropCaller", "PushCaller", "Enemy", "Door"})
        EXPECT_FALSE(found[type].empty()) << "no clip found on a " << type << ": the test would check nothing";
    EXPECT_GE(found["Enemy"].count("catch") + found["Enemy"].count("footstep_2"), 2u);
    for (const auto& [type, clips] : found)
        for (const std::string& clip : clips) EXPECT_TRUE(captions.count(clip)) << type << " plays '" << clip << "'";
}

namespace {

// The level with captions switched on (or off), past its opening fade.
class Level : public contenttest::LevelHost {
public:
    explicit Level(bool captions)
        : LevelHost("captions", "scenes/level.json", [captions](LevelHost& l) {
              l.host.Services().Prefs().SetInt(Tutorial::CompletedKey, 1);
              l.host.Services().Prefs().SetInt(Captions::CaptionsKey, captions ? 1 : 0);
          }) {
        EXPECT_TRUE(loaded);
        Frame(120);
        enemy = host.Runtime().FindObjectOfType<Enemy>();
        listener = engine::AudioSystem::Of(host.Runtime()).ActiveListener();
        // The enemy stands still where the test puts it, making no steps of its own.
        if (enemy) {
            enemy->SetEnabled(false);
            for (auto* animator : enemy->Owner().GetComponentsInChildren<engine::Animator>()) animator->SetEnabled(false);
            if (auto* agent = enemy->Owner().GetComponent<engine::NavMeshAgent>()) agent->SetEnabled(false);
        }
    }
    // The enemy stands `offset` from the listener, in the listener's own axes (x right, z ahead), and takes a step.
    void StepAt(const Vec3& offset) {
        const engine::SceneTransform& ear = listener->Transform();
        enemy->Transform().SetPosition(ear.Position() + ear.Right() * offset.x + ear.Forward() * offset.z);
        enemy->FootStepPlay();
        Frame(1);
    }
    std::string Line(int i) { return Object("hud_captions_line_" + std::to_string(i))->GetComponent<engine::Text>()->text; }
    float Alpha(int i) { return Object("hud_captions_line_" + std::to_string(i))->GetComponent<engine::Text>()->color.a; }

    Enemy* enemy = nullptr;
    engine::AudioListener* listener = nullptr;
};

}  // namespace

TEST(CaptionsContent, AnEnemyFootstepIsCaptionedOnItsSideAndFades) {
    Level level(true);
    ASSERT_TRUE(level.enemy && level.listener);
    struct Case {
        Vec3 offset;
        const char* caption;
    };
    const Case cases[] = {
        {{3, 0, 0.5f}, "\xE2\x86\x92 Footsteps, near, right"},
        {{-4, 0, 1}, "\xE2\x86\x90 Footsteps, near, left"},
        {{0.5f, 0, -9}, "\xE2\x86\x93 Footsteps, far, behind"},
        {{1, 0, 2}, "\xE2\x86\x91 Footsteps, near, ahead"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        level.StepAt(c.offset);
        // The same sound keeps one line: it follows the enemy instead of piling up.
        EXPECT_EQ(level.Line(0), c.caption);
        EXPECT_EQ(level.Line(1), "");
        EXPECT_FLOAT_EQ(level.Alpha(0), 1.0f);
    }
    // Beyond the emitter's reach nothing is heard, so nothing is captioned.
    level.Frame(300);
    EXPECT_EQ(level.Line(0), "");
    level.StepAt({0, 0, 60});
    EXPECT_EQ(level.Line(0), "");

    // Shown for 3 s, then fading, gone before 4 s.
    level.StepAt({2, 0, 0});
    level.Frame(170);
    EXPECT_FLOAT_EQ(level.Alpha(0), 1.0f);
    level.Frame(30);
    EXPECT_GT(level.Alpha(0), 0.0f);
    EXPECT_LT(level.Alpha(0), 1.0f);
    level.Frame(40);
    EXPECT_EQ(level.Line(0), "");
}

TEST(CaptionsContent, OffByDefaultSoNothingIsCaptioned) {
    Level level(false);
    ASSERT_TRUE(level.enemy && level.listener);
    level.StepAt({2, 0, 0});
    EXPECT_EQ(level.Line(0), "");
}

TEST(CaptionsContent, TheBoxNeverCoversTheHudsControls) {
    Level level(true);
    ASSERT_TRUE(level.enemy && level.listener);
    const char* controls[] = {"hud_joystick", "hud_interact_button", "hud_crouch_button", "hud_drop_button",
                              "hud_unhide_button", "hud_pause_button"};
    for (Vec2 screen : {Vec2(1280, 720), Vec2(2340, 1080), Vec2(1024, 768), Vec2(800, 600), Vec2(800, 480)}) {
        SCOPED_TRACE(std::to_string(int(screen.x)) + "x" + std::to_string(int(screen.y)));
        level.host.Ui().SetScreenSize(screen);
        // Every control shown, as a hidden player holding an item would have them.
        for (const char* id : controls) level.Object(id)->GetComponent<engine::Image>()->SetEnabled(true);
        level.StepAt({2, 0, 0});
        const engine::Rect box = level.Object("hud_captions")->GetComponent<engine::RectTransform>()->WorldRect();
        EXPECT_GT(box.width, 0.15f * screen.x);  // still room for a caption
        for (const char* id : controls) {
            const engine::Rect r = level.Object(id)->GetComponent<engine::RectTransform>()->WorldRect();
            const bool overlap = box.x < r.XMax() && r.x < box.XMax() && box.y < r.YMax() && r.y < box.YMax();
            EXPECT_FALSE(overlap) << id;
        }
    }
}
