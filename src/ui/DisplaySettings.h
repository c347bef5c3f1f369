#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/ui/ImmediateGui.h"

class GameObject;

// The rider's display settings (quality, HDR, bullet comments) as kept in the settings store,
// the display ratios, and the version text drawn in the lower left corner. A part of the screen
// root, which loads it in its Awake; the root's methods for these forward here. Main thread only.
class DisplaySettings {
public:
    static constexpr const char* QUALITY_KEY = "Quality_VOLUME";
    static constexpr const char* HDR_KEY = "HDR";
    static constexpr const char* BULLET_KEY = "Bullet";
    static constexpr const char* LOW_QUALITY = " Low";

    // The wish for post-processing, when the quality or HDR setting changes.
    static inline Event<bool> onHDRChanged;

    DisplaySettings() = default;
    // The version text's listener holds this object's address.
    DisplaySettings(const DisplaySettings&) = delete;
    DisplaySettings& operator=(const DisplaySettings&) = delete;

    // Reads the stored settings (a first run chooses the quality and stores it), starts drawing
    // the version text, and takes the version text's size and the standard ratio from the root.
    void Load(const GameObject& root);

    float StandardRatio() const { return standardRatio; }
    float StaticRatio() const { return staticRatio; }
    float ScreenRatio() const { return screenRatio; }
    bool needChangeSize() const;
    void CalculateRatio();

    const std::string& Quality() const { return quality; }
    bool HighQuality() const { return quality.empty(); }
    bool HDR() const { return hdr; }
    bool Bullet() const { return bullet; }
    void SetQuality(const std::string& suffix);
    void SetHDR(bool value);
    void SetBullet(bool value);
    // The suffix a first run takes from the device's hardware.
    static std::string ChooseQuality();

    // Rebuilds the version text and shows it when show is set or the application runs in debug mode.
    void ShowVersion(bool show);
    const std::string& versionTxt() const { return versionText; }
    bool isVersionShown() const { return showVersion; }
    static bool IsDebug();

private:
    void onGui();
    void raiseHDR();

    float standardRatio = 1;
    float staticRatio = 1;
    float screenRatio = 1;

    std::string quality = LOW_QUALITY;
    bool hdr = true;
    bool bullet = true;

    std::string versionText;
    bool showVersion = false;
    GuiStyle versionBackground;
    GuiStyle versionForground;
    SubscriptionSet subscriptions; // The version text's drawing, released with this object.
};
