/*
 * Turns view templates into screens under one root object and carries the application through a
 * restart. A request enters at LoadView or loadToast, goes to the resource facade and comes back
 * to openTemplate, which instantiates, parents and announces the screen. Stacking rests on sibling
 * order: placeAt sets it, and LastIndex reads it against the band count. Awake has to come first,
 * as it attaches the canvas, the notices and the scene flow that later methods use. Restart is
 * static and hands its work to a separate object.
 */
#include "ui/UIViewRoot.h"

#include "devices/WexoSDK.h"
#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/Engine.h"
#include "platform/core/Guarded.h"
#include "platform/core/Task.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScriptRegistry.h"
#include "platform/ui/ViewInstantiator.h"
#include "playback/SoundManager.h"
#include "ui/PromptWithIcon.h"
#include "ui/UIScripts.h"
#include "ui/UIView.h"
#include "ui/ViewTemplateCache.h"

namespace {

constexpr const char* RELOGIN_SCRIPT = "ReLogin";
constexpr const char* RESTART_SCENE = "Restart";

// Carries one restart on an object of the kept scene: the scenes it unloads take every other
// object with them. Made by UIViewRoot::Restart; destroys itself when the restart is done.
class RestartRun final : public Component {
public:
    void Begin(bool reload, std::function<void()> callback) { StartCoroutine(run(reload, std::move(callback))); }

private:
    Task run(bool reload, std::function<void()> callback);
};

// The restart waits in the scene "Restart", made with a white camera unless one is waiting already.
Task RestartRun::run(bool reload, std::function<void()> callback) {
    SceneManager& scenes = Engine::Current().Scenes();
    if (Scene* waiting = scenes.GetSceneByName(RESTART_SCENE)) {
        scenes.SetActiveScene(*waiting);
    } else {
        SceneManager::LoadResult loaded = co_await scenes.LoadScene(RESTART_SCENE, LoadSceneMode::Additive);
        // A failed load and a scene that cannot be found afterwards give the same null; the
        // restart logs it and goes on.
        if (Scene* made = loaded ? scenes.GetSceneByName(RESTART_SCENE) : nullptr) {
            scenes.SetActiveScene(*made);
            GameObject& eye = GameObject::Create("Camera");
            eye.SetTag("MainCamera");
            eye.AddComponent<Camera>().backgroundColor = Color::White();
        } else {
            Log::Error("restart: no scene Restart to wait in");
        }
    }

    // The unloads are all started before the first is awaited, so they can overlap.
    std::vector<AsyncOperation<SceneManager::LoadResult>> unloads;
    for (Scene* scene : scenes.LoadedScenes())
        if (scene->name() != RESTART_SCENE)
            unloads.push_back(scenes.UnloadScene(scene->name()));
    // A scene that went already is as good as unloaded.
    for (const AsyncOperation<SceneManager::LoadResult>& unload : unloads)
        static_cast<void>(co_await unload);

    if (reload) {
        SceneManager::LoadResult loaded = co_await scenes.LoadScene("Main", LoadSceneMode::Single);
        if (!loaded)
            Log::Error("restart: scene Main not loaded: {}", loaded.error().message);
    }
    // Runs even when Main failed to load, so a caller cannot take it as proof of success.
    if (callback)
        callback();
    // The carrier is exempt from scene unloading and would otherwise stay behind after each
    // restart. This comes last because it destroys the object the coroutine runs on.
    Object::Destroy(gameObject());
}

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

    state = UIState::Home;
    rootScaler = Ref<CanvasScaler>(gameObject().GetComponent<CanvasScaler>());
    bandCount = 0;

    display.Load(gameObject());
    ReplyNotices* replies = gameObject().GetComponent<ReplyNotices>();
    notices = Ref<ReplyNotices>(replies ? replies : &gameObject().AddComponent<ReplyNotices>());
}

// onReloginReady is static and outlives the root, so the callbacks added by Relogin have to be
// unsubscribed here.
void UIViewRoot::OnDestroy() {
    SingletonBehaviour<UIViewRoot>::OnDestroy();
    reloginWatch.Clear();
}

void UIViewRoot::OnRestart() {
    // The root stays; its screens go, last first.
    std::vector<GameObject*> children = gameObject().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
        Object::Destroy(**it);
}

