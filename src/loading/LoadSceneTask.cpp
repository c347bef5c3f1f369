/*
 * Asks the bundle received for a scene's name and answers with none when the bundle or path is
 * missing.
 */
#include "loading/LoadSceneTask.h"

void LoadSceneTask::Execute() {
    if (!callback)
        return;
    std::optional<std::string> sceneName;
    if (AssetReference* entry = InHand(assetBundleName); entry && !assetPath.empty())
        sceneName = entry->LoadScene(assetPath);
    Answer(callback, std::move(sceneName), CallbackHandle());
}
