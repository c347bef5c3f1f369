#pragma once

#include <string>

#include "platform/core/Result.h"
#include "platform/core/SceneManager.h"

// Supplies the engine's scene loads from the scene bundles that the bundle loader holds open:
// the scene named N is the scene file "<folders>/N.kelda" of such a bundle. A scene whose bundle
// is not held (nothing preloaded it) fails its load with a clear error.
namespace BundleSceneProvider {

// Makes the engine ask here for every scene it has no builder for.
void Install(SceneManager& scenes);
// The builder of the scene, read and checked now, or why there is none.
Result<SceneManager::Builder> Find(const std::string& name);

} // namespace BundleSceneProvider
