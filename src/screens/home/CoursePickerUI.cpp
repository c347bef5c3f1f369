/*
 * Drives a two-level picker in which a unit fills the course list and a course decides what the
 * start button does. Selections arrive through events shared by all lists, so each handler first
 * checks the game type against ListType. A video course has to be downloaded before it can start,
 * and OnProgress keeps the button in step with the file; other courses are ready at once. Pressing
 * start either begins the download or runs the cadence check, which leads to onSet or onStart.
 */
#include "screens/home/CoursePickerUI.h"

#include <any>

#include "devices/WexoSDK.h"
#include "loading/DownloadList.h"
#include "loading/ResourceManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "server/ConfigManager.h"
#include "ui/CadenceCheck.h"
#include "ui/ComponentExtension.h"
#include "ui/GameItem.h"
#include "ui/IDataSet.h"
#include "ui/ScrollView.h"
#include "ui/UITool.h"
#include "ui/UnitItem.h"

void CoursePickerUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("btn_start", btn_start);
    binder.Bind("sv_course", sv_course);
    binder.Bind("courseViewport", courseViewport);
    binder.Bind("sv_unit", sv_unit);
}

void CoursePickerUI::Awake() {
    InnerUITemplate::Awake();
    subscriptions.Add(UnitItem::onSelected.Subscribe(Guarded(this, &CoursePickerUI::onUnitSelected)));
    subscriptions.Add(GameItem::onSelected.Subscribe(Guarded(this, &CoursePickerUI::onGameSelected)));
    UITool::AddButtonClickLisitener(btn_start.Get(), Guarded(this, &CoursePickerUI::onEnter));
}

void CoursePickerUI::Start() {
    InnerUITemplate::Start();
    subscriptions.Add(DownloadList::onProgress.Subscribe(Guarded(this, &CoursePickerUI::OnProgress)));
    // Hidden until a course is picked, since there is nothing to start before that.
    ComponentExtension::Deactive(btn_start.Get());
    if (ScrollView* units = sv_unit.Get()) {
        // A list without a data set counts as empty, which is logged and not treated as an error.
        const int count = units->DataSet ? units->DataSet->Count() : 0;
        if (count == 0)
            Log::Warn("{}: no unit of game type {}", gameObject().name(), static_cast<int>(ListType()));
        units->SetNumItems(count);
    }
}

void CoursePickerUI::OnDestroy() {
    InnerUITemplate::OnDestroy();
    subscriptions.Clear();
}

// Only the ID is kept and the config is looked up on each use. The result is null when nothing is
// picked or the config manager is absent, so callers must check it.
const Configs::GameConfig* CoursePickerUI::SelectedGame() const {
    ConfigManager* store = ConfigManager::Instance();
    return store && selectedGame ? store->getGame(ListType(), *selectedGame) : nullptr;
}

std::string CoursePickerUI::StartText() const {
    const Button* button = btn_start.Get();
    const GameObject* child = button ? button->gameObject().FindChild("Text") : nullptr;
    const Text* text = child ? child->GetComponent<Text>() : nullptr;
    return text ? text->text() : std::string();
}

void CoursePickerUI::SetStartButton(bool isInteractable, const std::string& text) {
    Button* button = btn_start.Get();
    if (!button)
        return;
    button->SetInteractable(isInteractable);
    if (GameObject* child = button->gameObject().FindChild("Text"))
        if (Text* label = child->GetComponent<Text>())
            label->SetText(text);
}

