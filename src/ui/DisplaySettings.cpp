/*
 * Holds the display settings in memory and writes each change through to the settings store. Load
 * reads them, picks a quality from the hardware when none is stored, and hooks the version text
 * into the immediate GUI. It also takes the reference aspect ratio from the root's canvas scaler,
 * against which CalculateRatio measures the screen. Quality and HDR changes both end in raiseHDR,
 * because listeners get the two combined.
 */
#include "ui/DisplaySettings.h"

#include <cmath>
#include <regex>

#include "base/MetaData.h"
#include "base/TextHelpers.h"
#include "base/VersionInfo.h"
#include "devices/WexoSDK.h"
#include "platform/core/GameObject.h"
#include "platform/core/SystemInfo.h"
#include "platform/store/Settings.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/Screen.h"

namespace {

constexpr float VERSION_FONT_SIZE = 28;

} // namespace

void DisplaySettings::Load(const GameObject& root) {
    // Version text styles: grey shadow under white text, lower left.
    int fontSize = static_cast<int>(VERSION_FONT_SIZE * root.transform.localScale.y);
    versionBackground = GuiStyle{"Arial", fontSize, Color::Grey(), TextAnchor::LowerLeft};
    versionForground = GuiStyle{"Arial", fontSize, Color::White(), TextAnchor::LowerLeft};

    // The default "N/A" marks a missing key, so the hardware is judged only once and the rider's
    // later choice is kept.
    std::string stored = Settings::GetString(QUALITY_KEY, "N/A");
    if (stored == "N/A") {
        quality = ChooseQuality();
        Settings::SetString(QUALITY_KEY, quality);
    } else {
        quality = stored;
    }
    hdr = Settings::GetInt(HDR_KEY, 1) > 0;
    bullet = Settings::GetInt(BULLET_KEY, 1) > 0;

    subscriptions.Add(ImmediateGui::OnGui().Subscribe([this] { onGui(); }));
    ShowVersion(true);

    if (const CanvasScaler* scaler = root.GetComponent<CanvasScaler>(); scaler && scaler->referenceResolution.y > 0)
        standardRatio = scaler->referenceResolution.x / scaler->referenceResolution.y;
    // Comes last because it divides by the standard ratio set just above.
    CalculateRatio();
}

// A deviation of up to one percent counts as the same shape.
bool DisplaySettings::needChangeSize() const { return std::fabs(1 - staticRatio) > 0.01f; }

// With a 1920x1080 reference (1.778) and a 2400x1080 screen (2.222), staticRatio is 1.25: the
// screen is a quarter wider than the layout expects. It has to be called again after the screen
// size changes.
void DisplaySettings::CalculateRatio() {
    screenRatio = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    staticRatio = screenRatio / standardRatio;
}

void DisplaySettings::SetQuality(const std::string& suffix) {
    // Any suffix other than LOW_QUALITY is reduced to the one other value, so no unknown suffix
    // reaches the store.
    quality = suffix == LOW_QUALITY ? LOW_QUALITY : "";
    Settings::SetString(QUALITY_KEY, quality);
    raiseHDR();
}

void DisplaySettings::SetHDR(bool value) {
    hdr = value;
    Settings::SetInt(HDR_KEY, value ? 1 : 0);
    raiseHDR();
}

void DisplaySettings::SetBullet(bool value) {
    bullet = value;
    Settings::SetInt(BULLET_KEY, value ? 1 : 0);
}

// HDR is announced as on only when the rider wants it and the quality is high, so lowering the
// quality turns it off for listeners without changing the stored wish.
void DisplaySettings::raiseHDR() {
    if (onHDRChanged.ListenerCount() > 0)
        onHDRChanged.Raise(hdr && HighQuality());
}

// First demands enough cores, clock speed and memory, then judges the graphics chip by its name. A
// chip family that is not recognised gets the low quality.
std::string DisplaySettings::ChooseQuality() {
    int frequency = SystemInfo::ProcessorFrequencyMhz();
    // A frequency of zero or less is taken as unknown and does not count against the device.
    bool isCapable = SystemInfo::ProcessorCount() > 3 && (frequency >= 2300 || frequency <= 0) &&
                     SystemInfo::SystemMemorySizeMb() >= 6000 && SystemInfo::GraphicsMemorySizeMb() >= 1024;
    if (!isCapable)
        return LOW_QUALITY;
    const std::string name = SystemInfo::GraphicsDeviceName();
    if (std::regex_search(name, std::regex("^Mali-G\\D*\\d+."))) {
        std::optional<int> number = TextHelpers::FirstNumber(name);
        // Two numbering schemes are covered: 77 to 99, and above 700. So 78 and 710 pass, while 76
        // and 610 do not.
        return number && (*number > 700 || (*number >= 77 && *number <= 99)) ? "" : LOW_QUALITY;
    }
    if (std::regex_search(name, std::regex("^Immortalis-G\\D*\\d+.")))
        return "";
    if (std::regex_search(name, std::regex("^Adreno\\D*\\d+."))) {
        std::optional<int> number = TextHelpers::FirstNumber(name);
        return number && *number >= 630 ? "" : LOW_QUALITY;
    }
    return LOW_QUALITY;
}

bool DisplaySettings::IsDebug() {
    return MetaData::GetBoolean("isDebug", false) || VersionInfo::IsDebugStart() || WexoSDK::isDebug();
}

void DisplaySettings::ShowVersion(bool show) {
    bool isDebug = IsDebug();
    // In debug mode the text stays visible even when show is false.
    showVersion = show || isDebug;
    versionText =
        std::string(VersionInfo::Version()) + " Build " + VersionInfo::BUILD + " " + (isDebug ? "(Test)" : "");
}

void DisplaySettings::onGui() {
    if (!showVersion)
        return;
    float height = static_cast<float>(Screen::height());
    // The shadow is drawn first, two units to the left and below, so the white text lies on top of
    // it.
    ImmediateGui::Label({18, height - 68, 200, 60}, versionText, versionBackground);
    ImmediateGui::Label({20, height - 70, 200, 60}, versionText, versionForground);
}
