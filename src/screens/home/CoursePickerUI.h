#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/GameType.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/InnerUITemplate.h"

class IDataSet;
class RectTransform;
class ScrollView;
class Text;
namespace Configs {
class GameConfig;
class UnitConfig;
} // namespace Configs

// The way into a solo ride shared by the course list and the free-ride picker: a unit list, the
// games of the chosen unit, and a start button that downloads a course video first, checks for a
// cadence source and starts the ride. Subclasses name the game type and start the ride.
class CoursePickerUI : public InnerUITemplate {
public:
    static constexpr const char* DOWNLOAD_TEXT = "下载资源";
    static constexpr const char* DOWNLOADING_TEXT = "下载中";
    static constexpr const char* START_TEXT = "开始";

    Ref<Button> btn_start;
    Ref<ScrollView> sv_course;
    Ref<RectTransform> courseViewport;
    Ref<ScrollView> sv_unit;
    // The current choices by id; none at first.
    std::optional<std::int32_t> selectedUnit;
    std::optional<std::int64_t> selectedGame;

    void BindFields(ViewBinder& binder) override;

    void onUnitSelected(int index, bool loop, IDataSet* source);
    void onGameSelected(int index, bool loop, IDataSet* source);
    void OnProgress(const std::string& file, std::uint64_t bytes, float fraction);
    void onEnter();
    void onSet();
    virtual void onStart() = 0;

    // The configuration of selectedGame, or none.
    const Configs::GameConfig* SelectedGame() const;
    std::string StartText() const;

protected:
    virtual GameType ListType() const = 0;
    // The start button's text once the video is there.
    virtual const char* ReadyText() const = 0;
    virtual void RaiseUnitChanged(const Configs::UnitConfig& unit) = 0;
    // A unit was chosen (the game choice is gone) or a game without video was chosen.
    virtual void onUnitCleared() {}
    virtual void onPlainGamePicked(const Configs::GameConfig& game) { static_cast<void>(game); }
    // Starts the selected game; false (logged) when the screen root refused it.
    bool StartSelected(std::int64_t pilotId);
    void SetStartButton(bool isInteractable, const std::string& text);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    SubscriptionSet subscriptions; // Row events from creation, download notices from first show.
};
