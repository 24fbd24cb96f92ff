/*
 * Feeds argument lists, without a program name, to ParseOptions and checks either the options it
 * fills in or the error text it returns, an empty error meaning success.
 */
#include <gtest/gtest.h>

#include "app/Options.h"

using app::ParseOptions;

TEST(Options, AcceptedForms) {
    auto r = ParseOptions({"--fullscreen", "--resolution", "1920x1080", "--seed", "42", "--data-dir", "/tmp/x",
                           "--language", "ar", "--screenshot", "a.png", "--analytics-log"});
    // Fatal, so that a refused list shows its error alone instead of a string of wrong option
    // values.
    ASSERT_EQ(r.error, "");
    EXPECT_TRUE(r.options.fullscreen);
    EXPECT_EQ(r.options.width, 1920);
    EXPECT_EQ(r.options.height, 1080);
    EXPECT_TRUE(r.options.resolutionGiven) << "a given size wins over the kept one";
    EXPECT_EQ(r.options.seed, 42u);
    EXPECT_EQ(r.options.dataDir, "/tmp/x");
    EXPECT_EQ(r.options.language, "ar");
    EXPECT_TRUE(r.options.analyticsLog);
    EXPECT_EQ(r.options.frames, 30) << "a screenshot without --frames waits 30 frames";
}

TEST(Options, RejectedFormsNameTheArgument) {
    struct Case {
        std::vector<std::string> args;
        // Only a part of the message, so the wording around it can change freely.
        const char* fragment;
    };
    // Each list is meant to break one rule: "walk" comes with --headless so that only its value is
    // wrong, while "car" comes without it. After --seed, "-3" is taken as a value and fails as a
    // number; after --data-dir, "--headless" counts as the value missing.
    const Case cases[] = {
        {{"--bogus"}, "unknown option '--bogus'"},
        {{"--fullscreen", "--windowed"}, "cannot both be given"},
        {{"--seed"}, "--seed needs a value"},
        {{"--seed", "-3"}, "--seed expects"},
        {{"--seed", "12abc"}, "--seed expects"},
        {{"--resolution", "1280"}, "--resolution expects"},
        {{"--resolution", "10x10"}, "--resolution expects"},
        {{"--frames", "0"}, "--frames expects"},
        {{"--autoplay", "walk", "--headless"}, "--autoplay expects"},
        {{"--autoplay", "car"}, "--autoplay needs --headless"},
        {{"--data-dir", "--headless"}, "--data-dir needs a value"},
        {{"--data-dir", ""}, "--data-dir expects a folder, got an empty path"},
        {{"--headless", "--trace", "t.jsonl"}, "--trace needs --scenario"},
        {{"--headless", "--scenario", "s.json", "--autoplay", "car"}, "cannot run together"},
        {{"--difficulty", "Hard"}, "--difficulty is for --autoplay"},
        {{"--headless", "--autoplay", "car", "--difficulty", "nightmare"}, "--difficulty expects Ghost, Easy"},
    };
    for (const auto& c : cases) {
        auto r = ParseOptions(c.args);
        // A list accepted by mistake fails here too, as an empty error contains no fragment.
        EXPECT_NE(r.error.find(c.fragment), std::string::npos) << r.error;
    }
}
