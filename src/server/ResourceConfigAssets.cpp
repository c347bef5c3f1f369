/*
 * Answers the records' requests for pictures, clips and trackers by passing them to
 * ResourceManager or HttpUtility and wrapping the result for the caller. A load ends in a done
 * callback that gets the asset with a LoadHandle, whose closure gives the use back to
 * ResourcesLoader. Bundle assets are given back by task, downloaded pictures by url and picture.
 * When the needed singleton is missing, done runs with a null asset and an empty handle before the
 * method returns.
 */
#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "server/ConfigAssets.h"
#include "transport/HttpUtility.h"

namespace Configs {

namespace {

// The use a load task holds, given back through the loader.
LoadHandle HoldTask(LoadTaskHandle task) {
    // Without a task there is no use to give back, so the handle stays empty and UnloadAsset is
    // not called with null.
    if (!task)
        return LoadHandle();
    return LoadHandle([task = std::move(task)] { ResourcesLoader::UnloadAsset(task); });
}

// The records' assets from the resource facade's bundles and the HTTP client's picture
// downloads. Without the facade or the client every asset is missing, as before the bundles
// are installed.
class ResourceConfigAssets final : public ConfigAssets {
public:
    void LoadPicture(PictureKind kind, const std::string& name, PictureDone done) override {
        ResourceManager* resources = ResourceManager::Instance();
        if (!resources) {
            done(nullptr, LoadHandle());
            return;
        }
        auto answer = [done = std::move(done)](std::shared_ptr<const Sprite> picture, LoadTaskHandle task) {
            done(std::move(picture), HoldTask(std::move(task)));
        };
        // Only one case runs, so answer is moved once at most. There is no default: a new
        // PictureKind needs its own case here, or done would not be called.
        switch (kind) {
        case PictureKind::Minimap: resources->LoadMinimap(name, std::move(answer)); break;
        case PictureKind::MinimapEx: resources->LoadMinimapEx(name, std::move(answer)); break;
        case PictureKind::Icon: resources->LoadIcon(name, std::move(answer)); break;
        case PictureKind::Title: resources->LoadTitle(name, std::move(answer)); break;
        case PictureKind::Equip: resources->LoadEquip(name, std::move(answer)); break;
        case PictureKind::City: resources->LoadCity(name, std::move(answer)); break;
        }
    }

    void LoadPathClip(const std::string& name, ClipDone done) override {
        ResourceManager* resources = ResourceManager::Instance();
        if (!resources) {
            done(nullptr, LoadHandle());
            return;
        }
        resources->LoadPathClip(name, [done = std::move(done)](ClipAsset clip, LoadTaskHandle task) {
            done(std::move(clip), HoldTask(std::move(task)));
        });
    }

    void LoadPathTracker(const std::string& name, TemplateDone done) override {
        ResourceManager* resources = ResourceManager::Instance();
        if (!resources) {
            done(nullptr, LoadHandle());
            return;
        }
        resources->LoadPathTracker(name, [done = std::move(done)](TemplateAsset tracker, LoadTaskHandle task) {
            done(std::move(tracker), HoldTask(std::move(task)));
        });
    }

    void DownloadPicture(const std::string& url, int maxSize, bool clip, PictureDone done) override {
        HttpUtility* http = HttpUtility::Instance();
        // An empty url is answered here as a missing picture, without a request.
        if (!http || url.empty()) {
            done(nullptr, LoadHandle());
            return;
        }
        http->DownloadSprite(url, maxSize, clip,
                             [url, done = std::move(done)](std::int64_t, const std::string&,
                                                           std::shared_ptr<const Sprite> picture, bool success) {
                                 if (!success || !picture) {
                                     done(nullptr, LoadHandle());
                                     return;
                                 }
                                 // Both arguments need the picture and their order of evaluation
                                 // is not fixed, so it is copied into each; moving it into one
                                 // could leave the other null.
                                 done(picture, HoldDownloadedPicture(url, picture));
                             });
    }

    // Looks the icon up at once and gives no handle, so the caller has no use to return.
    Picture FindIcon(const std::string& name) override {
        ResourceManager* resources = ResourceManager::Instance();
        return resources ? resources->FindIcon(name) : nullptr;
    }

    // The loader unloads a bundle by itself once nothing uses it; there is nothing more to free.
    void ReleaseUnused() override {}
};

} // namespace

// ReleaseSprite takes the url and the picture, so the closure keeps both until the use is given
// back.
LoadHandle HoldDownloadedPicture(const std::string& url, Picture picture) {
    return LoadHandle([url, picture = std::move(picture)] { ResourcesLoader::ReleaseSprite(url, picture); });
}

std::unique_ptr<ConfigAssets> MakeResourceConfigAssets() { return std::make_unique<ResourceConfigAssets>(); }

} // namespace Configs
