/*
 * Draws one leaderboard row, either a list row filled from the RankSet or the rider's own row
 * above the list. UpdateView fills the rider part or the city part, then unfolds the row and shows
 * the place when the animation ends; without a row, SetDefault shows the account's own data
 * unranked. Head pictures arrive later, and shownRow decides which of them may still be drawn: it
 * holds the rider's row being shown and is empty for the own account, a city or the default look.
 */
#include "screens/social/RankingItem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/RankBadge.h"
#include "screens/social/RankSet.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/MatchRecords.h"
#include "server/SmallConfigs.h"
#include "ui/ComponentExtension.h"
#include "ui/CompositeFormat.h"

namespace {

constexpr float SCALE_SECONDS = 0.5f;
constexpr float SCALE_DELAY_PER_ROW = 0.1f; // seconds, times the row's place among its siblings

// The current account; its head picture is loaded into it, so it is not read-only here.
RoleInfo* Account() {
    AccountManager* accounts = AccountManager::Instance();
    return accounts && accounts->current ? &*accounts->current : nullptr;
}

// The rider's own total of the period's statistics, by kind.
double OwnTotal(std::int32_t period, std::int32_t kind) {
    DataHandler* hub = DataHandler::Instance();
    const ::UserStatistics* statistics = hub ? hub->UserStatistics() : nullptr;
    if (!statistics)
        return 0;
    // Adds up all entries of the period. Period 1 reads the monthly statistics and any other the
    // totals; kinds other than 1 and 2 count distance.
    double total = 0;
    for (const UserStatistic& entry : period == 1 ? statistics->Monthly() : statistics->Total())
        total += kind == 1 ? entry.Burning() : (kind == 2 ? entry.During() : entry.Distance());
    return total;
}

void Write(const Ref<Text>& label, const std::string& text) {
    if (label)
        label->SetText(text);
}

} // namespace

void RankingItem::BindFields(ViewBinder& binder) {
    binder.Bind("img_head", img_head);
    binder.Bind("go_head", go_head);
    binder.Bind("img_ranking", img_ranking);
    binder.Bind("img_rank", img_rank);
    binder.Bind("img_rankbg", img_rankbg);
    binder.Bind("txt_rank", txt_rank);
    binder.Bind("go_noRank", go_noRank);
    binder.Bind("txt_level", txt_level);
    binder.Bind("txt_name", txt_name);
    binder.Bind("img_title", img_title);
    binder.Bind("txt_number", txt_number);
    binder.Bind("txt_city", txt_city);
    binder.Bind("img_cityBg", img_cityBg);
    binder.Bind("img_PlayerBg", img_PlayerBg);
    binder.Value("PlayerSpr", PlayerSpr);
    binder.Value("NpcSpr", NpcSpr);
}

// Stops the animation so that it does not go on driving a destroyed row.
void RankingItem::OnDestroy() { scaleIn.Kill(); }

// Kind 1 is written without a fixed number of decimals, kind 2 with one and kind 3 with two, so
// 12.3 of kind 3 reads "12.30公里". An unknown kind gives none, and the callers then leave the
// number text as it is.
std::optional<std::string> RankingItem::ValueText(std::int32_t kind, double value) {
    static constexpr const char* FORMATS[] = {"{0}卡", "{0:0.0}小时", "{0:0.00}公里"};
    if (kind < 1 || kind > 3)
        return std::nullopt;
    return CompositeFormat::Format(FORMATS[kind - 1], {value});
}

void RankingItem::UpdateItemInfo(int, int virtualIndex, bool loop, IDataSet* dataSet) {
    // A row in a list with another kind of source is left unchanged.
    auto* source = dynamic_cast<RankSet*>(dataSet);
    if (!source)
        return;
    const std::any item = source->GetData(virtualIndex, loop);
    // The row points into the local item and is valid only during this call, so UpdateView has to
    // copy whatever it needs later.
    const auto* row = std::any_cast<RankData>(&item);
    // List rows pass false even for the rider's own entry; UpdateView still highlights it by
    // comparing ids.
    UpdateView(row, source->RankPeriodType(), source->RankType(), false);
}

// The rider's fields and the city's fields share the row, and exactly one group is switched on.
void RankingItem::showRider(bool isShown) {
    ComponentExtension::SetActive(go_head.Get(), isShown);
    ComponentExtension::SetActive(txt_name.Get(), isShown);
    ComponentExtension::SetActive(img_title.Get(), isShown);
    ComponentExtension::SetActive(txt_city.Get(), !isShown);
    ComponentExtension::SetActive(img_cityBg.Get(), !isShown);
}

void RankingItem::showCity(std::int64_t cityId) {
    ConfigManager* configs = ConfigManager::Instance();
    const Configs::CityConfig* city = configs ? configs->getCityConfig(cityId) : nullptr;
    // An unknown city clears the name and the picture, so a reused row does not keep the previous
    // city's.
    Write(txt_city, city ? city->Name() : std::string());
    if (img_cityBg)
        img_cityBg->SetSprite(city ? city->Sprite() : nullptr);
}

void RankingItem::showHead(const std::shared_ptr<const Sprite>& picture) {
    if (Image* head = img_head.Get()) {
        head->preserveAspect = true;
        head->SetSprite(picture);
    }
}

// Rows are reused while scrolling, so a picture can arrive after the row has moved on to another
// rider. Only the row still held by shownRow is drawn, and the weak pointer does not keep a
// replaced one alive.
void RankingItem::onRowHead(std::weak_ptr<RankData> row) {
    std::shared_ptr<RankData> loaded = row.lock();
    if (loaded && loaded == shownRow)
        showHead(loaded->Sprite());
}

