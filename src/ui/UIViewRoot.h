#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/GameType.h"
#include "base/RestartNotice.h"
#include "base/SingletonBehaviour.h"
#include "loading/ILoadTask.h"
#include "platform/core/Event.h"
#include "platform/core/GameObject.h"
#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"
#include "rooms/Messages.h"
#include "ui/DisplaySettings.h"
#include "ui/ISceneFlow.h"
#include "ui/ReplyNotices.h"
#include "ui/UIState.h"

template<typename T> class AsyncOperation;
class Canvas;
class CanvasScaler;
class LoadUI;
class Task;
class UIView;
struct ViewTemplateAsset;

// The single screen root on the first scene "Main": every open screen is one of its children,
// in drawing order, the last on top; the top places are kept for a band of transient views
// (toasts, loading views, the busy panel) counted in popCount. The rider's display settings and
// the version text are its DisplaySettings, the notices that become dialogs its ReplyNotices
// component; its methods for them forward. A restart destroys its screens but not the root
// itself. Main thread only.
class UIViewRoot final : public SingletonBehaviour<UIViewRoot> {
public:
    using ViewCallback = std::function<void(GameObject*)>;

    static constexpr const char* QUALITY_KEY = DisplaySettings::QUALITY_KEY;
    static constexpr const char* HDR_KEY = DisplaySettings::HDR_KEY;
    static constexpr const char* BULLET_KEY = DisplaySettings::BULLET_KEY;
    static constexpr const char* LOW_QUALITY = DisplaySettings::LOW_QUALITY;
    static constexpr const char* KICK_OFF_MESSAGE = ReplyNotices::KICK_OFF_MESSAGE;
    static constexpr const char* NETWORK_RETRY_MESSAGE = "您的网络异常，请检查您的网络";

    // Raised once by Restart and then emptied; every service listens (the shared restart notice).
    static inline Event<>& onRestart = RestartNotice();
    // The wish for post-processing, when the quality or HDR setting changes.
    static inline Event<bool>& onHDRChanged = DisplaySettings::onHDRChanged;
    // A screen was made from its template and placed; a screen's object is being destroyed.
    static inline Event<GameObject&> OnViewOpened;
    static inline Event<const std::string&> OnViewClosed;

    // Opens the template as a screen. With reuse an open screen of that name is moved to index
    // instead (-1 is the top; negative indexes count from the end once the screen exists). The
    // callback gets the screen's object, or none when the template could not be supplied or
    // made. Returns the template's load task, or none when no load was started.
    LoadTaskHandle LoadView(const std::string& branch, const std::string& name, ViewCallback callback = {},
                            int index = -1, bool reuse = false);
    template<typename T>
    LoadTaskHandle LoadView(const std::string& branch, const std::string& name, std::function<void(T*)> callback,
                            int index = -1, bool reuse = false) {
        return LoadView(
            branch, name,
            [callback = std::move(callback)](GameObject* object) {
                if (callback)
                    callback(object ? object->GetComponent<T>() : nullptr);
            },
            index, reuse);
    }
    // The awaitable form of LoadView: completes with the screen's object, or null when it could not
    // be made. The object is the callback's: hold a Ref to it past the frame it completes in.
    AsyncOperation<GameObject*> OpenView(const std::string& branch, const std::string& name, int index = -1,
                                         bool reuse = false);

    // The highest child index below the top band.
    int LastIndex() const;
    void Push();
    void Pop();
    int popCount() const { return bandCount; }
    // The open screens, bottom first (children of the root, not the perspective canvas).
    std::vector<UIView*> Views() const;

    void CloseAllViewExclude(const std::string& name);
    template<typename T> void CloseAllViewExclude() {
        closeWhere([](UIView& view) { return dynamic_cast<T*>(&view) == nullptr; });
    }
    void CloseAllViewInclude(const std::string& name);
    template<typename T> void CloseAllViewInclude() {
        closeWhere([](UIView& view) { return dynamic_cast<T*>(&view) != nullptr; });
    }

    UIState uiState() const { return state; }
    void SetUIState(UIState value) { state = value; }
    void Perspective(Canvas* canvas);
    Canvas* perspectiveCanvas() const { return perspective.Get(); }
    CanvasScaler* scaler() const { return rootScaler.Get(); }

    // The click sound.
    void OnClick();

    // Toasts: shown on top for the given seconds.
    void Prompt(const std::string& content, float seconds);
    void PromptWithIcon(const std::string& content, float seconds, std::shared_ptr<const Sprite> icon);

