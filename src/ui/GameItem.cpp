/*
 * Shows one game or course as a row of a looping list. UpdateItemInfo gives the row an index and a
 * data source, and UpdateUI redraws everything from the game found there. A tap does not change
 * the row directly: it raises onSelected, which every subscribed row hears, so the old and new
 * choice both redraw. Download progress and movie sizes arrive later through callbacks, and since
 * the row may show another game by then, each is matched against the current video first.
 */
#include "ui/GameItem.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "loading/DownloadList.h"
#include "loading/ResourceManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Tween.h"
#include "platform/ui/ViewBinder.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/PathConfig.h"
#include "transport/ByteSize.h"
#include "ui/ComponentExtension.h"
#include "ui/IDataSet.h"
#include "ui/UIViewRoot.h"

void GameItem::BindFields(ViewBinder& binder) {
    binder.Bind("frame", frame);
    binder.Bind("background", background);
    binder.Value("normal", normal);
    binder.Value("selected", selected);
    binder.Bind("txtName", txtName);
    binder.Bind("minimap", minimap);
    binder.Bind("difficulties", difficulties);
    binder.Value("darkIcon", darkIcon);
    binder.Value("lightIcon", lightIcon);
    binder.Bind("txtLabel", txtLabel);
    binder.Bind("txtValue", txtValue);
    binder.Bind("progress", progress);
    binder.Bind("txt_progress", txt_progress);
    binder.Bind("recommend", recommend);
    binder.Bind("comment", comment);
    binder.Bind("locked", locked);
}

void GameItem::Awake() {
    button = Ref<Button>(gameObject().GetComponent<Button>());
    // Wired at once: a row can be tapped from the frame it appears in.
    if (Button* own = button.Get()) {
        // Clears earlier listeners so that one tap announces the choice only once.
        own->onClick.RemoveAllListeners();
        own->onClick.AddListener(Guarded(this, &GameItem::onClick));
    }
    subscriptions.Add(onSelected.Subscribe(Guarded(this, &GameItem::onAnySelected)));
    subscriptions.Add(DownloadList::onProgress.Subscribe(Guarded(this, &GameItem::OnProgress)));
    ShowProgress(false, 0);
}

void GameItem::Start() {
    // A row that heard an announcement since it was made was chosen already; announcing again
    // would undo what followed (a drawn coach, a download state).
    if (isOn() && !hasHeard)
        onSelected.Raise(virtualIndex, loop, dataSet.Get());
}

void GameItem::OnDestroy() { subscriptions.Clear(); }

// Unfolds the frame sideways from zero width. Each row starts 0.15 seconds after the one before,
// so the row at sibling index 2 waits 0.3 seconds.
void GameItem::OnCreate() {
    RectTransform* rect = frame.Get();
    if (!rect)
        return;
    GameObject& node = rect->gameObject();
    node.transform.localScale = {0, 1, 1};
    const float delay = 0.15f * static_cast<float>(gameObject().GetSiblingIndex());
    Tweens::Scale(node, {1, 1, 1}, 0.4f).SetDelay(delay);
}

void GameItem::onClick() {
    // Tapping the chosen row again does nothing, so the selection is not announced twice.
    if (isOn())
        return;
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    onSelected.Raise(virtualIndex, loop, dataSet.Get());
}

void GameItem::UpdateItemInfo(int actualIndex, int virtualIndexValue, bool isLooping, IDataSet* source) {
    static_cast<void>(actualIndex);
    virtualIndex = virtualIndexValue;
    loop = isLooping;
    dataSet = Ref<IDataSet>(source);
    UpdateUI();
}

// Every announcement redraws the row, whoever raised it, since this row may just have gained or
// lost the selection.
void GameItem::onAnySelected(int index, bool isLooping, IDataSet* source) {
    static_cast<void>(isLooping);
    static_cast<void>(source);
    hasHeard = true;
    selectedIndex = index;
    UpdateUI();
}

// Looks the game up afresh on each call, so it follows a change of index or source. The result is
// null without a source, for an index outside the list, or when the entry is not held as exactly
// this pointer type.
const Configs::GameConfig* GameItem::Game() const {
    IDataSet* source = dataSet.Get();
    if (!source)
        return nullptr;
    std::any found = source->GetData(virtualIndex, loop);
    const auto* game = std::any_cast<const Configs::GameConfig*>(&found);
    return game ? *game : nullptr;
}

void GameItem::ShowProgress(bool isShown, float value) {
    if (Slider* slider = progress.Get()) {
        slider->SetValue(value);
        ComponentExtension::SetActive(slider, isShown);
    }
}

// Finds the highest path with a grade starting with "S" and checks whether this game is among the
// two paths the config store returns for it. With path 1 graded "A", 2 "S" and 3 "S", the store is
// asked about 3; with no such grade it is asked about 0.
bool GameItem::IsRecommended(const Configs::GameConfig& game) const {
    DataHandler* hub = DataHandler::Instance();
    ConfigManager* store = ConfigManager::Instance();
    if (!store)
        return false;
    std::vector<CourseRating> ratings;
    if (hub && hub->CourseData())
        ratings = *hub->CourseData();
    // Sorts a copy, leaving the shared ratings in their order. Ascending order makes the last
    // match in the loop below the highest path.
    std::stable_sort(ratings.begin(), ratings.end(),
                     [](const CourseRating& a, const CourseRating& b) { return a.path < b.path; });
    std::int64_t last = 0;
    for (const CourseRating& rating : ratings)
        if (rating.comment.starts_with("S"))
            last = rating.path;
    const std::vector<std::int64_t> next = store->getNextPaths(last, 2);
    return std::find(next.begin(), next.end(), game.PathID()) != next.end();
}