void CoursePickerUI::onUnitSelected(int index, bool loop, IDataSet* source) {
    if (!source)
        return;
    std::any found = source->GetData(index, loop);
    // The pointer form of any_cast gives null for another type instead of throwing. The check
    // below also covers a stored pointer that is itself null.
    const auto* unit = std::any_cast<const Configs::UnitConfig*>(&found);
    // Another open list of another game type announced its unit.
    if (!unit || !*unit || (*unit)->GameType() != ListType())
        return;
    // The old course is dropped before the unit change is announced, so listeners never see the
    // new unit paired with a course of the former one.
    ComponentExtension::Deactive(btn_start.Get());
    onUnitCleared();
    selectedGame.reset();
    selectedUnit = (*unit)->unitId;
    RaiseUnitChanged(**unit);
    if (ScrollView* courses = sv_course.Get()) {
        // Counted after RaiseUnitChanged, so changes its listeners make to the data set are
        // included.
        const int count = courses->DataSet ? courses->DataSet->Count() : 0;
        if (count == 0)
            Log::Warn("{}: unit {} has no course", gameObject().name(), (*unit)->unitId);
        courses->Refresh(count);
    }
}

void CoursePickerUI::onGameSelected(int index, bool loop, IDataSet* source) {
    if (!source)
        return;
    std::any found = source->GetData(index, loop);
    const auto* game = std::any_cast<const Configs::GameConfig*>(&found);
    if (!game || !*game || (*game)->GameType() != ListType())
        return;
    // Set before CheckLoading, because OnProgress ignores files that do not belong to the selected
    // course.
    selectedGame = (*game)->ID();
    ComponentExtension::Active(btn_start.Get());
    if ((*game)->VideoGame()) {
        if (DownloadList* downloads = DownloadList::Instance())
            downloads->CheckLoading((*game)->Video());
        // Text and state of the button are left to OnProgress for a video course.
        return;
    }
    SetStartButton(true, START_TEXT);
    onPlainGamePicked(**game);
}

void CoursePickerUI::OnProgress(const std::string& file, std::uint64_t bytes, float fraction) {
    static_cast<void>(bytes);
    const Configs::GameConfig* game = SelectedGame();
    // Downloads of other courses report here too and must not change the button of the selected
    // one.
    if (!game || !game->VideoGame() || game->Video() != file)
        return;
    // An absent or failed download reports -1: the button is given back so that the rider can try
    // again. A download that has just begun reports 0 and keeps the button off.
    if (fraction >= 1)
        SetStartButton(true, ReadyText());
    else if (fraction < 0)
        SetStartButton(true, DOWNLOAD_TEXT);
    else
        SetStartButton(false, DOWNLOADING_TEXT);
}

void CoursePickerUI::onEnter() {
    const Configs::GameConfig* game = SelectedGame();
    if (!game)
        return;
    // Switched off at once against a second press. It comes back through OnProgress for a
    // download, onSet after connecting, or StartSelected when the ride does not start.
    if (Button* button = btn_start.Get())
        button->SetInteractable(false);
    ResourceManager* resources = ResourceManager::Instance();
    // A missing resource manager counts as not ready, so the press leads to a download and not to
    // a ride without its video.
    if (game->VideoGame() && !(resources && resources->IsMovieReady(game->Video()))) {
        if (DownloadList* downloads = DownloadList::Instance())
            downloads->DownloadFile(game->Video(), "");
        return;
    }
    CadenceCheck::Run(Guarded(this, &CoursePickerUI::onSet), Guarded(this, &CoursePickerUI::onStart));
}

void CoursePickerUI::onSet() {
    WexoSDK::Connect();
    // The rider comes back from the host's page to this screen and may start then.
    if (Button* button = btn_start.Get())
        button->SetInteractable(true);
}

bool CoursePickerUI::StartSelected(std::int64_t pilotId) {
    // No selection counts as a failed start, and StartGame is then not called. The -1 appears only
    // in the log, standing for no course.
    const bool isStarted = selectedGame && StartGame(ListType(), *selectedGame, pilotId);
    if (!isStarted) {
        Log::Warn("{}: the ride of game {} was not started", gameObject().name(), selectedGame.value_or(-1));
        if (Button* button = btn_start.Get())
            button->SetInteractable(true);
    }
    return isStarted;
}