    // Display settings kept in the settings store, the ratios and the version text (DisplaySettings).
    float StandardRatio() const { return display.StandardRatio(); }
    float StaticRatio() const { return display.StaticRatio(); }
    float ScreenRatio() const { return display.ScreenRatio(); }
    bool needChangeSize() const { return display.needChangeSize(); }
    void CalculateRatio() { display.CalculateRatio(); }
    const std::string& Quality() const { return display.Quality(); }
    bool HighQuality() const { return display.HighQuality(); }
    bool HDR() const { return display.HDR(); }
    bool Bullet() const { return display.Bullet(); }
    void SetQuality(const std::string& suffix) { display.SetQuality(suffix); }
    void SetHDR(bool value) { display.SetHDR(value); }
    void SetBullet(bool value) { display.SetBullet(value); }
    static std::string ChooseQuality() { return DisplaySettings::ChooseQuality(); }
    void ShowVersion(bool show) { display.ShowVersion(show); }
    const std::string& versionTxt() const { return display.versionTxt(); }
    bool isVersionShown() const { return display.isVersionShown(); }
    static bool IsDebug() { return DisplaySettings::IsDebug(); }

    // The notices that become dialogs and the invitation relay (ReplyNotices).
    bool kickOff() const { return notices && notices->kickOff(); }
    bool networkError() const { return notices && notices->networkError(); }
    void ShowInvite(const Messages::M0415_NoticePkResp& resp);
    void onHeartBeat(const Messages::M0414_HeartbeatResp& resp);
    void onMotionData(std::int64_t code, const std::string& message);

    // Set while a scene change runs; codes of 400 or more show nothing then.
    bool loading() const { return isLoading; }
    void SetLoading(bool value) { isLoading = value; }

    // Starts the switch-account flow on the root's object; the callback runs when its log-out
    // half is done (and again for every later flow, as it stays subscribed).
    void Relogin(std::function<void()> callback);

    // The application restart: raises onRestart once and empties it, unloads every scene but
    // "Restart" and, with reload, loads "Main" alone; then the callback.
    static void Restart(bool reload, std::function<void()> callback = {});
    // Restart without reload, then the partner host closes the application.
    static void QuitApp();

    // The switch-account flow's notice that its log-out half is done (ReLogin::onReady).
    static inline Event<> onReloginReady;

    // Scene flow between home and a ride, forwarded to the ISceneFlow on the root's object. Each
    // change runs behind its own loading view; while one runs (loading) the others are refused.
    // Raised first by EndGame, NextGame and QuitGame: the ride's screens clean up.
    static inline Event<>& beforeEndGame = ISceneFlow::beforeEndGame;
    using PreloadCallback = ISceneFlow::PreloadCallback;
    // Home to ride. Refused (false) while a scene change runs, for a type that is no ride, and
    // for a game without configuration or with a route scene name that is no scene name.
    bool StartGame(GameType gameType, std::int64_t gameID, std::int64_t pilotID);
    // Ride to home; task None opens the screen of the mode just left, any other is queued on the
    // home screen's pending tasks and the home screen opens.
    bool EndGame(HomeTask::Task task);
    // Ride to the next ride, with pilot 0.
    bool NextGame(GameType gameType, std::int64_t gameID);
    // Ride to the end of the application.
    bool QuitGame();
    // Loads and holds what a ride (type not Unknown) or the home (Unknown) needs; the callback
    // gets (total, count) after every answer, found or not, and the last report has count == total.
    void PreLoad(GameType gameType, std::int64_t gameID, PreloadCallback callback);
    // Gives back everything PreLoad holds.
    void Unload();
    std::size_t CachedTaskCount() const;
    // Installs the baked lighting of a scene from what the preload holds ("V2/Home", or a route
    // scene without its quality suffix), then tells every lit object.
    void AssignLightmap(const std::string& scene);
    // Rebuilds the home from scratch and opens the account selection.
    void ReOpen();
    // Clears the kick-off once a rebuilt home has taken it; no second kick-off dialog follows.
    void ClearKickOff();

protected:
    void Awake() override;
    void OnRestart() override;
    void OnDestroy() override;

private:
    void closeWhere(const std::function<bool(UIView&)>& shouldClose);
    void placeAt(GameObject& screen, int index);
    // Makes the template, names the object after it and places it: a perspective screen on the
    // perspective canvas, anything else at index among the root's children. Gives the task to the
    // screen. None, with the task given back and the reason logged, when it cannot be made.
    GameObject* openTemplate(const std::string& branch, const std::string& name,
                             std::shared_ptr<const ViewTemplateAsset> asset, LoadTaskHandle task, int index);
    void loadToast(const std::string& name, const std::string& content, float seconds,
                   std::shared_ptr<const Sprite> icon, bool hasIcon);
    void onToastTemplate(const std::string& name, const std::string& content, float seconds,
                         const std::shared_ptr<const Sprite>& icon, bool hasIcon,
                         std::shared_ptr<const ViewTemplateAsset> asset, const LoadTaskHandle& task);

    ISceneFlow* sceneFlow() const;

    Ref<CanvasScaler> rootScaler;
    Ref<Canvas> perspective;
    UIState state = UIState::Home;
    int bandCount = 0;
    bool isLoading = false;

    DisplaySettings display;
    Ref<ReplyNotices> notices; // On this object, added in Awake.
    SubscriptionSet reloginWatch;
};