void RankingItem::onOwnHead(const std::shared_ptr<const Sprite>& picture) {
    // A filled shownRow means that a board row is now shown here, so the account's late picture is
    // dropped.
    if (!shownRow)
        showHead(picture);
}

// isOwn marks the row above the list, which takes name, level, title and head from the account
// rather than from the board. Ranking and value come from the board row in either case.
void RankingItem::UpdateView(const RankData* row, std::int32_t period, std::int32_t kind, bool isOwn) {
    if (!row) {
        SetDefault(period, kind);
        return;
    }
    RoleInfo* account = Account();
    // Black text goes with the rider's own background, white with the other one.
    const auto own = [](const Ref<Text>& label, bool isMine) {
        if (label)
            label->SetColor(isMine ? Color::Black() : Color::White());
    };
    if (period == RankSet::CITY_PERIOD) {
        showRider(false);
        showCity(row->cityId);
        Write(txt_number, CompositeFormat::Format("{0}积分", {static_cast<double>(row->Data())}));
        const bool isOwnCity = account && row->cityId == account->regionCity;
        if (img_PlayerBg)
            img_PlayerBg->SetSprite(isOwnCity ? PlayerSpr : NpcSpr);
        own(txt_number, isOwnCity);
        own(txt_city, isOwnCity);
        // Releases the rider shown before, so that rider's pending picture is ignored.
        shownRow.reset();
    } else {
        showRider(true);
        // The placeholder covers the previous rider's picture until the new one is loaded.
        showHead(RankBadge::DefaultHead());
        if (isOwn && account) {
            // Has to come before the load, because onOwnHead draws only while shownRow is empty.
            shownRow.reset();
            account->LoadResource(Guarded(this, &RankingItem::onOwnHead));
        } else {
            // The copy outlives the caller's row and must be in shownRow before the load starts,
            // or onRowHead would reject its picture.
            shownRow = std::make_shared<RankData>(*row);
            shownRow->LoadResource(Guarded(this, &RankingItem::onRowHead, std::weak_ptr<RankData>(shownRow)));
        }
        Write(txt_level, "LV" + std::to_string(isOwn && account ? account->Level() : row->level));
        if (img_title)
            img_title->SetSprite(isOwn && account ? account->TitleSprite() : row->TitleSprite());
        const bool isMine = account && row->roleId == account->userId;
        if (img_PlayerBg)
            img_PlayerBg->SetSprite(isMine ? PlayerSpr : NpcSpr);
        own(txt_name, isMine);
        own(txt_number, isMine);
        Write(txt_name, isOwn && account ? account->UserNameEllipsis() : row->UserNameEllipsis());
        if (std::optional<std::string> value = ValueText(kind, row->Data()))
            Write(txt_number, *value);
    }
    ComponentExtension::SetActive(go_noRank.Get(), false);
    Write(txt_rank, std::to_string(row->ranking));
    const int place = row->ranking;
    // The row starts flat and unfolds vertically, each one a little later than the sibling before
    // it: index 3 waits 0.3 s and is fully open after 0.8 s.
    gameObject().transform.localScale = {1, 0, 1};
    scaleIn.Kill();
    scaleIn = Tweens::Scale(gameObject(), {1, 1, 1}, SCALE_SECONDS);
    // The place is bound by value, since the row pointer is no longer valid when the animation
    // ends.
    scaleIn.SetDelay(SCALE_DELAY_PER_ROW * static_cast<float>(gameObject().GetSiblingIndex()))
        .OnComplete(Guarded(this, &RankingItem::UpdateRank, place));
}

void RankingItem::SetDefault(std::int32_t period, std::int32_t kind) {
    // An unfolding row may have stopped at any height, so the animation is ended and the full size
    // restored by hand.
    scaleIn.Kill();
    gameObject().transform.localScale = {1, 1, 1};
    ComponentExtension::SetActive(go_noRank.Get(), true);
    ComponentExtension::SetActive(img_ranking.Get(), false);
    ComponentExtension::SetActive(txt_rank.Get(), false);
    // Stays in place for a city or an unknown kind; for a rider it is overwritten below with the
    // own total.
    Write(txt_number, NO_VALUE);
    shownRow.reset();
    RoleInfo* account = Account();
    if (period == RankSet::CITY_PERIOD) {
        showRider(false);
        // Without an account the city id 0 is looked up, and showCity copes with finding none.
        showCity(account ? account->regionCity : 0);
        return;
    }
    showRider(true);
    if (account) {
        Write(txt_name, account->UserNameEllipsis());
        Write(txt_level, "LV" + std::to_string(account->Level()));
        if (img_title)
            img_title->SetSprite(account->TitleSprite());
        showHead(RankBadge::DefaultHead());
        account->LoadResource(Guarded(this, &RankingItem::onOwnHead));
    }
    // With no statistics OwnTotal is 0, so the row reads "0卡" for kind 1 rather than NO_VALUE.
    if (std::optional<std::string> value = ValueText(kind, OwnTotal(period, kind)))
        Write(txt_number, *value);
}

// Runs when the unfolding ends and switches on either the badge or the number, both of which
// SetDefault hides.
void RankingItem::UpdateRank(int place) {
    RankBadge::ShowPlace(place, img_ranking.Get(), img_rank.Get(), img_rankbg.Get(), txt_rank.Get());
}

void RankingItem::OnSizeChange() {
    const Vector2 rowSize = Size();
    // The preferred size serves a parent that arranges its children by layout elements; the
    // rectangle below is sized directly as well.
    if (LayoutElement* layout = gameObject().GetComponent<LayoutElement>()) {
        layout->preferredWidth = rowSize.x;
        layout->preferredHeight = rowSize.y;
    }
    if (RectTransform* rect = gameObject().GetComponent<RectTransform>())
        rect->SetSizeDelta(rowSize);
}
