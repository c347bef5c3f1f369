#include "ui/UIViewRoot.h"

#include <cmath>
#include <regex>

#include "base/MetaData.h"
#include "base/TextHelpers.h"
#include "base/VersionInfo.h"
#include "devices/WexoSDK.h"
#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/SystemInfo.h"
#include "platform/core/Task.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/store/Settings.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScriptRegistry.h"
#include "platform/ui/ViewInstantiator.h"
#include "playback/SoundManager.h"
#include "rooms/UDPClient.h"
#include "transport/HttpUtility.h"
#include "transport/MotionCode.h"
#include "ui/ConfirmUI.h"
#include "ui/IInvitePopup.h"
#include "ui/PromptWithIcon.h"
#include "ui/UIPath.h"
#include "ui/UIScripts.h"
#include "ui/UIView.h"
#include "ui/ViewTemplateCache.h"

namespace {

constexpr float VERSION_FONT_SIZE = 28;
constexpr const char* HIDDEN_LEFT_TEXT = "取消";
constexpr const char* RELOGIN_SCRIPT = "ReLogin";

} // namespace

void UIViewRoot::Awake() {
    SingletonBehaviour<UIViewRoot>::Awake();
    UIScripts::Register();
    // The flow sits above the screens and the ride; start-up registers it by name.
    if (const ScriptRegistry::Entry* flow = ScriptRegistry::Find(ISceneFlow::SCRIPT_NAME);
        flow && !gameObject().GetComponent<ISceneFlow>())
        flow->create(gameObject());
    RectTransform::Of(gameObject());
    if (!gameObject().GetComponent<Canvas>())
        gameObject().AddComponent<Canvas>();
    if (!gameObject().GetComponent<CanvasScaler>())
        gameObject().AddComponent<CanvasScaler>();

    // Version text styles: grey shadow under white text, lower left.
    int fontSize = static_cast<int>(VERSION_FONT_SIZE * gameObject().transform.localScale.y);
    versionBackground = GuiStyle{"Arial", fontSize, Color::Grey(), TextAnchor::LowerLeft};
    versionForground = GuiStyle{"Arial", fontSize, Color::White(), TextAnchor::LowerLeft};

    state = UIState::Home;
    rootScaler = Ref<CanvasScaler>(gameObject().GetComponent<CanvasScaler>());
    bandCount = 0;

    std::string stored = Settings::GetString(QUALITY_KEY, "N/A");
    if (stored == "N/A") {
        quality = ChooseQuality();
        Settings::SetString(QUALITY_KEY, quality);
    } else {
        quality = stored;
    }
    hdr = Settings::GetInt(HDR_KEY, 1) > 0;
    bullet = Settings::GetInt(BULLET_KEY, 1) > 0;

    subscriptions.Add(
        UDPClient::onHeartbeat.Subscribe([this](const Messages::M0414_HeartbeatResp& resp) { onHeartBeat(resp); }));
    subscriptions.Add(HttpUtility::motionNotify.Subscribe(
        [this](std::int64_t code, const std::string& message) { onMotionData(code, message); }));
    subscriptions.Add(ImmediateGui::OnGui().Subscribe([this] { onGui(); }));
    ShowVersion(true);

    if (CanvasScaler* canvasScaler = rootScaler.Get(); canvasScaler && canvasScaler->referenceResolution.y > 0)
        standard_ratio = canvasScaler->referenceResolution.x / canvasScaler->referenceResolution.y;
    CalculateRatio();

    StartCoroutine(watchKickOff());
}

void UIViewRoot::OnDestroy() {
    SingletonBehaviour<UIViewRoot>::OnDestroy();
    StopAllCoroutines();
    subscriptions.Clear();
    reloginWatch.Clear();
}

void UIViewRoot::OnRestart() {
    // The root stays; its screens go, last first.
    std::vector<GameObject*> children = gameObject().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        Object::Destroy(**it);
}

void UIViewRoot::Update() {
    // The communication-failure dialog went away without its button: failures show again.
    if (hasNetworkError && !isNetworkDialogOpening && !networkDialog)
        hasNetworkError = false;
}

