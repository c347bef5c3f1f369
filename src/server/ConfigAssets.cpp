/*
 * Loads a picture into fields of the record that asked, provided that record still exists.
 */
#include "server/ConfigAssets.h"

namespace Configs {

void LoadPictureInto(ConfigAssets& assets, PictureKind kind, const std::string& name, const RecordLife& life,
                     Picture& picture, LoadHandle& handle, std::function<void()> onReady) {
    assets.LoadPicture(kind, name,
                       life.Guard([&picture, &handle, onReady = std::move(onReady)](Picture loaded, LoadHandle use) {
                           // Both references must belong to the owner of life, the one lifetime
                           // the guard checks.
                           picture = std::move(loaded);
                           handle = std::move(use);
                           if (onReady)
                               onReady();
                       }));
}

} // namespace Configs
