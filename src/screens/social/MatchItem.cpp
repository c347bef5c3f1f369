/*
 * Draws one champion ranking row from either of two sources. For a list row, UpdateItemInfo
 * fetches the record and UpdateView shows it; for the rider's own row, UpdatePlayerView combines
 * the current account with the ranking's place and time. Both finish in UpdateRank. Head pictures
 * arrive later, and shownRow decides whether an answer still belongs here: it holds the record of
 * a list row and is empty for the own row. OnSizeChange arranges name and title for a narrow or a
 * wide row.
 */
#include "screens/social/MatchItem.h"

#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/MatchSet.h"
#include "screens/social/RankBadge.h"
#include "server/AccountManager.h"
#include "server/MatchRecords.h"
#include "ui/ComponentExtension.h"
#include "ui/UITool.h"

namespace {

constexpr float SCALE_SECONDS = 0.2f;
// Distance from the row's left edge to the name, and in narrow rows to the title as well.
constexpr float NAME_INSET = 320;
constexpr float GAP = 10;

// The current account; its head picture is loaded into it, so it is not read-only here.
RoleInfo* Account() {
    AccountManager* accounts = AccountManager::Instance();
    return accounts && accounts->current ? &*accounts->current : nullptr;
}

void Write(const Ref<Text>& label, const std::string& text) {
    if (label)
        label->SetText(text);
}

RectTransform* RectOf(Component* part) { return part ? part->gameObject().GetComponent<RectTransform>() : nullptr; }

} // namespace

void MatchItem::BindFields(ViewBinder& binder) {
    binder.Bind("noRank", noRank);
    binder.Bind("txtRank", txtRank);
    binder.Bind("imgRank", imgRank);
    binder.Bind("imgRankbg", imgRankbg);
    binder.Bind("imgHead", imgHead);
    binder.Bind("imgTitle", imgTitle);
    binder.Bind("txtName", txtName);
    binder.Bind("txtLevel", txtLevel);
    binder.Bind("txtTime", txtTime);
}

void MatchItem::Start() { OnSizeChange(); }

void MatchItem::OnDestroy() {
    // The tween is stopped before the row goes away, and dropping shownRow makes a head picture
    // that is still loading for it be ignored.
    scaleIn.Kill();
    shownRow.reset();
}

void MatchItem::UpdateItemInfo(int, int virtualIndex, bool loop, IDataSet* dataSet) {
    const auto* source = dynamic_cast<MatchSet*>(dataSet);
    if (!source)
        return;
    // The item is kept in a named local because any_cast returns a pointer into it. An item of
    // another type gives null, which UpdateView reports and otherwise ignores.
    const std::any item = source->GetData(virtualIndex, loop);
    UpdateView(std::any_cast<Champion>(&item));
}

void MatchItem::showHead(const std::shared_ptr<const Sprite>& picture) {
    if (Image* head = imgHead.Get()) {
        head->preserveAspect = true;
        head->SetSprite(picture);
    }
}

// The list reuses rows, so a picture may arrive after a refill. If the row went from rider A to
// rider B, A's answer either finds its record gone or differs from shownRow, and B's head stays.
void MatchItem::onRowHead(std::weak_ptr<Champion> row) {
    std::shared_ptr<Champion> loaded = row.lock();
    if (loaded && loaded == shownRow)
        showHead(loaded->Sprite());
}

// The own head counts only while no list record is shown, which is why UpdatePlayerView clears
// shownRow first.
void MatchItem::onOwnHead(const std::shared_ptr<const Sprite>& picture) {
    if (!shownRow)
        showHead(picture);
}

void MatchItem::UpdateView(const Champion* row) {
    if (!row) {
        Log::Error("数据为空");
        return;
    }
    // The default head goes in first, so a reused row does not show the previous rider's picture
    // while the new one loads.
    showHead(RankBadge::DefaultHead());
    // The record is copied to the heap because the caller's one may be a temporary that ends
    // before the picture arrives. It becomes shownRow before loading starts, so even an immediate
    // answer passes the check in onRowHead.
    shownRow = std::make_shared<Champion>(*row);
    shownRow->LoadResource(Guarded(this, &MatchItem::onRowHead, std::weak_ptr<Champion>(shownRow)));
    if (imgTitle)
        imgTitle->SetSprite(row->TitleSprite());
    Write(txtName, row->roleName);
    Write(txtLevel, "LV " + std::to_string(row->roleLevel));
    Write(txtRank, std::to_string(row->mapRank));
    Write(txtTime, UITool::FormatTime(row->costTime));
    UpdateRank(row->mapRank);
}

