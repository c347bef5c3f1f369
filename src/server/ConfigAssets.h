#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "loading/LoadedAssets.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"

namespace Configs {

// A picture a record shows (minimap, icon, badge, head picture); none when it is missing.
using Picture = std::shared_ptr<const Sprite>;
// The route assets the ride reads: the camera clip and the tracker templates.
using ClipAsset = std::shared_ptr<const AnimationClipAsset>;
using TemplateAsset = std::shared_ptr<const ViewTemplateAsset>;

// One loaded asset's use, owned by the record that asked for it: releasing it, or destroying
// it, gives the use back once. The engine's one release handle, as events hand out.
using LoadHandle = Subscription;

enum class PictureKind { Minimap, MinimapEx, Icon, Title, Equip, City };

// Where the records' pictures and route assets come from: the resource facade and the HTTP
// client's picture downloads in a run. The configuration store owns the one source its records use.
// Every completion runs on the main thread exactly once, usually in a later frame (at once while
// no bundle is in service); a missing asset or a failed download completes with none (and a
// handle that may hold nothing).
class ConfigAssets {
public:
    using PictureDone = std::function<void(Picture, LoadHandle)>;
    using ClipDone = std::function<void(ClipAsset, LoadHandle)>;
    using TemplateDone = std::function<void(TemplateAsset, LoadHandle)>;

    virtual ~ConfigAssets() = default;

    virtual void LoadPicture(PictureKind kind, const std::string& name, PictureDone done) = 0;
    virtual void LoadPathClip(const std::string& name, ClipDone done) = 0;
    virtual void LoadPathTracker(const std::string& name, TemplateDone done) = 0;
    // A picture from a URL, scaled to at most maxSize pixels, cut to its centred square when clip.
    virtual void DownloadPicture(const std::string& url, int maxSize, bool clip, PictureDone done) = 0;
    // A built-in icon that start-up has loaded already; never loads.
    virtual Picture FindIcon(const std::string& name) = 0;
    // Lets the engine free assets nobody holds any more (after pictures were released).
    virtual void ReleaseUnused() = 0;
};

// The source of a run: the resource facade's bundles and the HTTP client's picture downloads.
std::unique_ptr<ConfigAssets> MakeResourceConfigAssets();

// The life of a record that loads: completions guarded by it are dropped once the record is
// gone. A copy or a move is a new record with a life of its own.
class RecordLife {
public:
    RecordLife() = default;
    RecordLife(const RecordLife&) {}
    RecordLife(RecordLife&&) noexcept {}
    RecordLife& operator=(const RecordLife&) { return *this; }
    RecordLife& operator=(RecordLife&&) noexcept { return *this; }

    template<typename F> auto Guard(F action) const {
        return [weak = std::weak_ptr<LifeToken>(token), action = std::move(action)](auto&&... args) mutable {
            if (!weak.expired())
                action(std::forward<decltype(args)>(args)...);
        };
    }

private:
    std::shared_ptr<LifeToken> token = std::make_shared<LifeToken>();
};

// The use of a picture downloaded through the URL store; releasing it returns the picture there.
LoadHandle HoldDownloadedPicture(const std::string& url, Picture picture);

// Loads one picture into a record's picture and handle fields, then calls onReady; nothing
// happens when the record (the owner of life) is gone by then.
void LoadPictureInto(ConfigAssets& assets, PictureKind kind, const std::string& name, const RecordLife& life,
                     Picture& picture, LoadHandle& handle, std::function<void()> onReady);

// Calls onReady when the last of count completions has arrived.
inline std::function<void()> CountDown(int count, std::function<void()> onReady) {
    auto left = std::make_shared<int>(count);
    return [left, onReady = std::move(onReady)] {
        if (--*left == 0 && onReady)
            onReady();
    };
}

} // namespace Configs
