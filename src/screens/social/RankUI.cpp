/*
 * Drives the leaderboard screen: the toggles choose a period and a kind, UpdateView raises that
 * choice as onTypeChanged, and the board comes back through RankSet::onDataReady. Each answer
 * fills the rider's own row and sets the number of list rows, whose contents the rows then read
 * from the RankSet. The subscription is made in Awake, ahead of the first request in Start, so
 * that the first answer is not missed. rankPeriodType and rankType hold the choice and are changed
 * only when a toggle is switched on.
 */
#include "screens/social/RankUI.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/RankSet.h"
#include "screens/social/RankingItem.h"
#include "server/AccountManager.h"
#include "server/MatchRecords.h"
#include "ui/ComponentExtension.h"
#include "ui/ScrollView.h"
#include "ui/UIPath.h"
#include "ui/UIViewRoot.h"

namespace {

// White marks an unselected label and also one whose toggle is missing.
void Colour(const Ref<Text>& label, const Ref<Toggle>& toggle, const Color& selected) {
    if (label)
        label->SetColor(toggle && toggle->isOn() ? selected : Color::White());
}

} // namespace

void RankUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    // The first entry names std::pair so that the list's type can be deduced; the braced entries
    // after it convert to that type. Toggles and texts need separate loops because their field
    // types differ.
    for (auto [key, field] : {std::pair{"tgl_monthList", &tgl_monthList},
                              {"tgl_totalList", &tgl_totalList},
                              {"tgl_cityList", &tgl_cityList},
                              {"tgl_calorieList", &tgl_calorieList},
                              {"tgl_timeList", &tgl_timeList},
                              {"tgl_distanceList", &tgl_distanceList}})
        binder.Bind(key, *field);
    for (auto [key, field] : {std::pair{"tgl_monthTex", &tgl_monthTex},
                              {"tgl_totalTex", &tgl_totalTex},
                              {"tgl_cityText", &tgl_cityText},
                              {"tgl_calorieTex", &tgl_calorieTex},
                              {"tgl_timeTex", &tgl_timeTex},
                              {"tgl_distanceTex", &tgl_distanceTex}})
        binder.Bind(key, *field);
    binder.Bind("btn_back", btn_back);
    binder.Bind("item_player", item_player);
    binder.Bind("ima_startPlayer", ima_startPlayer);
    binder.Bind("scroll_rank", scroll_rank);
    binder.Value("color_select", color_select);
}

void RankUI::Awake() {
    UIView::Awake();
    subscriptions.Add(RankSet::onDataReady.Subscribe(Guarded(this, &RankUI::onDataReady)));
    if (ScrollView* list = scroll_rank.Get()) {
        // The listener ids are kept because OnDestroy needs them to remove exactly these two
        // listeners; the lambdas hold a bare this and must not outlive the screen.
        beforeCreateListener = list->onBeforeCreatItem.AddListener(
            [this](Rect area, ScrollView::Margin&, Vector2& spacing) { onBeforeCreatItem(area, spacing); });
        overPullListener = list->OnOverPull.AddListener([this](Vector2 pull) { OnOverPull(pull); });
    }
}

void RankUI::OnDestroy() {
    subscriptions.Clear();
    if (ScrollView* list = scroll_rank.Get()) {
        list->onBeforeCreatItem.RemoveListener(beforeCreateListener);
        list->OnOverPull.RemoveListener(overPullListener);
    }
    UIView::OnDestroy();
}

void RankUI::Start() {
    // Until a board arrives, the own row shows the rider's account data and statistics instead of
    // a ranking.
    if (RankingItem* own = item_player.Get())
        own->UpdateView(nullptr, rankPeriodType, rankType, true);
    UpdateView();
    const std::pair<Ref<Toggle>*, std::pair<std::int32_t, std::int32_t>> PERIODS[] = {
        {&tgl_monthList, {1, 0}}, {&tgl_totalList, {2, 0}}, {&tgl_cityList, {3, 0}}};
    // Each listener fixes its period but reads rankType when it fires. With (1, 2) shown,
    // switching to the all-time list therefore asks for (2, 2) and keeps the chosen kind.
    for (const auto& [toggle, board] : PERIODS)
        if (Toggle* live = toggle->Get())
            live->onValueChanged.AddListener(
                [this, period = board.first](bool isOn) { onToogle(isOn, period, rankType); });
    const std::pair<Ref<Toggle>*, std::int32_t> KINDS[] = {
        {&tgl_calorieList, 1}, {&tgl_timeList, 2}, {&tgl_distanceList, 3}};
    // The reverse of the period listeners: the kind is fixed and the current period is read at the
    // time of the change.
    for (const auto& [toggle, kind] : KINDS)
        if (Toggle* live = toggle->Get())
            live->onValueChanged.AddListener([this, kind = kind](bool isOn) { onToogle(isOn, rankPeriodType, kind); });
    if (Button* back = btn_back.Get())
        back->onClick.AddListener(Guarded(this, &RankUI::onBack));
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* account = accounts ? accounts->Current() : nullptr;
    if (Image* badge = ima_startPlayer.Get())
        badge->SetSprite(account ? account->TitleSprite() : nullptr);
    colourLabels();
}

