/*
 * Ties script names to the components they create and to the code that reads their settings from a
 * scene record. Register() has to run before a scene using these names is built. Streamed scenery
 * goes through a shared template, other components use the registry's one-type form, and the two
 * video scripts bring their own functions.
 */
#include "ride/RideScripts.h"

#include "platform/audio/VideoPlayer.h"
#include "platform/ui/ScriptRegistry.h"
#include "platform/ui/ViewBinder.h"
#include "playback/VideoController.h"
#include "ride/DynamicObject.h"
#include "ride/DynamicTerrain.h"
#include "ride/GameController.h"
#include "ride/GamePlayer.h"
#include "ride/LightmapInfo.h"
#include "ride/ObjectProjector.h"
#include "ride/PathTracker.h"
#include "ride/PostProfile.h"
#include "ride/StaticObject.h"

namespace {

// Streamed scenery reads its whole record (bounds, lightmap place, nested asset records) itself.
template<typename T> void RegisterStreamed(const std::string& name) {
    // The first function creates the component and the second fills it from the record. The cast
    // in the second holds only because the first made a T, which must derive from DynamicBasic.
    ScriptRegistry::Register(
        name, [](GameObject& object) -> Component& { return object.AddComponent<T>(); },
        [](Component& component, ViewBinder& binder) {
            // A record that cannot be read is rejected through the binder with the reader's own
            // message.
            if (Result<void> read = static_cast<DynamicBasic&>(component).Read(binder.Record()); !read)
                binder.Reject(read.error().message);
        });
}

} // namespace

namespace RideScripts {

void Register() {
    RegisterStreamed<DynamicObject>("DynamicObject");
    RegisterStreamed<DynamicTerrain>("DynamicTerrain");
    RegisterStreamed<StaticObject>("StaticObject");
    ScriptRegistry::Register<GameController>("GameController");
    ScriptRegistry::Register<LightmapInfo>("LightmapInfo");
    ScriptRegistry::Register<GamePlayer>("GamePlayer");
    ScriptRegistry::Register<PathTracker>(PathTracker::SCRIPT_NAME);
    ScriptRegistry::Register<ObjectProjector>(ObjectProjector::SCRIPT_NAME);
    ScriptRegistry::Register<PostProfile>(PostProfile::SCRIPT_NAME);
    ScriptRegistry::Register(
        "VideoPlayer", [](GameObject& object) -> Component& { return object.AddComponent<VideoPlayer>(); },
        [](Component& component, ViewBinder& binder) {
            auto& player = static_cast<VideoPlayer&>(component);
            // Only these two settings are bound here; the movie's address is not among them.
            binder.Value("playOnAwake", player.playOnAwake);
            binder.Value("isLooping", player.isLooping);
        });
    // The empty binder means that this script takes no settings from the scene record.
    ScriptRegistry::Register(
        "VideoController", [](GameObject& object) -> Component& { return object.AddComponent<VideoController>(); },
        [](Component&, ViewBinder&) {});
}

} // namespace RideScripts
