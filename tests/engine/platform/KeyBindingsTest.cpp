// The rebindable table of DesktopControls: binding with swaps and fixed keys,
// and its copy in the preferences.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/DesktopControls.h"
#include "engine/services/PreferenceStore.h"
#include "tests/engine/services/ServicesTestSupport.h"

namespace engine {
namespace {

using A = DesktopControls::Action;
using R = DesktopControls::BindResult;

// The table is the process's: every test leaves the defaults behind.
struct DefaultsAfter {
    // The reset runs on construction as well, so a test starts from the defaults even when earlier
    // code in the process left other bindings in the table.
    DefaultsAfter() { DesktopControls::ResetKeyBindings(); }
    ~DefaultsAfter() { DesktopControls::ResetKeyBindings(); }
};

const DesktopControls::KeyBinding& Of(A a) { return DesktopControls::BindingOf(a); }

// No key may do two things, and every action keeps a first key.
void ExpectConsistent() {
    // Both lists grow across the whole table, so a clash shows between any two actions and not
    // just within one.
    std::vector<Key> keys;
    std::vector<PadButton> pads;
    for (const DesktopControls::KeyBinding& b : DesktopControls::KeyBindings()) {
        EXPECT_NE(b.key, Key::Unknown) << DesktopControls::ActionName(b.action);
        // First and second keys go into the same list, so a key that is first for one action and
        // second for another also counts as a duplicate.
        for (Key k : {b.key, b.alternate}) {
            // Unknown marks an empty second slot, which several actions may have at once. An empty
            // first slot has already failed the check above.
            if (k == Key::Unknown) continue;
            EXPECT_EQ(std::count(keys.begin(), keys.end(), k), 0) << KeyName(k) << " twice";
            keys.push_back(k);
        }
        // PadButton::Count stands for no button. Several actions can have none, so it must not
        // count as a duplicate.
        if (b.pad == PadButton::Count) continue;
        EXPECT_EQ(std::count(pads.begin(), pads.end(), b.pad), 0) << PadButtonName(b.pad) << " twice";
        pads.push_back(b.pad);
    }
}

TEST(KeyBindings, ANewKeyIsBoundATakenOneSwappedAFixedOneRefused) {
    struct Case {
        const char* name;
        A action;
        Key key;
        R result;
        A other;        // whose slot must hold `otherKey` afterwards
        bool alternate;  // that slot is the other's second key
        Key otherKey;
    };
    // In a swap, the last column is the key the bound action gave up: Interact takes Left out of
    // MoveLeft's second slot, and that slot then holds E. In a refusal it is the default that must
    // still be there. In the free key row the empty second slot shows that the old E is released,
    // not moved aside.
    const Case cases[] = {
        {"a free key", A::Interact, Key::F, R::Bound, A::Interact, true, Key::Unknown},
        {"its own key", A::Interact, Key::E, R::Unchanged, A::Interact, false, Key::E},
        {"another's first key", A::Crouch, Key::E, R::Swapped, A::Interact, false, Key::C},
        {"another's second key", A::Interact, Key::Left, R::Swapped, A::MoveLeft, true, Key::E},
        {"its own second key", A::MoveForward, Key::Up, R::Swapped, A::MoveForward, true, Key::W},
        {"Escape", A::Interact, Key::Escape, R::Refused, A::Interact, false, Key::E},
        {"F11", A::Drop, Key::F11, R::Refused, A::Drop, false, Key::G},
        {"F12", A::Drop, Key::F12, R::Refused, A::Drop, false, Key::G},
        {"an Alt key", A::Pause, Key::LeftAlt, R::Refused, A::Pause, false, Key::P},
        {"no key", A::Pause, Key::Unknown, R::Refused, A::Pause, false, Key::P},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Constructed anew in each pass, so every row starts from the defaults. Without it, one
        // row's swap would be the next row's starting point.
        DefaultsAfter reset;
        EXPECT_EQ(DesktopControls::BindKey(c.action, c.key), c.result);
        // After a refusal the action must not hold the requested key. The check below covers that,
        // since those rows name the action's own first slot and its old key.
        if (c.result != R::Refused) {
            EXPECT_EQ(Of(c.action).key, c.key);
        }
        EXPECT_EQ(c.alternate ? Of(c.other).alternate : Of(c.other).key, c.otherKey);
        ExpectConsistent();
    }
}

TEST(KeyBindings, APadButtonSwapsToo) {
    DefaultsAfter reset;
    // Crouch starts with X and Interact with A, so the swap leaves Interact holding X.
    EXPECT_EQ(DesktopControls::BindPad(A::Crouch, PadButton::A), R::Swapped);
    EXPECT_EQ(Of(A::Crouch).pad, PadButton::A);
    EXPECT_EQ(Of(A::Interact).pad, PadButton::X);
    // A swap hands over whatever the taker had, even nothing: MoveForward has no button, so Crouch
    // loses A and ends with none. Pad slots may be empty, unlike first keys.
    EXPECT_EQ(DesktopControls::BindPad(A::MoveForward, PadButton::A), R::Swapped);
    EXPECT_EQ(Of(A::Crouch).pad, PadButton::Count) << "walking had no button to give";
    EXPECT_EQ(DesktopControls::BindPad(A::Drop, PadButton::RightShoulder), R::Bound);
    // Count cannot be bound, so BindPad is no way to clear a button.
    EXPECT_EQ(DesktopControls::BindPad(A::Drop, PadButton::Count), R::Refused);
    ExpectConsistent();
}

TEST(KeyBindings, TheTableSurvivesARestart) {
    test::TempDir dir;
    DefaultsAfter reset;
    DesktopControls::BindKey(A::Interact, Key::F);
    DesktopControls::BindKey(A::Crouch, Key::F);      // Interact takes C
    DesktopControls::BindKey(A::Drop, Key::Right);    // walking right keeps G as its second key
    DesktopControls::BindPad(A::MoveForward, PadButton::DpadUp);
    DesktopControls::BindPad(A::Unhide, PadButton::A);  // Interact takes B
    // A copy, because the table itself is reset before the comparison.
    const auto before = DesktopControls::KeyBindings();
    {
        // This store lives only inside the block, so the one created below has to get the bindings
        // from the directory.
        PreferenceStore prefs(dir.Path());
        DesktopControls::SaveBindings(prefs);
    }
    // Without this reset the comparison would pass even if LoadBindings did nothing.
    DesktopControls::ResetKeyBindings();
    LogCapture log;
    PreferenceStore prefs(dir.Path());
    DesktopControls::LoadBindings(prefs);
    for (size_t i = 0; i < before.size(); ++i) {
        SCOPED_TRACE(DesktopControls::ActionName(before[i].action));
        EXPECT_EQ(DesktopControls::KeyBindings()[i].key, before[i].key);
        EXPECT_EQ(DesktopControls::KeyBindings()[i].alternate, before[i].alternate);
        EXPECT_EQ(DesktopControls::KeyBindings()[i].pad, before[i].pad);
    }
    // The streamed message is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.Lines().empty()) << log.Lines().front().text;

    // Interact holds C at this point. Getting E back shows that loading puts defaults where the
    // store has no entry, rather than keeping what is in memory.
    DesktopControls::ForgetBindings(prefs);
    DesktopControls::LoadBindings(prefs);
    EXPECT_EQ(Of(A::Interact).key, Key::E) << "forgotten: the defaults";
}

// A hand-edited file: each bad entry is one error naming the file and the
// entry, and is dropped; every good entry is applied.
TEST(KeyBindings, BadEntriesAreReportedDroppedAndTheGoodOnesKept) {
    test::TempDir dir;
    DefaultsAfter reset;
    {
        // The unnamed stream is destroyed at the end of the statement, which closes the file
        // before the store opens it.
        std::ofstream(dir.Path() / "prefs.json") << R"({"format": 1, "entries": {
            "Bind.Interact.Key": {"string": "Banana"},
            "Bind.Crouch.Key": {"string": "F11"},
            "Bind.Drop.Key": {"int": 5},
            "Bind.Unhide.Key": {"string": "H"},
            "Bind.Pause.Key": {"string": "H"},
            "Bind.Pause.Key2": {"string": "None"},
            "Bind.MoveBack.Key": {"string": "None"},
            "Bind.Drop.Pad": {"string": "Z"},
            "Bind.MoveForward.Pad": {"string": "DpadUp"},
            "Bind.MoveLeft.Pad": {"string": "DpadUp"}
        }})";
    }
    LogCapture log;
    PreferenceStore prefs(dir.Path());
    DesktopControls::LoadBindings(prefs);
    EXPECT_EQ(Of(A::Unhide).key, Key::H);
    // "None" is a valid value for a second key and empties the slot. For a first key, as in
    // Bind.MoveBack.Key, it is an error.
    EXPECT_EQ(Of(A::Pause).alternate, Key::Unknown);
    EXPECT_EQ(Of(A::MoveForward).pad, PadButton::DpadUp);
    struct Bad {
        const char* field;
        const char* why;
    };
    // Of two entries claiming one key or button, one survives: Unhide keeps H and Pause's entry is
    // dropped, MoveForward keeps DpadUp and MoveLeft's is dropped.
    const Bad bad[] = {
        {"Bind.Interact.Key", "\"Banana\" is no key"},
        {"Bind.Crouch.Key", "F11 keeps its own role"},
        {"Bind.Drop.Key", "the value is not a string"},
        {"Bind.Pause.Key", "H is bound twice"},
        {"Bind.MoveBack.Key", "\"None\" is no key"},
        {"Bind.Drop.Pad", "\"Z\" is no pad button"},
        {"Bind.MoveLeft.Pad", "DpadUp is bound twice"},
    };
    const std::string file = prefs.FilePath().string();
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.field);
        EXPECT_TRUE(log.ContainsError(file + ": " + b.field + ": " + b.why));
        EXPECT_FALSE(prefs.HasKey(b.field)) << "dropped, so it is said once";
    }
    // A dropped entry leaves its slot at the default. Slots are judged one by one: Pause keeps P
    // as its first key although its Key2 entry was applied.
    EXPECT_EQ(Of(A::Interact).key, Key::E);
    EXPECT_EQ(Of(A::Crouch).key, Key::C);
    EXPECT_EQ(Of(A::Drop).key, Key::G);
    EXPECT_EQ(Of(A::Pause).key, Key::P);
    EXPECT_EQ(Of(A::MoveBack).key, Key::S);
    EXPECT_EQ(Of(A::Drop).pad, PadButton::Y);
    EXPECT_EQ(Of(A::MoveLeft).pad, PadButton::Count);
    ExpectConsistent();
}