void RankUI::colourLabels() {
    Colour(tgl_monthTex, tgl_monthList, color_select);
    Colour(tgl_totalTex, tgl_totalList, color_select);
    Colour(tgl_cityText, tgl_cityList, color_select);
    Colour(tgl_calorieTex, tgl_calorieList, color_select);
    Colour(tgl_timeTex, tgl_timeList, color_select);
    Colour(tgl_distanceTex, tgl_distanceList, color_select);
}

// Switching toggles can report the one going off as well as the one coming on, and only the latter
// counts. A choice equal to the current one is dropped before the click sound or a request.
void RankUI::onToogle(bool isOn, std::int32_t period, std::int32_t kind) {
    if (!isOn || (period == rankPeriodType && kind == rankType))
        return;
    const bool isCity = period == RankSet::CITY_PERIOD;
    for (const Ref<Toggle>* kindToggle : {&tgl_calorieList, &tgl_timeList, &tgl_distanceList})
        if (Toggle* live = kindToggle->Get())
            live->gameObject().SetActive(!isCity);
    colourLabels();
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    // Both fields must be set before UpdateView, which builds the request from them.
    rankPeriodType = period;
    rankType = kind;
    UpdateView();
}

void RankUI::UpdateView() {
    // The city board is requested with kind 1 while rankType keeps the rider's choice. Going from
    // (1, 3) to the cities sends (3, 1), and going back to the month sends (1, 3) again.
    if (rankPeriodType == RankSet::CITY_PERIOD)
        onTypeChanged.Raise(RankSet::CITY_PERIOD, 1);
    else
        onTypeChanged.Raise(rankPeriodType, rankType);
}

void RankUI::onDataReady(const std::vector<RankData>* list) {
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* account = accounts ? accounts->Current() : nullptr;
    const RankData* own = nullptr;
    // Without an account or a list the loop does not run and own stays null, which makes the own
    // row fall back to its default look. The first match ends the search.
    for (std::size_t i = 0; account && list && i < list->size() && !own; ++i) {
        const RankData& row = (*list)[i];
        // City rows are compared by the account's home city, the others by the rider's id.
        const bool isOwn =
            rankPeriodType == RankSet::CITY_PERIOD ? row.cityId == account->regionCity : row.roleId == account->userId;
        if (isOwn)
            own = &row;
    }
    if (RankingItem* ownRow = item_player.Get())
        ownRow->UpdateView(own, rankPeriodType, rankType, true);
    if (ScrollView* rows = scroll_rank.Get()) {
        rows->SetNumItems(list ? static_cast<int>(list->size()) : 0);
        // A new board starts at its top instead of at the old board's scroll position.
        rows->ScrollTo(0, 0);
    }
}

void RankUI::OnOverPull(Vector2 pull) {
    // The pull is negative in this direction: -120 refreshes, -100 does not. RankSet still ignores
    // the request while the current board is fresh.
    if (pull.y < PULL_REFRESH)
        UpdateView();
}

void RankUI::onBeforeCreatItem(Rect, Vector2&) {
    ScrollView* list = scroll_rank.Get();
    RankingItem* own = item_player.Get();
    RectTransform* ownRect = own ? own->gameObject().GetComponent<RectTransform>() : nullptr;
    // List rows take the size of the own row, so resizing that one in the layout resizes them all.
    if (list && ownRect)
        list->SetItemSize(ownRect->rect().size());
}

void RankUI::onBack() {
    Button* back = btn_back.Get();
    // Disabled until the home screen's answer, so that a second tap cannot start another load.
    if (back)
        back->SetEnabled(false);
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    LoadView(UIPath::HomeUI.branch, UIPath::HomeUI.name, Guarded(this, &RankUI::onHomeOpened), 0, false);
}

void RankUI::onHomeOpened(GameObject* home) {
    if (home) {
        // This screen closes only once the home screen exists; otherwise it stays open and the
        // button is enabled again.
        Close();
        return;
    }
    Log::Error("RankUI: the home screen could not be opened");
    if (Button* back = btn_back.Get())
        back->SetEnabled(true);
}