LoadTaskHandle UIViewRoot::LoadView(const std::string& branch, const std::string& name, ViewCallback callback,
                                    int index, bool reuse) {
    Log::Info("Load View: {}", name);
    if (reuse) {
        for (GameObject* child : gameObject().Children()) {
            if (child->name() != name || child->IsDestroying())
                continue;
            UIView* view = child->GetComponent<UIView>();
            if (view && view->Mode() == UIMode::Orthographic) {
                int count = static_cast<int>(gameObject().ChildCount());
                int place = index < 0 ? index + count : index;
                child->SetSiblingIndex(static_cast<std::size_t>(std::max(0, place)));
            }
            if (callback)
                callback(child);
            return nullptr;
        }
    }
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) {
        Log::Error("Load View: {}/{} has no resource facade to come from", branch, name);
        if (callback)
            callback(nullptr);
        return nullptr;
    }
    Ref<UIViewRoot> self(this);
    return resources->LoadPrefab(
        branch, name,
        [self, branch, name, callback, index](std::shared_ptr<const ViewTemplateAsset> asset, LoadTaskHandle task) {
            if (!self) {
                ResourcesLoader::UnloadAsset(task);
                if (callback)
                    callback(nullptr);
                return;
            }
            self->onTemplate(branch, name, std::move(asset), std::move(task), callback, index);
        });
}

AsyncOperation<GameObject*> UIViewRoot::OpenView(const std::string& branch, const std::string& name, int index,
                                                 bool reuse) {
    AsyncOperation<GameObject*> opened;
    LoadView(
        branch, name, [opened](GameObject* screen) mutable { opened.Complete(screen); }, index, reuse);
    return opened;
}

void UIViewRoot::onTemplate(const std::string& branch, const std::string& name,
                            std::shared_ptr<const ViewTemplateAsset> asset, LoadTaskHandle task,
                            const ViewCallback& callback, int index) {
    const std::string label = branch + "/" + name;
    auto fail = [&](const std::string& why) {
        Log::Error("Load View: {} failed: {}", label, why);
        ResourcesLoader::UnloadAsset(task);
        if (callback)
            callback(nullptr);
    };
    if (!asset) {
        fail("no template");
        return;
    }
    Result<std::shared_ptr<const ViewTemplate>> view = ViewTemplateCache::Get(asset, label);
    if (!view) {
        fail(view.error().message);
        return;
    }
    Result<GameObject*> made = ViewInstantiator::Instantiate(**view);
    if (!made) {
        fail(made.error().message);
        return;
    }
    GameObject& object = **made;
    object.SetName(name);
    UIView* screen = object.GetComponent<UIView>();
    RectTransform& rect = RectTransform::Of(object);
    if (Canvas* canvas = perspective.Get(); screen && screen->Mode() == UIMode::Perspective && canvas) {
        rect.SetParent(&canvas->gameObject());
    } else {
        rect.SetParent(&gameObject());
        int count = static_cast<int>(gameObject().ChildCount());
        int place = index < 0 ? index + count : index;
        object.SetSiblingIndex(static_cast<std::size_t>(std::max(0, place)));
    }
    if (screen)
        screen->SetTask(std::move(task));
    else
        ResourcesLoader::UnloadAsset(task);
    Trace::Line("screen opened: " + label);
    OnViewOpened.Raise(object);
    if (callback)
        callback(&object);
}

int UIViewRoot::LastIndex() const { return static_cast<int>(gameObject().ChildCount()) - 1 - bandCount; }

void UIViewRoot::Push() { ++bandCount; }

void UIViewRoot::Pop() { bandCount = std::max(0, bandCount - 1); }

std::vector<UIView*> UIViewRoot::Views() const {
    std::vector<UIView*> views;
    for (GameObject* child : gameObject().Children())
        if (UIView* view = child->GetComponent<UIView>(); view && !child->IsDestroying())
            views.push_back(view);
    return views;
}

void UIViewRoot::closeWhere(const std::function<bool(UIView&)>& shouldClose) {
    std::size_t count = gameObject().ChildCount();
    for (std::size_t i = count; i-- > 0;) {
        if (i >= gameObject().ChildCount())
            continue;
        UIView* view = gameObject().GetChild(i).GetComponent<UIView>();
        if (view && shouldClose(*view))
            view->Close();
    }
}

void UIViewRoot::CloseAllViewExclude(const std::string& name) {
    closeWhere([&](UIView& view) { return view.gameObject().name() != name; });
}

