#include "server/ConfigAssets.h"

#include "platform/core/MainThread.h"

namespace Configs {

namespace {

// Until the resource facade is in: every asset is missing, as with no installed bundles.
class ResourceConfigAssets final : public ConfigAssets {
public:
    void LoadPicture(PictureKind, const std::string&, PictureDone done) override { answerNone(std::move(done)); }
    void LoadObject(ObjectKind, const std::string&, ObjectDone done) override {
        MainThread::Post([done = std::move(done)] { done(nullptr, LoadHandle()); });
    }
    void DownloadPicture(const std::string&, int, bool, PictureDone done) override { answerNone(std::move(done)); }
    Picture FindIcon(const std::string&) override { return nullptr; }
    void ReleaseUnused() override {}

private:
    static void answerNone(PictureDone done) {
        MainThread::Post([done = std::move(done)] { done(nullptr, LoadHandle()); });
    }
};

} // namespace

std::unique_ptr<ConfigAssets> MakeResourceConfigAssets() {
    return std::make_unique<ResourceConfigAssets>();
}

} // namespace Configs
