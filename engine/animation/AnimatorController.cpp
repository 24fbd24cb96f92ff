/*
 * Builds an animator graph from JSON and stops at the first error, returning null with a message.
 * Sections are read in dependency order: parameters and states come before the transitions, whose
 * names are turned into indices into those lists. The indices in a returned graph are therefore in
 * range, and Animator uses them without checking. States leave here with only a clip name;
 * AnimationSystem fills in the clip pointer afterwards.
 */
#include "engine/animation/AnimatorController.h"

namespace engine {

// Returns the first exact match, or -1. Indices stay valid only while the list keeps its order.
int AnimatorController::ParameterIndex(const std::string& n) const {
    for (size_t i = 0; i < parameters.size(); ++i)
        if (parameters[i].name == n) return int(i);
    return -1;
}

int AnimatorController::StateIndex(const std::string& n) const {
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == n) return int(i);
    return -1;
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const nlohmann::json& j, const std::string& source,
                                                                 std::string& error) {
    // Puts the source in front of the message and returns null, so each check below can report and
    // leave in one statement.
    auto fail = [&](const std::string& what) -> std::shared_ptr<AnimatorController> {
        error = source + ": " + what;
        return nullptr;
    };
    if (!j.is_object()) return fail("an animator graph must be a JSON object");
    auto c = std::make_shared<AnimatorController>();
    c->name = j.value("name", std::string());
    // The json value() call gives its default only for an absent key and throws on a wrong type,
    // so the type is tested first to get a readable error.
    if (j.contains("ikPass") && !j["ikPass"].is_boolean()) return fail("\"ikPass\" must be true or false");
    c->ikPass = j.value("ikPass", false);

    if (j.contains("parameters")) {
        if (!j["parameters"].is_array()) return fail("\"parameters\" must be an array");
        for (const auto& p : j["parameters"]) {
            if (!p.is_object() || !p.contains("name") || !p["name"].is_string())
                return fail("each parameter needs a \"name\"");
            AnimatorParameter param;
            param.name = p["name"].get<std::string>();
            // A parameter without a type is a float.
            const std::string type = p.value("type", std::string("float"));
            if (type == "float") param.type = AnimatorParameterType::Float;
            else if (type == "int") param.type = AnimatorParameterType::Int;
            else if (type == "bool") param.type = AnimatorParameterType::Bool;
            else if (type == "trigger") param.type = AnimatorParameterType::Trigger;
            else return fail("parameter '" + param.name + "': unknown type '" + type + "' (float, int, bool, trigger)");
            if (p.contains("default")) {
                const auto& d = p["default"];
                // All types keep their default as a float, with true as 1 and false as 0. For a
                // bool parameter any number other than 0 reads as true.
                if (d.is_boolean()) param.defaultValue = d.get<bool>() ? 1.0f : 0.0f;
                else if (d.is_number()) param.defaultValue = d.get<float>();
                else return fail("parameter '" + param.name + "': \"default\" must be a number or bool");
            }
            // Lookup returns the first match, so a second parameter of the same name could never
            // be reached.
            if (c->ParameterIndex(param.name) >= 0) return fail("parameter '" + param.name + "' is listed twice");
            c->parameters.push_back(param);
        }
    }
    if (j.contains("clips")) {
        if (!j["clips"].is_array()) return fail("\"clips\" must be an array");
        for (const auto& cj : j["clips"]) {
            std::string clipError;
            auto clip = AnimationClip::FromJson(cj, source, clipError);
            if (!clip) {
                // The clip parser was given the source itself, so its message is passed on as it
                // stands.
                error = clipError;
                return nullptr;
            }
            c->inlineClips.push_back(clip);
        }
    }
    // An empty list must be refused here, because the default state below falls back to the first
    // entry.
    if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
        return fail("\"states\" must be a non-empty array");
    for (const auto& s : j["states"]) {
        if (!s.is_object() || !s.contains("name") || !s["name"].is_string()) return fail("each state needs a \"name\"");
        AnimatorState st;
        st.name = s["name"].get<std::string>();
        // The clip is optional. An empty name is skipped when clips are resolved, and the state
        // then only keeps time.
        st.clipName = s.value("clip", std::string());
        if (s.contains("speed") && !s["speed"].is_number()) return fail("state '" + st.name + "': \"speed\" must be a number");
        st.speed = s.value("speed", 1.0f);
        // Transitions refer to states by name, so a repeated name would be ambiguous.
        if (c->StateIndex(st.name) >= 0) return fail("state '" + st.name + "' is listed twice");
        c->states.push_back(st);
    }
    // The first state in the file is the default when none is named. The fallback is evaluated
    // even when the key is present, so the list must not be empty.
    const std::string def = j.value("defaultState", c->states.front().name);
    c->defaultState = c->StateIndex(def);
    if (c->defaultState < 0) return fail("\"defaultState\" names unknown state '" + def + "'");

    if (j.contains("transitions")) {
        if (!j["transitions"].is_array()) return fail("\"transitions\" must be an array");
        int index = 0;
        for (const auto& t : j["transitions"]) {
            // Transitions have no name, so errors count them from 0: the third one is "transition
            // 2".
            const std::string tw = "transition " + std::to_string(index++);
            if (!t.is_object()) return fail(tw + " must be an object");
            AnimatorTransition tr;
            const std::string from = t.value("from", std::string());
            const std::string to = t.value("to", std::string());
            // "Any" is matched before the state names, so a state that bears this name cannot be
            // singled out as a source.
            tr.from = from == "Any" ? -1 : c->StateIndex(from);
            // StateIndex also returns -1 for an unknown name, the same value that marks any state.
            // Without this test a misspelt source would apply everywhere.
            if (from != "Any" && tr.from < 0) return fail(tw + ": \"from\" names unknown state '" + from + "'");
            tr.to = c->StateIndex(to);
            if (tr.to < 0) return fail(tw + ": \"to\" names unknown state '" + to + "'");
            tr.hasExitTime = t.value("hasExitTime", false);
            // Kept even when hasExitTime is false, but then it is not consulted. The default of 1
            // means one full clip length.
            tr.exitTime = t.value("exitTime", 1.0f);
            tr.canTransitionToSelf = t.value("canTransitionToSelf", false);
            if (t.contains("conditions")) {
                if (!t["conditions"].is_array()) return fail(tw + ": \"conditions\" must be an array");
                for (const auto& cj : t["conditions"]) {
                    AnimatorCondition cond;
                    const std::string pname = cj.value("parameter", std::string());
                    // Stored as an index, which serves both the graph's parameter list and the
                    // animator's value array.
                    cond.parameter = c->ParameterIndex(pname);
                    if (cond.parameter < 0) return fail(tw + ": unknown parameter '" + pname + "'");
                    // A condition without a mode tests for a value other than 0, which suits bools
                    // and triggers. The mode is not compared with the parameter's type.
                    const std::string mode = cj.value("mode", std::string("If"));
                    if (mode == "If") cond.mode = ConditionMode::If;
                    else if (mode == "IfNot") cond.mode = ConditionMode::IfNot;
                    else if (mode == "Greater") cond.mode = ConditionMode::Greater;
                    else if (mode == "Less") cond.mode = ConditionMode::Less;
                    else if (mode == "Equals") cond.mode = ConditionMode::Equals;
                    else if (mode == "NotEquals") cond.mode = ConditionMode::NotEquals;
                    else return fail(tw + ": unknown condition mode '" + mode + "'");
                    if (cj.contains("threshold") && !cj["threshold"].is_number())
                        return fail(tw + ": \"threshold\" must be a number");
                    // Without a threshold the comparison is with 0, so "Greater" alone means above
                    // zero. If and IfNot do not use it.
                    cond.threshold = cj.value("threshold", 0.0f);
                    tr.conditions.push_back(cond);
                }
            }
            // With neither conditions nor an exit time, both checks in Animator would pass at once
            // and the state would be left on its first advance.
            if (tr.conditions.empty() && !tr.hasExitTime)
                return fail(tw + ": a transition without conditions needs \"hasExitTime\"");
            // Appending keeps the file order, which decides between transitions that are ready on
            // the same frame.
            c->transitions.push_back(std::move(tr));
        }
    }
    return c;
}

}  // namespace engine