// Sets every part on each call, including hiding what does not apply, because the row may have
// shown a different game before. Without a game the row stays as it was.
void GameItem::UpdateUI() {
    const Configs::GameConfig* game = Game();
    if (!game)
        return;
    if (!isOn() && frame)
        Tweens::Scale(frame->gameObject(), {1, 1, 1}, 0.2f);
    if (Image* image = background.Get())
        image->SetSprite(isOn() ? selected : normal);
    const Configs::PathConfig* route = game->Path();
    if (Text* name = txtName.Get())
        name->SetText(route ? route->pathName : std::string());
    if (Image* map = minimap.Get()) {
        // A route whose picture could not be had shows no minimap rather than a stale one.
        map->SetSprite(route ? route->icon : nullptr);
        ComponentExtension::SetActive(map, route && route->icon);
    }
    if (GameObject* stars = difficulties.Get()) {
        const int lit = route ? route->difficulty : 0;
        std::vector<GameObject*> all = stars->Children();
        // The first stars up to the route's difficulty are lit: with difficulty 3 of 5 children,
        // indices 0 to 2 are light and 3 and 4 dark. Children without an image are skipped.
        for (std::size_t i = 0; i < all.size(); ++i)
            if (Image* star = all[i]->GetComponent<Image>())
                star->SetSprite(static_cast<int>(i) < lit ? lightIcon : darkIcon);
    }
    // The cast tells courses from other games. Courses show their duration, the others their
    // distance, with metres turned into kilometres: 12345 becomes 12.35.
    const auto* course = dynamic_cast<const Configs::CourseConfig*>(game);
    if (course) {
        if (txtLabel)
            txtLabel->SetText("课程时长：");
        if (txtValue)
            txtValue->SetText(course->TotalTimeString("000000"));
    } else {
        if (txtLabel)
            txtLabel->SetText("公里数：");
        if (txtValue)
            txtValue->SetText(fmt::format("{:.2f}公里", game->Distance() * 0.001));
    }
    DataHandler* hub = DataHandler::Instance();
    const std::string grade = hub ? hub->GetCourseRating(game->PathID(), game->GameType()) : std::string();
    if (Image* badge = comment.Get()) {
        ResourceManager* resources = ResourceManager::Instance();
        if (!grade.empty() && resources)
            badge->SetSprite(resources->FindComment(grade));
        ComponentExtension::SetActive(badge, !grade.empty());
    }
    ComponentExtension::SetActive(recommend.Get(), course && IsRecommended(*game));

    // Hidden first, so a game without a video does not keep the bar of the one shown before.
    ShowProgress(false, 0);
    if (game->VideoGame()) {
        ShowProgress(true, 0);
        if (DownloadList* downloads = DownloadList::Instance())
            downloads->CheckLoading(game->Video());
        ResourceManager* resources = ResourceManager::Instance();
        // A movie that is ready gets a full bar and no text. Otherwise its size is requested, with
        // the file name bound to the callback so that a late answer can be recognised.
        if (resources && resources->IsMovieReady(game->Video())) {
            if (txt_progress)
                txt_progress->SetText("");
            ShowProgress(true, 1);
        } else if (resources) {
            resources->MovieInfo(game->Video(), Guarded(this, &GameItem::onMovieSize, game->Video()));
        }
    }

    bool isLocked = false;
    if (course) {
        const Configs::CourseConfig* required = course->Require();
        // A course is locked while the course it requires has no rating yet. Without a requirement
        // or a data handler it stays open.
        isLocked = required && hub && hub->GetCourseRating(required->PathID(), GameType::Course).empty();
    }
    ComponentExtension::SetActive(locked.Get(), isLocked);
    // Set on every update, so a row reused for an unlocked game can be tapped again.
    if (Button* own = button.Get())
        own->SetInteractable(!isLocked);
}

void GameItem::onMovieSize(std::string file, ByteSize movieSize) {
    const Configs::GameConfig* game = Game();
    // The row may have moved on to another game while the size was being fetched; an answer for
    // the old file is dropped.
    if (!game || game->Video() != file || !txt_progress)
        return;
    txt_progress->SetText(movieSize.ToString());
}

// Hears the progress of every download and reacts only to its own video. Reports without any bytes
// yet are ignored.
void GameItem::OnProgress(const std::string& file, std::uint64_t bytes, float fraction) {
    if (bytes == 0 || virtualIndex == -1)
        return;
    const Configs::GameConfig* game = Game();
    if (!game || game->Video() != file)
        return;
    ShowProgress(true, fraction);
    if (txt_progress) {
        // The full size is worked out from the part received: 50 MB at a fraction of 0.25 gives
        // 200 MB, shown as received/total.
        const float total = static_cast<float>(bytes) / fraction;
        txt_progress->SetText(ByteSize(static_cast<double>(bytes)).ToString() + "/" + ByteSize(total).ToString());
    }
    // On completion the sizes are cleared and the bar is set to exactly 1, the same look UpdateUI
    // gives a movie that is ready.
    if (fraction >= 1) {
        if (txt_progress)
            txt_progress->SetText("");
        ShowProgress(true, 1);
    }
}
