/*
 * Carries a save from the finish button to its reply and picks the ride of the FTP test. beginWait
 * locks the button and opens the busy panel; onReply or onTransportError ends that wait and
 * decides what follows. isWaiting records an open wait, so that OnDestroy can end it when the
 * editor closes early.
 */
#include "screens/home/ProfileEditor.h"

#include <charconv>

#include "base/GameType.h"
#include "devices/WexoSDK.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/Awaitables.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"
#include "ride/RideScene.h"
#include "server/ConfigManager.h"
#include "ui/ConfirmUI.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

void ProfileEditor::OnDestroy() {
    // Closed with a request out: its answer will do nothing, so the panel goes now.
    if (isWaiting)
        endWait();
    InnerUITemplate::OnDestroy();
}

void ProfileEditor::onBack() {
    // Both conditions are needed: outside the exam the same editor goes back in the ordinary way.
    if (isExamStep && WexoSDK::isFTPExam())
        askEndTest();
    else
        InnerUITemplate::onBack();
}

void ProfileEditor::setFinishAnswering(bool isAnswering) const {
    if (Button* button = finishButton())
        button->SetInteractable(isAnswering);
}

void ProfileEditor::holdFinishUntil(std::function<bool()> isReady) {
    // Locked before the coroutine starts, so no press gets in while the condition is still open.
    setFinishAnswering(false);
    StartCoroutine(releaseFinishWhen(std::move(isReady)));
}

// Taken by value, so the coroutine owns the predicate after the caller has returned; whatever it
// captures must live as long as the wait.
Task ProfileEditor::releaseFinishWhen(std::function<bool()> isReady) {
    co_await WaitUntil(std::move(isReady));
    setFinishAnswering(true);
}

void ProfileEditor::prompt(const std::string& text) const {
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->Prompt(text, PROMPT_SECONDS);
}

void ProfileEditor::beginWait() {
    setFinishAnswering(false);
    // Must be paired with endWait, or the busy panel outlasts the request.
    isWaiting = true;
    UITool::WaitHTTP(false);
}

void ProfileEditor::endWait() {
    isWaiting = false;
    UITool::OnReceiveHTTP();
}

// Guarded ties the callback to this object, so a reply that comes after the editor has closed does
// not reach onReply.
AccountManager::InfoCallback ProfileEditor::replyCallback() { return Guarded(this, &ProfileEditor::onReply); }

AccountManager::ErrorCallback ProfileEditor::errorCallback() { return Guarded(this, &ProfileEditor::onTransportError); }

void ProfileEditor::onReply(bool success, const std::string&, const RoleInfo*) {
    // The wait ends before onSaved, which may close this editor: with isWaiting already false,
    // OnDestroy does not end it a second time.
    endWait();
    // The server's message is its own text: it is not logged.
    Log::Info("{}: the profile change was {}", gameObject().name(), success ? "saved" : "refused");
    if (success)
        prompt(SAVED_TEXT);
    else
        prompt(refusedText());
    onSaved(success);
}

// After a success the button stays locked, because the editor is being left. An override that
// keeps the editor open must unlock it itself.
void ProfileEditor::onSaved(bool success) {
    if (success) {
        LoadView(UIPath::ChangeRoleInfoUI, true, 0);
        return;
    }
    setFinishAnswering(true);
}

void ProfileEditor::onTransportError(const std::string&) {
    endWait();
    // Unlocked before the dialog opens, so the user can still save later without taking the retry.
    setFinishAnswering(true);
    UITool::RetryHttp(Guarded(this, &ProfileEditor::onFinish), nullptr);
}

void ProfileEditor::setFinishLabel(const std::string& text) const {
    Button* button = finishButton();
    GameObject* label = button ? button->gameObject().FindChild("Text") : nullptr;
    if (Text* shown = label ? label->GetComponent<Text>() : nullptr)
        shown->SetText(text);
}

void ProfileEditor::askEndTest() {
    // Each label is followed by its action; the null one means that continuing runs nothing.
    ConfirmUI::Show(QUIT_TEST_MESSAGE, END_TEXT, &UIViewRoot::QuitApp, CONTINUE_TEXT, nullptr);
}

bool ProfileEditor::startTest() {
    const ConfigManager* configs = ConfigManager::Instance();
    UIViewRoot* root = UIViewRoot::Instance();
    if (!configs || !root)
        return false;
    const ResourcesLoader* loader = ResourcesLoader::Instance();
    for (const Configs::TrainingConfig& training : configs->DictTraining()) {
        if (training.VideoGame())
            continue;
        // A route whose scene the bundles do not hold could never open: the next one rides.
        const Result<RideScene> scene = RideScene::Of(training, root->Quality());
        // Bundles are checked only once a manifest is loaded; before that, a training with a valid
        // scene is accepted.
        if (!scene || (loader && loader->HasManifest() && !loader->HasBundle(scene->SceneBundle())))
            continue;
        // A pilot that is no number rides without one.
        std::int64_t pilot = 0;
        if (!training.Pilots().empty()) {
            const std::string& text = training.Pilots().front();
            // On failure from_chars leaves pilot at 0. It stops at the first non-digit, so "12x"
            // gives 12.
            std::from_chars(text.data(), text.data() + text.size(), pilot);
        }
        Log::Info("the FTP test starts on training {}", training.ID());
        // The first usable training decides: if StartGame fails, no other one is tried.
        return root->StartGame(GameType::FTP, training.ID(), pilot);
    }
    Log::Warn("the FTP test has no training to ride");
    return false;
}
