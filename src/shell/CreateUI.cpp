/*
 * Lets the rider pick a saved account, remove one or sign in with another, using one card per
 * available account plus one extra. Picking a card runs a chain of callbacks: token check, role
 * check, selection, then the data load, after which OnRoleDataReady is raised. A failed request
 * offers a retry from the start of the chain, while a rejected account leads through a short
 * message to the phone screen with its number filled in.
 */
#include "shell/CreateUI.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Awaitables.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "platform/ui/ViewInstantiator.h"
#include "server/AccountManager.h"
#include "server/RoleInfo.h"
#include "shell/AccountDataLoad.h"
#include "shell/MakerScreens.h"
#include "shell/RegisterUI.h"
#include "shell/Role.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"
#include "ui/ViewTemplateCache.h"

namespace {

constexpr float TOAST_SECONDS = 1.5f;
// Shorter than the toast, so the phone screen begins to load while the message is still showing.
constexpr float REREGISTER_DELAY = 1; // seconds

} // namespace

void CreateUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("info", info);
    binder.Bind("content", content);
    binder.Bind("scrollView", scrollView);
    binder.Value("itemWidth", itemWidth);
}

void CreateUI::Start() {
    AccountManager* accounts = AccountManager::Instance();
    const std::vector<RoleInfo> saved = accounts ? accounts->Accounts() : std::vector<RoleInfo>{};
    if (Text* heading = info.Get())
        heading->SetText(saved.empty() ? FIRST_ACCOUNT : CHOOSE_ACCOUNT);
    alignContent();
    for (const RoleInfo& account : saved)
        if (account.Avaliable())
            addCard(account.RoleID());
    // The last card carries -1 instead of a user id and is requested even when nothing is saved,
    // so the screen does not depend on having accounts.
    addCard(-1);
}

void CreateUI::OnDestroy() {
    // The card templates' load tasks are held for the whole life of the screen and given back
    // together here.
    ResourcesLoader::UnloadAsset(tasks);
    tasks.clear();
    UIView::OnDestroy();
}

std::vector<Role*> CreateUI::Cards() const {
    std::vector<Role*> alive;
    // Removed cards are not taken out of the list, so references that are empty or whose object is
    // already being destroyed are skipped here.
    for (const Ref<Role>& card : cards)
        if (Role* shown = card.Get(); shown && !shown->gameObject().IsDestroying())
            alive.push_back(shown);
    return alive;
}

// Cards centred while they all fit; from the left once they do not.
void CreateUI::alignContent() {
    RectTransform* area = content.Get();
    const RectTransform* visible = scrollView.Get();
    const AccountManager* accounts = AccountManager::Instance();
    if (!area || !visible || itemWidth <= 0)
        return;
    // Whole cards that fit in the visible width. With a width of 1000 and cards of 300 this is 3,
    // so three saved accounts are centred and a fourth moves the pivot to the left edge. The early
    // return above also keeps the division away from a zero itemWidth.
    const auto fitting = static_cast<std::size_t>(std::floor(visible->rect().width / itemWidth));
    const std::size_t saved = accounts ? accounts->Accounts().size() : 0;
    area->SetPivot(fitting >= saved ? Vector2{0.5f, 0.5f} : Vector2{0, 0.5f});
}

void CreateUI::addCard(std::int64_t userId) {
    ResourceManager* resources = ResourceManager::Instance();
    if (!resources) {
        Log::Error("CreateUI: no resource facade for the account cards");
        return;
    }
    resources->LoadPrefab(CARD_BRANCH, CARD_NAME, Guarded(this, &CreateUI::onCardTemplate, userId));
}

void CreateUI::onCardTemplate(std::int64_t userId, ResourceManager::Template asset, LoadTaskHandle task) {
    // Recorded before anything can fail, so that OnDestroy also unloads the task of a card that
    // was not made.
    tasks.push_back(task);
    RectTransform* area = content.Get();
    // A missing template is turned into an error result, so it shares the one failure path below
    // with a template that cannot be read.
    Result<std::shared_ptr<const ViewTemplate>> view =
        asset ? ViewTemplateCache::Get(asset, std::string(CARD_BRANCH) + "/" + CARD_NAME)
              : Result<std::shared_ptr<const ViewTemplate>>(Error::NotFound("no card template"));
    if (!area || !view) {
        Log::Error("CreateUI: account card not made: {}", view ? "no content" : view.error().message);
        return;
    }
    Result<GameObject*> made = ViewInstantiator::Instantiate(**view, &area->gameObject());
    Role* card = made ? (*made)->GetComponent<Role>() : nullptr;
    if (!card) {
        Log::Error("CreateUI: the account card template has no Role script");
        // The object was already placed under the content area, so without this a card with no
        // Role script would stay on screen.
        if (made)
            GameObject::Destroy(**made);
        return;
    }
    card->SetInfo(userId);
    card->onSelecteRole.Subscribe(Guarded(this, &CreateUI::onSelecteRole)).Detach();
    card->onRemoveRole.Subscribe(Guarded(this, &CreateUI::onRemoveRole)).Detach();
    card->onCreateRole.Subscribe(Guarded(this, &CreateUI::onCreateRole)).Detach();
    cards.push_back(Ref<Role>(card));
}

