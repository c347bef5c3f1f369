/*
 * Ties names to code before anything is built: script names to component classes, and scene names
 * to functions that fill the scene. Registering a scene only stores its function; the objects are
 * made when the scene manager runs it. Scripts are registered first, so that each name is known by
 * the time a scene is built.
 */
#include "shell/Startup.h"

#include "loading/ResourceManager.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ScriptRegistry.h"
#include "ride/RideScripts.h"
#include "screens/home/HomeScripts.h"
#include "screens/ride/RideScreenScripts.h"
#include "screens/social/SocialScripts.h"
#include "shell/AgreeUI.h"
#include "shell/CreateUI.h"
#include "shell/GrantUI.h"
#include "shell/LoginUI.h"
#include "shell/Main.h"
#include "shell/ReLogin.h"
#include "shell/RegisterUI.h"
#include "shell/Role.h"
#include "shell/RoleUI.h"
#include "shell/SceneFlow.h"
#include "ui/PerspectiveCanvasScaler.h"

namespace Startup {

namespace {

// For components that take nothing from a view: the factory adds the component to the object, and
// the binding step is deliberately empty.
template<typename T> void RegisterPlain(const std::string& name) {
    ScriptRegistry::Register(
        name, [](GameObject& object) -> Component& { return object.AddComponent<T>(); },
        [](Component&, ViewBinder&) {});
}

} // namespace

void RegisterScripts() {
    RideScripts::Register();
    RideScreenScripts::Register();
    HomeScripts::Register();
    SocialScripts::Register();
    RegisterPlain<SceneFlow>(ISceneFlow::SCRIPT_NAME);
    RegisterPlain<ReLogin>("ReLogin");
    ScriptRegistry::Register<LoginUI>("LoginUI");
    ScriptRegistry::Register<RegisterUI>("RegisterUI");
    ScriptRegistry::Register<AgreeUI>("AgreeUI");
    ScriptRegistry::Register<GrantUI>("GrantUI");
    ScriptRegistry::Register<RoleUI>("RoleUI");
    ScriptRegistry::Register<CreateUI>("CreateUI");
    ScriptRegistry::Register<Role>("Role");
}

void RegisterScenes() {
    RegisterScripts();
    SceneManager& scenes = Engine::Current().Scenes();
    // The canvas comes first because Main is handed a pointer to it.
    scenes.RegisterBuilder("Main", [](Scene&) {
        // The home screen stands on this canvas, outside the screen root's stack.
        Canvas& perspective = GameObject::Create(PERSPECTIVE_CANVAS).AddComponent<Canvas>();
        perspective.gameObject().AddComponent<PerspectiveCanvasScaler>();
        GameObject::Create("Main").AddComponent<Main>().SetPerspectiveCanvas(&perspective);
        ResourceManager::Initialize().LoadBuiltInTemplates();
    });
    // The builder adds no objects, but the name still has to be registered for the scene to be
    // known.
    scenes.RegisterBuilder("Restart", [](Scene&) {});
}

} // namespace Startup