// The callback may run before this returns: at once for a reused screen or a missing facade,
// otherwise when the loader answers. A null handle therefore does not mean failure; only the
// object passed to the callback tells.
LoadTaskHandle UIViewRoot::LoadView(const std::string& branch, const std::string& name, ViewCallback callback,
                                    int index, bool reuse) {
    Log::Info("Load View: {}", name);
    if (reuse) {
        for (GameObject* child : gameObject().Children()) {
            // A child marked for destruction can still be listed, and reusing it would hand out a
            // dying screen. The first live match wins.
            if (child->name() != name || child->IsDestroying())
                continue;
            // Only orthographic screens are moved; a child with no UIView or another mode is
            // handed back where it stands.
            UIView* view = child->GetComponent<UIView>();
            if (view && view->Mode() == UIMode::Orthographic)
                placeAt(*child, index);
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
            // The load can outlast the root. Nobody can take over the asset then, so it is given
            // back, and the caller still hears null instead of waiting on.
            if (!self) {
                ResourcesLoader::UnloadAsset(task);
                if (callback)
                    callback(nullptr);
                return;
            }
            // Ownership of the task passes to openTemplate, which gives it to the screen or
            // unloads it. OnViewOpened is raised in there, so its listeners run before the
            // callback.
            GameObject* object = self->openTemplate(branch, name, std::move(asset), std::move(task), index);
            if (callback)
                callback(object);
        });
}

AsyncOperation<GameObject*> UIViewRoot::OpenView(const std::string& branch, const std::string& name, int index,
                                                 bool reuse) {
    AsyncOperation<GameObject*> opened;
    // With reuse the callback can run inside this call, so the operation may be complete before
    // the caller awaits it.
    LoadView(
        branch, name, [opened](GameObject* screen) mutable { opened.Complete(screen); }, index, reuse);
    return opened;
}

GameObject* UIViewRoot::openTemplate(const std::string& branch, const std::string& name,
                                     std::shared_ptr<const ViewTemplateAsset> asset, LoadTaskHandle task, int index) {
    const std::string label = branch + "/" + name;
    // The early exits go through here so that the load is given back; it must not be called once
    // the task has been moved to the screen.
    auto fail = [&](const std::string& why) -> GameObject* {
        Log::Error("Load View: {} failed: {}", label, why);
        ResourcesLoader::UnloadAsset(task);
        return nullptr;
    };
    if (!asset)
        return fail("no template");
    Result<std::shared_ptr<const ViewTemplate>> view = ViewTemplateCache::Get(asset, label);
    if (!view)
        return fail(view.error().message);
    Result<GameObject*> made = ViewInstantiator::Instantiate(**view);
    if (!made)
        return fail(made.error().message);
    GameObject& object = **made;
    // Reuse in LoadView and the CloseAllView methods that take a name compare with this, so it
    // must be the requested name, not one from the template.
    object.SetName(name);
    UIView* screen = object.GetComponent<UIView>();
    RectTransform& rect = RectTransform::Of(object);
    if (Canvas* canvas = perspective.Get(); screen && screen->Mode() == UIMode::Perspective && canvas) {
        rect.SetParent(&canvas->gameObject());
    } else {
        // Parented first, because placeAt counts the screen itself: with three children present,
        // the new one makes four and index -1 becomes 3, the top.
        rect.SetParent(&gameObject());
        placeAt(object, index);
    }
    // The screen takes over the load. An object without a UIView has nowhere to keep it, so the
    // load is given back at once.
    if (screen)
        screen->SetTask(std::move(task));
    else
        ResourcesLoader::UnloadAsset(task);
    Trace::Line("screen opened: " + label);
    OnViewOpened.Raise(object);
    return &object;
}

void UIViewRoot::placeAt(GameObject& screen, int index) {
    // Negative indexes count from the end, once the screen is among the root's children.
    const int count = static_cast<int>(gameObject().ChildCount());
    const int place = index < 0 ? index + count : index;
    // An index too far below zero lands at the bottom: -6 with four children gives -2, then 0. Too
    // large an index is passed on as it is.
    screen.SetSiblingIndex(static_cast<std::size_t>(std::max(0, place)));
}

