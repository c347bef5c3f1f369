#include "shell/Startup.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "shell/Main.h"
#include "shell/ResourceManager.h"

namespace Startup {

void RegisterScenes() {
    SceneManager& scenes = Engine::Current().Scenes();
    scenes.RegisterBuilder("Main", [](Scene&) {
        GameObject::Create("Main").AddComponent<Main>();
        ResourceManager::Initialize().LoadBuiltInTemplates();
    });
    scenes.RegisterBuilder("Restart", [](Scene&) {});
}

} // namespace Startup
