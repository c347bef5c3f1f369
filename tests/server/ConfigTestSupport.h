#pragma once

#include "server/ConfigManager.h"

#include <spdlog/sinks/ringbuffer_sink.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

// The shipped configuration fixtures of the stand-in servers.
std::filesystem::path ConfigFixtures();
std::string ReadConfigFixture(const std::string& name);
// A game-server reply carrying the payload.
std::string Envelope(const std::string& payload, bool success = true, const std::string& message = "success");
// A fixture with the stand-in's resource-root mark replaced by root.
std::string WithRoot(std::string text, const std::string& root);

// Feeds every shipped table to the store as its replies would (adverts and hardware list left out).
void StoreFixtureTables(ConfigManager& store);

// Keeps the lines the log writes while it lives.
class ConfigLogCapture {
public:
    ConfigLogCapture();
    ~ConfigLogCapture();
    ConfigLogCapture(const ConfigLogCapture&) = delete;
    ConfigLogCapture& operator=(const ConfigLogCapture&) = delete;

    std::vector<std::string> Lines() const;
    // True when a line holds every one of the texts.
    bool Has(const std::vector<std::string>& texts) const;

private:
    std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink;
};

// An asset source that answers in the next frame as a resource facade with every asset present
// would, except the names and addresses listed as missing; it records what was asked and how
// many uses were given back.
class TestAssets final : public Configs::ConfigAssets {
public:
    struct Shared {
        std::vector<std::string> requests; // "Minimap:Route_Lake", "Download:url", ...
        std::vector<std::string> missing;  // names and addresses that answer none
        int released = 0;
        int releasedUnused = 0;
    };

    explicit TestAssets(std::shared_ptr<Shared> state) : shared(std::move(state)) {}

    void LoadPicture(Configs::PictureKind kind, const std::string& name, PictureDone done) override;
    void LoadObject(Configs::ObjectKind kind, const std::string& name, ObjectDone done) override;
    void DownloadPicture(const std::string& url, int maxSize, bool clip, PictureDone done) override;
    Configs::Picture FindIcon(const std::string& name) override;
    void ReleaseUnused() override { ++shared->releasedUnused; }

private:
    bool isMissing(const std::string& name) const;
    Configs::LoadHandle handle();

    std::shared_ptr<Shared> shared;
};
