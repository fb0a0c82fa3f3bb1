/*
 * Walks the live scenes and turns them into one JSON tree. Build visits each scene's roots,
 * DumpObject calls itself for the children and asks the components for their own state, and Write
 * saves the result as text. Rounding is one pass at the end of Build, so a direct call of
 * DumpObject gives unrounded numbers.
 */
#include "platform/app/SceneDump.h"

#include <cmath>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/RectTransform.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"

namespace engine {

namespace {

// Goes by way of whole ten-thousandths: 1.23456 becomes 12345.6, then 12346, then 1.2346. A tiny
// negative such as -0.00001 rounds to -0, which compares equal to 0 and is replaced.
double Round(double v) {
    double r = std::round(v * 1e4) / 1e4;
    return r == 0 ? 0.0 : r;  // no "-0.0"
}

// Changes the tree in place, going down through arrays and objects. Integers and text are left
// alone.
void RoundAll(nlohmann::ordered_json& j) {
    if (j.is_number_float()) {
        j = Round(j.get<double>());
    } else if (j.is_structured()) {
        for (auto& child : j) RoundAll(child);
    }
}

nlohmann::ordered_json Vec(Vector3 v) { return {v.x, v.y, v.z}; }

nlohmann::ordered_json DumpScene(const Scene& scene) {
    nlohmann::ordered_json objects = nlohmann::ordered_json::array();
    for (GameObject* root : scene.GetRootGameObjects()) objects.push_back(SceneDump::DumpObject(*root));
    nlohmann::ordered_json j;
    j["name"] = scene.name();
    j["objects"] = std::move(objects);
    return j;
}

}  // namespace

nlohmann::ordered_json SceneDump::DumpObject(const GameObject& o) {
    nlohmann::ordered_json j;
    j["name"] = o.name();
    j["active"] = o.activeSelf();
    j["activeInHierarchy"] = o.activeInHierarchy();
    j["layer"] = o.layer();
    const Transform* t = o.transform();
    j["position"] = Vec(t->position());
    j["rotation"] = Vec(t->eulerAngles());
    j["scale"] = Vec(t->localScale());
    // Where a UI element's centre is on screen, in the pixels a replay's touches use.
    if (const auto* rect = dynamic_cast<const RectTransform*>(t)) {
        // Without a main camera the "screen" key is left out, so a reader of the dump has to allow
        // for that.
        if (Camera* camera = Camera::main()) {
            Vector3 at = camera->WorldToScreenPoint(rect->TransformPoint(rect->rect().center()));
            j["screen"] = {at.x, at.y};
        }
    }
    nlohmann::ordered_json components = nlohmann::ordered_json::array();
    for (const auto& c : o.components()) {
        if (c.get() == t) continue;
        nlohmann::ordered_json cj;
        cj["kind"] = c->TypeName();
        cj["enabled"] = c->enabled();
        nlohmann::json state = nlohmann::json::object();
        // A faulty dumper must not lose the rest of the dump.
        try {
            c->DumpState(state);
        } catch (const std::exception& e) {
            state["dumpError"] = e.what();
        }
        // Keys written before an exception are kept beside dumpError. A state that is no longer an
        // object is dropped, and a component cannot override "kind" or "enabled". json and
        // ordered_json are different types, so each value goes across as text.
        if (state.is_object())
            for (auto& [key, value] : state.items())
                if (key != "kind" && key != "enabled") cj[key] = nlohmann::ordered_json::parse(value.dump());
        components.push_back(std::move(cj));
    }
    j["components"] = std::move(components);
    // Running tweens on the object, its transform or its components.
    if (int tweens = tween::TweensOf(&o); tweens > 0) j["tweens"] = tweens;
    nlohmann::ordered_json children = nlohmann::ordered_json::array();
    for (GameObject* child : o.children()) children.push_back(DumpObject(*child));
    j["children"] = std::move(children);
    return j;
}

nlohmann::ordered_json SceneDump::Build() {
    Engine& engine = Engine::Get();
    nlohmann::ordered_json scenes = nlohmann::ordered_json::array();
    for (const auto& s : engine.scenes()) scenes.push_back(DumpScene(*s));
    if (Scene* persistent = engine.existingPersistentScene(); persistent && persistent->rootCount() > 0)
        scenes.push_back(DumpScene(*persistent));
    nlohmann::ordered_json dump;
    dump["frame"] = Time::frameCount();
    dump["time"] = Engine::Get().preciseTime();
    dump["scenes"] = std::move(scenes);
    // This comes last so that it also covers the time and the values the components wrote.
    RoundAll(dump);
    return dump;
}

bool SceneDump::Write(const std::string& path) {
    // The text is complete before the file is opened, since opening with trunc empties an old
    // dump.
    std::string text = Build().dump(2) + "\n";
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (out) out << text;
    // Output is buffered, so a full disk may only show at the flush; without it the function could
    // report success for a cut-off file.
    if (!out || !out.flush()) {
        Log::Error("Cannot write dump " + path);
        return false;
    }
    return true;
}

}  // namespace engine