// With six children and a band of two this is 6 - 1 - 2 = 3. With no children and no band it is
// -1, which LoadView reads as the top.
int UIViewRoot::LastIndex() const { return static_cast<int>(gameObject().ChildCount()) - 1 - bandCount; }

void UIViewRoot::Push() { ++bandCount; }

// Stops at zero: a surplus Pop would otherwise push LastIndex beyond the last child.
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
    // Runs from the top down, so removing a child does not shift those still to be visited. One
    // Close may take several: if closing the view at 4 leaves two children, 3 and 2 are skipped
    // and the walk resumes at 1.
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
    resources->LoadPrefab(
        "CommonUI", name,
        Guarded(this, &UIViewRoot::onToastTemplate, name, content, seconds, std::move(icon), hasIcon));
}

void UIViewRoot::onToastTemplate(const std::string& name, const std::string& content, float seconds,
                                 const std::shared_ptr<const Sprite>& icon, bool hasIcon,
                                 std::shared_ptr<const ViewTemplateAsset> asset, const LoadTaskHandle&) {
    // The loader keeps the task: from the first toast on "Prefabs/CommonUI" stays loaded.
    GameObject* object = openTemplate("CommonUI", name, std::move(asset), nullptr, -1);
    if (!object) {
        Log::Error("toast \"{}\" not shown", content);
        return;
    }
    ::Prompt* toast = object->GetComponent<::Prompt>();
    // The leading :: picks the global class, since inside this class the bare name means its
    // method. The object is already placed here, so it has to be destroyed when it cannot act as a
    // toast.
    if (!toast) {
        Log::Error("toast CommonUI/{} has no Prompt script", name);
        Object::Destroy(*object);
        return;
    }
    if (hasIcon)
        if (auto* withIcon = dynamic_cast<::PromptWithIcon*>(toast))
            withIcon->SetIcon(icon);
    toast->WaitTime(content, seconds);
}

void UIViewRoot::Relogin(std::function<void()> callback) {
    // Subscribed before the flow is created, so a notice raised during its creation is not missed.
    // Each call with a callback adds a subscription, held until OnDestroy.
    if (callback)
        reloginWatch.Add(onReloginReady.Subscribe(std::move(callback)));
    // The flow drives screens from above this layer; start-up registers it by name.
    if (const ScriptRegistry::Entry* flow = ScriptRegistry::Find(RELOGIN_SCRIPT))
        flow->create(gameObject());
    else
        Log::Error("Relogin: no \"{}\" script is registered", RELOGIN_SCRIPT);
}

void UIViewRoot::ClearKickOff() {
    if (notices)
        notices->ClearKickOff();
}

// Looked up on each call and logged here when absent, so callers only have to choose their own
// answer: false, zero or nothing.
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

// Without a flow the callback gets (0, 0): count equals total, which is how the last report is
// recognised, so a waiting caller can finish.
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

void UIViewRoot::ShowInvite(const Messages::M0415_NoticePkResp& resp) {
    if (notices)
        notices->ShowInvite(resp);
}

void UIViewRoot::onHeartBeat(const Messages::M0414_HeartbeatResp& resp) {
    if (notices)
        notices->onHeartBeat(resp);
}

void UIViewRoot::onMotionData(std::int64_t code, const std::string& message) {
    if (notices)
        notices->onMotionData(code, message);
}

void UIViewRoot::Restart(bool reload, std::function<void()> callback) {
    Trace::Line(reload ? "restart" : "quit");
    if (onRestart.ListenerCount() > 0)
        onRestart.Raise();
    // Emptied before the new scenes load, so what subscribes during that load is kept and the old
    // listeners are not called by the next restart.
    onRestart.Clear();
    // With no engine there is nothing to unload; the notice has gone out, but the callback is not
    // run.
    if (!Engine::HasCurrent())
        return;
    GameObject& carrier = GameObject::Create("RestartRun");
    // Has to precede Begin, whose coroutine unloads the scenes around this object.
    carrier.DontDestroyOnLoad();
    carrier.AddComponent<RestartRun>().Begin(reload, std::move(callback));
}

void UIViewRoot::QuitApp() {
    Restart(false, [] { WexoSDK::Quit(); });
}