void UIViewRoot::CloseAllViewInclude(const std::string& name) {
    closeWhere([&](UIView& view) { return view.gameObject().name() == name; });
}

void UIViewRoot::Perspective(Canvas* canvas) { perspective = Ref<Canvas>(canvas); }

void UIViewRoot::OnClick() {
    if (SoundManager* sound = SoundManager::Instance())
        sound->OnClick();
}

void UIViewRoot::ShowInvite(const Messages::M0415_NoticePkResp& resp) {
    // Every open screen passes the same notice on; it counts once.
    std::string key = resp.SerializeAsString();
    std::uint64_t frame = Time::frameCount();
    if (key == lastInvite && frame == lastInviteFrame)
        return;
    lastInvite = key;
    lastInviteFrame = frame;
    pendingInvites.push_back(resp);
    if (isInviteOpening)
        return;
    isInviteOpening = true;
    Ref<UIViewRoot> self(this);
    LoadView<IInvitePopup>(
        "CommonUI", "BeInvited",
        [self](IInvitePopup* popup) {
            if (!self)
                return;
            self->isInviteOpening = false;
            std::vector<Messages::M0415_NoticePkResp> notices = std::move(self->pendingInvites);
            self->pendingInvites.clear();
            if (!popup)
                return;
            for (const Messages::M0415_NoticePkResp& notice : notices)
                popup->OnNoticePk(notice);
        },
        LastIndex(), true);
}

bool UIViewRoot::needChangeSize() const { return std::fabs(1 - static_ratio) > 0.01f; }

void UIViewRoot::CalculateRatio() {
    screen_ratio = static_cast<float>(Screen::width()) / static_cast<float>(Screen::height());
    static_ratio = screen_ratio / standard_ratio;
}

void UIViewRoot::Prompt(const std::string& content, float seconds) {
    loadToast("Prompt", content, seconds, nullptr, false);
}

void UIViewRoot::PromptWithIcon(const std::string& content, float seconds, std::shared_ptr<const Sprite> icon) {
    loadToast("PromptWithIcon", content, seconds, std::move(icon), true);
}

void UIViewRoot::loadToast(const std::string& name, const std::string& content, float seconds,
                           std::shared_ptr<const Sprite> icon, bool hasIcon) {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) {
        Log::Error("toast \"{}\" has no resource facade to come from", content);
        return;
    }
    Ref<UIViewRoot> self(this);
    // The task is kept by the loader: from the first toast on "Prefabs/CommonUI" stays loaded.
    resources->LoadPrefab(
        "CommonUI", name,
        [self, name, content, seconds, icon, hasIcon](std::shared_ptr<const ViewTemplateAsset> asset, LoadTaskHandle) {
            if (!self)
                return;
            if (!asset) {
                Log::Error("toast template CommonUI/{} missing: \"{}\" not shown", name, content);
                return;
            }
            Result<std::shared_ptr<const ViewTemplate>> view = ViewTemplateCache::Get(asset, "CommonUI/" + name);
            Result<GameObject*> made = view ? ViewInstantiator::Instantiate(**view) : Result<GameObject*>(view.error());
            if (!made) {
                Log::Error("toast CommonUI/{} not made: {}", name, made.error().message);
                return;
            }
            GameObject& object = **made;
            object.SetName(name);
            RectTransform::Of(object).SetParent(&self->gameObject());
            Trace::Line("screen opened: CommonUI/" + name);
            OnViewOpened.Raise(object);
            ::Prompt* toast = object.GetComponent<::Prompt>();
            if (!toast) {
                Log::Error("toast CommonUI/{} has no Prompt script", name);
                Object::Destroy(object);
                return;
            }
            if (hasIcon)
                if (auto* withIcon = dynamic_cast<::PromptWithIcon*>(toast))
                    withIcon->SetIcon(icon);
            toast->WaitTime(content, seconds);
        });
}

void UIViewRoot::SetQuality(const std::string& suffix) {
    quality = suffix == LOW_QUALITY ? LOW_QUALITY : "";
    Settings::SetString(QUALITY_KEY, quality);
    raiseHDR();
}

void UIViewRoot::SetHDR(bool value) {
    hdr = value;
    Settings::SetInt(HDR_KEY, value ? 1 : 0);
    raiseHDR();
}

void UIViewRoot::SetBullet(bool value) {
    bullet = value;
    Settings::SetInt(BULLET_KEY, value ? 1 : 0);
}

