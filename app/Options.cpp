/*
 * Turns the command line into an Options value or one error message. ParseOptions walks the
 * arguments once from left to right, checks each value as it takes it and returns at the first bad
 * one. After the walk it fills in a default that depends on another option and tests which options
 * may stand together, so their order on the line does not matter. Callers must look at the error
 * first, because options read before a failure stay filled in the result.
 */
#include "app/Options.h"

#include <cctype>
#include <charconv>

namespace app {
namespace {

// The whole text must be one decimal number: "720" passes, while "720p", " 720", "+720", "" and a
// number beyond int64_t fail. After a failure `out` may still have changed ("720p" leaves 720 in
// it), so it means nothing unless the result is true.
bool ParseInt(const std::string& text, int64_t& out) {
    const char* b = text.data();
    const char* e = b + text.size();
    auto r = std::from_chars(b, e, out);
    return r.ec == std::errc() && r.ptr == e && !text.empty();
}

}  // namespace

// ParseOptions does not read this text, so an option, limit or default changed there has to be
// changed here too.
std::string UsageText() {
    return "Usage: shut-in [options]\n"
           "  --help                 show this text\n"
           "  --version              print the version and quit\n"
           "  --fullscreen           start in full screen (F11 or Alt+Enter switch)\n"
           "  --windowed             start in a window\n"
           "  --resolution WxH       window size (default: the last one, or the largest\n"
           "                         16:9 size up to 1280x720 that fits the desktop)\n"
           "  --seed N               fix every random generator\n"
           "  --data-dir DIR         where preferences, saves and logs live\n"
           "  --language CODE        interface language (en, ru, ar)\n"
           "  --screenshot PATH      write a PNG after --frames frames, then quit\n"
           "  --frames N             run N frames, then quit\n"
           "  --headless             run without a window at a fixed 1/60 s frame step\n"
           "  --scenario FILE        follow a scenario file (headless, or in the window in real time)\n"
           "  --trace FILE           write a JSON-lines trace of the scenario\n"
           "  --record FILE          write this play's input as a scenario that replays it\n"
           "  --autoplay car|secret  (headless) let the bot play the level\n"
           "  --difficulty NAME      difficulty for --autoplay\n"
           "  --analytics-log        print every analytics event and user property\n";
}

ParseResult ParseOptions(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves `i` onto the value so that the loop does not read it as an option. A next argument
        // starting with "--" counts as a missing value: `--trace --headless` is an error. A single
        // dash passes, so `--seed -5` gets as far as the range check.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                r.error = "option " + a + " needs a value";
                return false;
            }
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") {
            o.help = true;
        } else if (a == "--version") {
            o.version = true;
        } else if (a == "--headless") {
            o.headless = true;
        } else if (a == "--analytics-log") {
            o.analyticsLog = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--windowed") {
            o.windowed = true;
        } else if (a == "--resolution") {
            if (!value(v)) return r;
            const size_t x = v.find('x');
            int64_t w = 0, h = 0;
            // "1280x720" splits at index 4 into "1280" and "720"; "1280x720x2" fails because
            // "720x2" is not a number. The upper limit keeps the casts to int lossless.
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) || !ParseInt(v.substr(x + 1), h) || w < 320 ||
                h < 200 || w > 16384 || h > 16384) {
                r.error = "--resolution expects WxH with W >= 320 and H >= 200, got '" + v + "'";
                return r;
            }
            o.width = int(w);
            o.height = int(h);
            o.resolutionGiven = true;
        } else if (a == "--seed") {
            if (!value(v)) return r;
            int64_t s = 0;
            // Tested as 64 bits before narrowing, since 4294967296 cast to uint32_t would become
            // 0.
            if (!ParseInt(v, s) || s < 0 || s > 0xffffffffLL) {
                r.error = "--seed expects a whole number from 0 to 4294967295, got '" + v + "'";
                return r;
            }
            o.seed = uint32_t(s);
        } else if (a == "--frames") {
            if (!value(v)) return r;
            if (!ParseInt(v, o.frames) || o.frames < 1) {
                r.error = "--frames expects a positive whole number, got '" + v + "'";
                return r;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return r;
            if (o.dataDir.empty()) {
                r.error = "--data-dir expects a folder, got an empty path";
                return r;
            }
        } else if (a == "--language") {
            if (!value(o.language)) return r;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return r;
        } else if (a == "--scenario") {
            if (!value(o.scenario)) return r;
        } else if (a == "--trace") {
            if (!value(o.trace)) return r;
        } else if (a == "--record") {
            if (!value(o.record)) return r;
        } else if (a == "--difficulty") {
            if (!value(o.difficulty)) return r;
            // Only the copy is lowered for the comparison: "HARD" is accepted and stays "HARD" in
            // the options.
            std::string lower = o.difficulty;
            for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (lower != "ghost" && lower != "easy" && lower != "normal" && lower != "hard" && lower != "extreme") {
                r.error = "--difficulty expects Ghost, Easy, Normal, Hard or Extreme, got '" + o.difficulty + "'";
                return r;
            }
        } else if (a == "--autoplay") {
            if (!value(o.autoplay)) return r;
            if (o.autoplay != "car" && o.autoplay != "secret") {
                r.error = "--autoplay expects 'car' or 'secret', got '" + o.autoplay + "'";
                return r;
            }
        } else {
            r.error = "unknown option '" + a + "'";
            return r;
        }
    }
    // A negative count means --frames was not given, so an explicit count is kept.
    if (!o.screenshot.empty() && o.frames < 0) o.frames = 30;
    if (o.fullscreen && o.windowed) {
        r.error = "--fullscreen and --windowed cannot both be given";
        return r;
    }
    // One chain, so the first clash found is the one reported.
    if (!o.autoplay.empty() && !o.headless) {
        r.error = "--autoplay needs --headless";
    } else if (!o.scenario.empty() && !o.autoplay.empty()) {
        r.error = "--scenario and --autoplay cannot run together";
    } else if (!o.trace.empty() && o.scenario.empty()) {
        r.error = "--trace needs --scenario";
    } else if (!o.difficulty.empty() && o.autoplay.empty()) {
        r.error = "--difficulty is for --autoplay (the menu chooses it otherwise)";
    }
    return r;
}

}  // namespace app