void MatchItem::UpdatePlayerView(const ChampionRank& ranking) {
    shownRow.reset();
    // Without a current account the name, level, title and head keep their last contents, while
    // time and place are still updated.
    if (RoleInfo* account = Account()) {
        Write(txtName, account->UserName());
        Write(txtLevel, "LV " + std::to_string(account->Level()));
        if (imgTitle)
            imgTitle->SetSprite(account->TitleSprite());
        showHead(RankBadge::DefaultHead());
        account->LoadResource(Guarded(this, &MatchItem::onOwnHead));
    }
    Write(txtTime, UITool::FormatTime(ranking.costTime));
    UpdateRank(ranking.rank);
}

void MatchItem::UpdateRank(int place) {
    // A place of 0 or below means unranked: noRank appears and the three badge parts are hidden.
    // From 1 upwards RankBadge decides how the parts look.
    ComponentExtension::SetActive(noRank.Get(), place <= 0);
    if (place <= 0) {
        ComponentExtension::SetActive(txtRank.Get(), false);
        ComponentExtension::SetActive(imgRank.Get(), false);
        ComponentExtension::SetActive(imgRankbg.Get(), false);
        return;
    }
    GameObject* badge = imgRankbg ? imgRankbg->gameObject().parent() : nullptr;
    RankBadge::ShowPlace(place, badge, imgRank.Get(), imgRankbg.Get(), txtRank.Get());
}

void MatchItem::OnSizeChange() {
    const Vector2 rowSize = Size();
    if (rowSize.x <= 0 || rowSize.y <= 0)
        return; // not placed by a list yet: the template's own geometry stands
    if (LayoutElement* layout = gameObject().GetComponent<LayoutElement>()) {
        layout->preferredWidth = rowSize.x;
        layout->preferredHeight = rowSize.y;
    }
    if (RectTransform* rect = gameObject().GetComponent<RectTransform>())
        rect->SetSizeDelta(rowSize);
    RectTransform* title = RectOf(imgTitle.Get());
    RectTransform* name = RectOf(txtName.Get());
    RectTransform* time = RectOf(txtTime.Get());
    const float timeWidth = time ? time->rect().width : 0;
    // In a narrow row the name sits above the title, 25 above and 30 below the row's middle, and
    // both start at NAME_INSET. In a wide row they share one line.
    if (rowSize.x < NARROW_WIDTH) {
        if (title) {
            title->SetAnchors({0, 0.5f}, {0, 0.5f});
            title->SetPivot({0, 0.5f});
            title->SetAnchoredPosition({NAME_INSET, -30});
            title->SetSizeDelta({195.2f, 40});
        }
        if (name) {
            name->SetAnchors({0, 0.5f}, {0, 0.5f});
            name->SetPivot({0, 0.5f});
            name->SetAnchoredPosition({NAME_INSET, 25});
            // The name takes what the inset, the time label and two gaps leave. A row 1000 wide
            // with a time label of 200 gives 1000 - 320 - 10 - 200 - 10 = 460.
            name->SetSizeDelta({rowSize.x - NAME_INSET - GAP - timeWidth - GAP, name->sizeDelta().y});
        }
        return;
    }
    if (title) {
        // Both anchors sit at 70% of the width and the pivot is central, so the title stays
        // centred on that point at any row width.
        title->SetAnchors({0.7f, 0.5f}, {0.7f, 0.5f});
        title->SetPivot({0.5f, 0.5f});
        title->SetAnchoredPosition({0, 0});
        title->SetSizeDelta({244, 50});
    }
    if (name) {
        name->SetAnchors({0, 0.5f}, {0, 0.5f});
        name->SetPivot({0, 0.5f});
        name->SetAnchoredPosition({NAME_INSET, 0});
        // Read after the title has been resized above, so the name is fitted to the new width and
        // not to the template's.
        const float titleWidth = title ? title->rect().width : 0;
        // The name ends one gap before the title's left edge. In a row 1200 wide the title is
        // centred at 840 and starts at 840 - 122 = 718, so the name gets 1200 - 320 - 360 - 122 -
        // 10 = 388 and ends at 708.
        name->SetSizeDelta({rowSize.x - NAME_INSET - 0.3f * rowSize.x - 0.5f * titleWidth - GAP, name->sizeDelta().y});
    }
}

void MatchItem::Animation() {
    // The row starts flat and unfolds vertically. Any earlier tween is killed before the new one
    // starts, so that two do not drive the same scale.
    gameObject().transform.localScale = {1, 0, 1};
    scaleIn.Kill();
    scaleIn = Tweens::Scale(gameObject(), {1, 1, 1}, SCALE_SECONDS);
}