void UIViewRoot::raiseHDR() {
    if (onHDRChanged.ListenerCount() > 0)
        onHDRChanged.Raise(hdr && HighQuality());
}

std::string UIViewRoot::ChooseQuality() {
    int frequency = SystemInfo::ProcessorFrequencyMhz();
    bool isCapable = SystemInfo::ProcessorCount() > 3 && (frequency >= 2300 || frequency <= 0) &&
                     SystemInfo::SystemMemorySizeMb() >= 6000 && SystemInfo::GraphicsMemorySizeMb() >= 1024;
    if (!isCapable)
        return LOW_QUALITY;
    const std::string name = SystemInfo::GraphicsDeviceName();
    if (std::regex_search(name, std::regex("^Mali-G\\D*\\d+."))) {
        std::optional<int> number = TextHelpers::FirstNumber(name);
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

bool UIViewRoot::IsDebug() { return MetaData::GetBoolean("isDebug", false) || WexoSDK::isDebug(); }

void UIViewRoot::ShowVersion(bool show) {
    bool isDebug = IsDebug();
    showVersion = show || isDebug;
    versionText =
        std::string(VersionInfo::Version()) + " Build " + VersionInfo::BUILD + " " + (isDebug ? "(Test)" : "");
}

void UIViewRoot::onGui() {
    if (!showVersion)
        return;
    float height = static_cast<float>(Screen::height());
    ImmediateGui::Label({18, height - 68, 200, 60}, versionText, versionBackground);
    ImmediateGui::Label({20, height - 70, 200, 60}, versionText, versionForground);
}

Task UIViewRoot::watchKickOff() {
    co_await WaitUntil([this] { return isKickedOff; });
    Trace::Line("kick-off: the account signed in on another device");
    LoadView<ConfirmUI>(UIPath::ConfirmUI.branch, UIPath::ConfirmUI.name, [](ConfirmUI* dialog) {
        if (!dialog)
            return;
        dialog->SetMessage(KICK_OFF_MESSAGE)
            .SetRight(
                true, [] { QuitApp(); }, "关闭")
            .SetLeft(
                true, [] { Restart(true); }, "重启");
    });
}

void UIViewRoot::Relogin(std::function<void()> callback) {
    if (callback)
        reloginWatch.Add(onReloginReady.Subscribe(std::move(callback)));
    // The flow drives screens from above this layer; start-up registers it by name.
    if (const ScriptRegistry::Entry* flow = ScriptRegistry::Find(RELOGIN_SCRIPT))
        flow->create(gameObject());
    else
        Log::Error("Relogin: no \"{}\" script is registered", RELOGIN_SCRIPT);
}

void UIViewRoot::RearmKickOff() {
    isKickedOff = false;
    StartCoroutine(watchKickOff());
}

ISceneFlow* UIViewRoot::sceneFlow() const {
    ISceneFlow* flow = gameObject().GetComponent<ISceneFlow>();
    if (!flow)
        Log::Error("the screen root has no scene flow");
    return flow;
}

bool UIViewRoot::StartGame(GameType gameType, std::int64_t gameID, std::int64_t pilotID) {
    ISceneFlow* flow = sceneFlow();
    return flow && flow->StartGame(gameType, gameID, pilotID);
}

bool UIViewRoot::EndGame(HomeTask::Task task) {
    ISceneFlow* flow = sceneFlow();
    return flow && flow->EndGame(task);
}

bool UIViewRoot::NextGame(GameType gameType, std::int64_t gameID) {
    ISceneFlow* flow = sceneFlow();
    return flow && flow->NextGame(gameType, gameID);
}

bool UIViewRoot::QuitGame() {
    ISceneFlow* flow = sceneFlow();
    return flow && flow->QuitGame();
}

void UIViewRoot::PreLoad(GameType gameType, std::int64_t gameID, PreloadCallback callback) {
    if (ISceneFlow* flow = sceneFlow())
        flow->PreLoad(gameType, gameID, std::move(callback));
    else if (callback)
        callback(0, 0);
}

void UIViewRoot::Unload() {
    if (ISceneFlow* flow = sceneFlow())
        flow->Unload();
}

std::size_t UIViewRoot::CachedTaskCount() const {
    ISceneFlow* flow = sceneFlow();
    return flow ? flow->CachedTaskCount() : 0;
}

void UIViewRoot::AssignLightmap(const std::string& scene) {
    if (ISceneFlow* flow = sceneFlow())
        flow->AssignLightmap(scene);
}

void UIViewRoot::ReOpen() {
    if (ISceneFlow* flow = sceneFlow())
        flow->ReOpen();
}

void UIViewRoot::onHeartBeat(const Messages::M0414_HeartbeatResp& resp) {
    if (isKickedOff)
        return;
    isKickedOff = resp.roleid() == 0;
}

void UIViewRoot::showReplyDialog(const std::string& message, std::function<void()> action, bool isNetworkError) {
    Ref<UIViewRoot> self(this);
    if (isNetworkError)
        isNetworkDialogOpening = true;
    LoadView<ConfirmUI>(
        UIPath::ConfirmUI.branch, UIPath::ConfirmUI.name,
        [self, message, action = std::move(action), isNetworkError](ConfirmUI* dialog) {
            if (self && isNetworkError) {
                self->isNetworkDialogOpening = false;
                self->networkDialog = Ref<ConfirmUI>(dialog);
            }
            if (!dialog)
                return;
            dialog->SetMessage(message).SetLeft(false, nullptr, HIDDEN_LEFT_TEXT).SetRight(true, action, "确定");
        });
}

void UIViewRoot::onMotionData(std::int64_t code, const std::string& message) {
    if (isKickedOff)
        return;
    if (code == MotionCode::EXEC_ERROR) {
        showReplyDialog("数据异常", nullptr, false);
    } else if (code == MotionCode::REQUEST_ERROR) {
        showReplyDialog(message, nullptr, false);
    } else if (code == MotionCode::KICKOFF) {
        isKickedOff = true;
    } else if (code >= 400 && !hasNetworkError && !isLoading) {
        hasNetworkError = true;
        Ref<UIViewRoot> self(this);
        showReplyDialog(
            "通讯异常",
            [self] {
                if (self)
                    self->hasNetworkError = false;
            },
            true);
    }
}

void UIViewRoot::Restart(bool reload, std::function<void()> callback) {
    Trace::Line(reload ? "restart" : "quit");
    if (onRestart.ListenerCount() > 0)
        onRestart.Raise();
    onRestart.Clear();
    if (!Engine::HasCurrent())
        return;
    SceneManager& scenes = Engine::Current().Scenes();
    auto finish = [reload, callback] {
        if (!Engine::HasCurrent())
            return;
        if (!reload) {
            if (callback)
                callback();
            return;
        }
        Engine::Current()
            .Scenes()
            .LoadScene("Main", LoadSceneMode::Single)
            .OnCompleted([callback](const Result<void>& loaded) {
                if (!loaded)
                    Log::Error("restart: scene Main not loaded: {}", loaded.error().message);
                if (callback)
                    callback();
            });
    };
    auto unloadOthers = [finish] {
        std::vector<std::string> others;
        for (Scene* scene : Engine::Current().Scenes().LoadedScenes())
            if (scene->name() != "Restart")
                others.push_back(scene->name());
        if (others.empty()) {
            finish();
            return;
        }
        auto left = std::make_shared<std::size_t>(others.size());
        for (const std::string& name : others)
            Engine::Current().Scenes().UnloadScene(name).OnCompleted([left, finish](const Result<void>&) {
                if (--*left == 0)
                    finish();
            });
    };
    if (Scene* waiting = scenes.GetSceneByName("Restart")) {
        scenes.SetActiveScene(*waiting);
        unloadOthers();
        return;
    }
    scenes.LoadScene("Restart", LoadSceneMode::Additive).OnCompleted([unloadOthers](const Result<void>& loaded) {
        SceneManager& manager = Engine::Current().Scenes();
        if (Scene* made = loaded ? manager.GetSceneByName("Restart") : nullptr) {
            manager.SetActiveScene(*made);
            GameObject& eye = GameObject::Create("Camera");
            eye.SetTag("MainCamera");
            eye.AddComponent<Camera>().backgroundColor = Color::White();
        } else {
            Log::Error("restart: no scene Restart to wait in");
        }
        unloadOthers();
    });
}

void UIViewRoot::QuitApp() {
    Restart(false, [] { WexoSDK::Quit(); });
}