// First step of the sign-in chain and the point each retry returns to. The busy panel shown here
// stays up through the later steps until a step fails or the data load ends.
void CreateUI::onSelecteRole(std::int64_t userId) {
    AccountManager* accounts = AccountManager::Instance();
    if (!accounts)
        return;
    UITool::WaitHTTP();
    accounts->CheckToken(userId, Guarded(this, &CreateUI::onTokenChecked),
                         [self = Ref<CreateUI>(this), userId](const std::string&) {
                             if (self)
                                 self->retry(userId);
                         });
}

// Whichever request failed, the chain restarts with the token check, because the later steps
// depend on its result. Cancelling has no action of its own.
void CreateUI::retry(std::int64_t userId) { UITool::RetryHttp(Guarded(this, &CreateUI::onSelecteRole, userId), {}); }

// Runs when the token request was answered, so a false isValid is a refusal and not a network
// failure: it leads to a new sign-in, not to the retry dialog.
void CreateUI::onTokenChecked(bool isValid, std::int64_t userId) {
    AccountManager* accounts = AccountManager::Instance();
    if (!isValid || !accounts) {
        expired(userId);
        return;
    }
    accounts->CheckRole(userId, Guarded(this, &CreateUI::onRoleChecked),
                        [self = Ref<CreateUI>(this), userId](const std::string&) {
                            if (self)
                                self->retry(userId);
                        });
}

void CreateUI::onRoleChecked(const LoginInfo* login, std::int64_t userId) {
    AccountManager* accounts = AccountManager::Instance();
    // A reply without login data and one whose flag is not set are treated alike, as an expired
    // sign-in. The null test must come first, since Flag is read through the pointer.
    if (!login || !login->Flag() || !accounts) {
        expired(userId);
        return;
    }
    accounts->Select(userId, login->UUID(), login->Token(), Guarded(this, &CreateUI::onSelected, userId),
                     [self = Ref<CreateUI>(this), userId](const std::string&) {
                         if (self)
                             self->retry(userId);
                     });
}

// On success the busy panel is left up, because the data load that follows hides it when it ends.
// On refusal it has to be hidden here before the message is shown.
void CreateUI::onSelected(std::int64_t userId, bool isSelected) {
    if (isSelected) {
        loadData();
        return;
    }
    UITool::OnReceiveHTTP();
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->Prompt(NOT_SELECTED, TOAST_SECONDS);
    StartCoroutine(reRegister(userId));
}

void CreateUI::expired(std::int64_t userId) {
    UITool::OnReceiveHTTP();
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->Prompt(EXPIRED, TOAST_SECONDS);
    StartCoroutine(reRegister(userId));
}

Task CreateUI::reRegister(std::int64_t userId) {
    co_await WaitForSeconds(REREGISTER_DELAY);
    // The account is looked up after the wait, not before, since it may have been removed
    // meanwhile. The phone is copied out as a string because the screen opens later; an unknown
    // account gives an empty one.
    AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* saved = accounts ? accounts->GetRoleInfo(userId) : nullptr;
    const std::string phone = saved ? saved->Phone() : std::string();
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->LoadView(MakerScreens::RegisterUI.branch, MakerScreens::RegisterUI.name,
                       Guarded(this, &CreateUI::onPhoneScreen, phone), 0);
}

void CreateUI::onPhoneScreen(std::string phone, GameObject* screen) {
    if (RegisterUI* phoneScreen = screen ? screen->GetComponent<RegisterUI>() : nullptr)
        phoneScreen->SetPhone(phone, true);
    else
        Log::Error("CreateUI: the phone screen could not be opened");
    Close();
}

void CreateUI::onRemoveRole(std::int64_t userId) {
    if (AccountManager* accounts = AccountManager::Instance())
        accounts->Remove(userId);
    // One account fewer may let the rest fit, so the pivot is worked out again after the removal.
    alignContent();
}

void CreateUI::onCreateRole(std::int64_t) {
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->LoadView(MakerScreens::RegisterUI.branch, MakerScreens::RegisterUI.name,
                       Guarded(this, &CreateUI::onRegisterScreen), 0);
}

// The chooser closes only once the phone screen exists; if that fails it stays open, so the rider
// still has a screen to use.
void CreateUI::onRegisterScreen(GameObject* screen) {
    if (!screen) {
        Log::Error("CreateUI: the phone screen could not be opened");
        return;
    }
    Close();
}

// No cancel callback is passed, so cancelling the load's retry dialog leaves this chooser as it
// is.
void CreateUI::loadData() { AccountDataLoad::Start(*this, Guarded(this, &CreateUI::onDataLoaded)); }

// The chooser does not close itself here; it passes itself to the listeners with the event.
void CreateUI::onDataLoaded() { OnRoleDataReady.Raise(this); }