TEST(KeyBindings, NamesReadBackAsTheirKeys) {
    // The walk relies on Unknown coming directly before the first real key and Count directly
    // after the last, with no gaps between.
    for (int k = int(Key::Unknown) + 1; k < int(Key::Count); ++k) {
        const std::string name = KeyName(static_cast<Key>(k));
        EXPECT_FALSE(name.empty()) << k;
        EXPECT_EQ(KeyFromName(name), static_cast<Key>(k)) << name;
    }
    for (int b = 0; b < int(PadButton::Count); ++b)
        EXPECT_EQ(PadButtonFromName(PadButtonName(static_cast<PadButton>(b))), static_cast<PadButton>(b));
    // A name that matches no key reads back as Unknown, which is why the loop above starts after
    // it.
    EXPECT_EQ(KeyFromName("e"), Key::Unknown) << "names are exact";
    // Labels are display text and need not equal the names that KeyFromName reads.
    EXPECT_EQ(DesktopControls::Label(Key::LeftShift), "Left Shift");
    EXPECT_EQ(DesktopControls::Label(Key::Num7), "7");
    EXPECT_EQ(DesktopControls::Label(PadButton::DpadUp), "D-pad Up");
    EXPECT_EQ(DesktopControls::Label(PadButton::Count), "-");
}

}  // namespace
}  // namespace engine
