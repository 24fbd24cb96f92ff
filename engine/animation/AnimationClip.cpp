/*
 * Turns animation JSON into a clip and evaluates its tracks at a given time. FromJson checks
 * entries as it reads them and returns null with a message at the first failed check, so a
 * half-built clip is not handed out. A clip it returns has at least one key per track, key times
 * that never decrease and events sorted by time. Sample depends on that key order for its binary
 * search, so tracks filled in by other code must keep it too.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>

namespace engine {
namespace {

// Flattens a number, a boolean or an array of one to four numbers into a list of floats; true
// becomes {1}. After a false return, out may still hold the elements read before the bad one.
bool ReadValue(const nlohmann::json& j, std::vector<float>& out) {
    out.clear();
    if (j.is_number()) {
        out.push_back(j.get<float>());
        return true;
    }
    if (j.is_boolean()) {
        out.push_back(j.get<bool>() ? 1.0f : 0.0f);
        return true;
    }
    if (!j.is_array() || j.empty() || j.size() > 4) return false;
    for (const auto& v : j) {
        if (!v.is_number()) return false;
        out.push_back(v.get<float>());
    }
    return true;
}

}  // namespace

std::vector<float> AnimationTrack::Sample(float time) const {
    // Callers get an empty vector for a track without keys, so they must check the size before
    // indexing.
    if (keys.empty()) return {};
    // Besides holding the end values, these two returns leave only times strictly between the
    // first and last key, so the search below finds a key that has another before it.
    if (time <= keys.front().time) return keys.front().value;
    if (time >= keys.back().time) return keys.back().value;
    // Finds the first key later than time. With keys at 0, 0.5, 0.5 and 1, sampling at 0.5 starts
    // from the second 0.5 key, which makes equal times a step.
    auto it = std::upper_bound(keys.begin(), keys.end(), time,
                               [](float t, const AnimationKey& k) { return t < k.time; });
    const AnimationKey& b = *it;
    const AnimationKey& a = *(it - 1);
    const float span = b.time - a.time;
    // Fraction of the way from a to b: keys at 0 and 0.6 sampled at 0.15 give 0.25, so a value
    // going from 0 to -80 yields -20. The fallback avoids a division by zero.
    const float u = span > 0.0f ? (time - a.time) / span : 1.0f;
    std::vector<float> out(a.value.size());
    for (size_t i = 0; i < out.size(); ++i) {
        // Component tracks may mix value sizes. The result takes the size of a: components missing
        // from b hold still, and extra ones in b are ignored.
        const float bv = i < b.value.size() ? b.value[i] : a.value[i];
        out[i] = a.value[i] + (bv - a.value[i]) * u;
    }
    return out;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, const std::string& source,
                                                       std::string& error) {
    // Lets each check below report and leave in one return statement; error is written only on
    // failure.
    auto fail = [&](const std::string& what) -> std::shared_ptr<AnimationClip> {
        error = source + ": " + what;
        return nullptr;
    };
    if (!j.is_object()) return fail("a clip must be a JSON object");
    auto clip = std::make_shared<AnimationClip>();
    clip->name = j.value("name", std::string());
    // Required because the later messages identify the clip by its name.
    if (clip->name.empty()) return fail("clip has no \"name\"");
    const std::string where = "clip '" + clip->name + "'";
    // The type is checked first because value() throws when the key exists with an incompatible
    // type; it uses the default of 1 only when the key is absent.
    if (j.contains("length") && !j["length"].is_number()) return fail(where + ": \"length\" must be a number");
    clip->length = j.value("length", 1.0f);
    // Written as a negated comparison so that NaN is refused along with zero and negative lengths.
    if (!(clip->length > 0.0f)) return fail(where + ": \"length\" must be above 0");
    if (j.contains("loop") && !j["loop"].is_boolean()) return fail(where + ": \"loop\" must be true or false");
    clip->loop = j.value("loop", false);

    // Tracks are optional, so a clip may consist of events alone.
    if (j.contains("tracks")) {
        if (!j["tracks"].is_array()) return fail(where + ": \"tracks\" must be an array");
        int index = 0;
        for (const auto& t : j["tracks"]) {
            // Track numbers in messages count from 0.
            const std::string tw = where + " track " + std::to_string(index++);
            if (!t.is_object()) return fail(tw + ": must be an object");
            AnimationTrack track;
            track.path = t.value("path", std::string());
            // The presence of "component" decides the kind of track; any "property" beside it is
            // then ignored.
            if (t.contains("component")) {
                track.property = AnimatedProperty::ComponentField;
                track.component = t.value("component", std::string());
                track.field = t.value("field", std::string());
                if (track.component.empty() || track.field.empty())
                    return fail(tw + ": a component track needs \"component\" and \"field\"");
            } else {
                const std::string p = t.value("property", std::string());
                if (p == "localPosition") track.property = AnimatedProperty::LocalPosition;
                else if (p == "localRotation") track.property = AnimatedProperty::LocalRotation;
                else if (p == "localScale") track.property = AnimatedProperty::LocalScale;
                else return fail(tw + ": unknown \"property\" '" + p +
                                 "' (localPosition, localRotation, localScale, or a component field)");
            }
            if (!t.contains("keys") || !t["keys"].is_array() || t["keys"].empty())
                return fail(tw + ": \"keys\" must be a non-empty array of [time, value]");
            float last = -1.0f;
            for (const auto& k : t["keys"]) {
                AnimationKey key;
                if (!k.is_array() || k.size() != 2 || !k[0].is_number() || !ReadValue(k[1], key.value))
                    return fail(tw + ": each key must be [time, number or array of up to 4 numbers]");
                key.time = k[0].get<float>();
                // Equal times pass, which allows a sudden jump between two values.
                if (key.time < last) return fail(tw + ": keys must be in ascending time");
                last = key.time;
                // Zero means any size ReadValue accepts, as a component field may be a single
                // number or a colour.
                const size_t need = track.property == AnimatedProperty::ComponentField ? 0 : 3;
                if (need && key.value.size() != need) return fail(tw + ": transform keys need 3 numbers");
                track.keys.push_back(std::move(key));
            }
            clip->tracks.push_back(std::move(track));
        }
    }
    if (j.contains("events")) {
        if (!j["events"].is_array()) return fail(where + ": \"events\" must be an array");
        for (const auto& e : j["events"]) {
            if (!e.is_object() || !e.contains("time") || !e["time"].is_number() || !e.contains("method") ||
                !e["method"].is_string())
                return fail(where + ": each event needs a numeric \"time\" and a \"method\" name");
            AnimationEvent ev;
            ev.time = e["time"].get<float>();
            ev.method = e["method"].get<std::string>();
            if (e.contains("arg")) {
                const auto& a = e["arg"];
                // Integers are tested before numbers in general, because is_number() is true for
                // them as well: 2 stays an int, while 2.0 becomes a float.
                if (a.is_boolean()) ev.argument = a.get<bool>();
                else if (a.is_number_integer()) ev.argument = a.get<int>();
                else if (a.is_number()) ev.argument = a.get<float>();
                else if (a.is_string()) ev.argument = a.get<std::string>();
                else return fail(where + ": event \"arg\" must be a bool, number or string");
            }
            clip->events.push_back(std::move(ev));
        }
        // Unlike keys, events may be listed in any order. The stable sort keeps events that share
        // a time in file order.
        std::stable_sort(clip->events.begin(), clip->events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    }
    return clip;
}

}  // namespace engine
