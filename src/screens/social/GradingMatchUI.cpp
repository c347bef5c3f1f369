/*
 * Fills the promotion-race entry from the data hub's grade match and starts the race when the
 * button is tapped. Start wires the button and then calls InitView, which reads the record, its
 * level configuration and its route one after another, any of which may be absent. A tap goes
 * through CadenceCheck, which receives onSet and onEnter as its two continuations. onEnter reads
 * the record afresh, and the screen closes only after the race has been accepted.
 */
#include "screens/social/GradingMatchUI.h"

#include "devices/WexoSDK.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "screens/social/MatchStars.h"
#include "server/DataHandler.h"
#include "server/GameConfigs.h"
#include "server/PathConfig.h"
#include "ui/CadenceCheck.h"
#include "ui/CompositeFormat.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

void GradingMatchUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("img_Icon", img_Icon);
    binder.Bind("txt_IconName", txt_IconName);
    binder.Bind("txt_TypeName", txt_TypeName);
    GradeBadge::Bind(binder, gradeSprites);
    binder.Bind("img_map", img_map);
    binder.Bind("txt_Pathname", txt_Pathname);
    binder.Bind("go_difficulties", go_difficulties);
    binder.Bind("txt_distance", txt_distance);
    binder.Bind("txt_rank", txt_rank);
    binder.Bind("btn_start", btn_start);
}

void GradingMatchUI::Start() {
    InnerUITemplate::Start();
    UITool::AddButtonClickLisitener(btn_start.Get(), Guarded(this, &GradingMatchUI::onStart));
    InitView();
}

// The length arrives in metres and is shown in kilometres with two decimals: 5250 becomes 5.25,
// and 0 becomes 0.00.
std::string GradingMatchUI::DistanceText(float metres) {
    return CompositeFormat::Format("全长：<color=#33ECC2><size=50>{0:0.00}</size></color> 公里",
                                   {static_cast<double>(metres) * 0.001});
}

std::string GradingMatchUI::RankText(std::int32_t places) {
    return CompositeFormat::Format("进入前 <color=#33ECC2><size=50>{0}</size></color> 名",
                                   {static_cast<double>(places)});
}

void GradingMatchUI::InitView() {
    // Without a promotion record the entry shows as a level without configuration.
    DataHandler* hub = DataHandler::Instance();
    const ::GradeMatch* match = hub ? hub->GradeMatch() : nullptr;
    const Configs::GradeConfig* grade = match ? match->Grade() : nullptr;
    const Configs::PathConfig* route = match ? match->Path() : nullptr;
    // The button depends on the level configuration, not merely on the record, so a record whose
    // level has no configuration also leaves it disabled.
    if (Button* start = btn_start.Get())
        start->SetInteractable(grade != nullptr);
    // The level name serves twice, as the label and as the key that picks the badge sprite.
    // Without a level it is empty, and txt_TypeName then shows its suffix alone.
    const std::string name = grade ? grade->LevelName() : std::string();
    if (txt_IconName)
        txt_IconName->SetText(name);
    if (txt_TypeName)
        txt_TypeName->SetText(name + "晋级赛");
    if (img_Icon)
        img_Icon->SetSprite(GradeBadge::For(gradeSprites, name));
    if (img_map)
        img_map->SetSprite(route ? route->MiniMap() : nullptr);
    if (txt_Pathname)
        txt_Pathname->SetText(route ? route->Name() : std::string());
    // The length comes from the level, while the map, name and stars come from the route, so one
    // group can be filled while the other is blank.
    if (txt_distance)
        txt_distance->SetText(DistanceText(grade ? grade->Distance() : 0));
    if (txt_rank)
        txt_rank->SetText(RankText(match ? match->Condition() : 0));
    MatchStars::Show(go_difficulties.Get(), route ? route->Difficulty() : 0);
}

void GradingMatchUI::onStart() {
    CadenceCheck::Run(Guarded(this, &GradingMatchUI::onSet), Guarded(this, &GradingMatchUI::onEnter));
}

void GradingMatchUI::onSet() { WexoSDK::Connect(); }

void GradingMatchUI::onEnter() {
    // The record is looked up again because the tap can come long after InitView drew the screen.
    // Without a record or a view root the tap does nothing and the button stays as it was.
    DataHandler* hub = DataHandler::Instance();
    const ::GradeMatch* match = hub ? hub->GradeMatch() : nullptr;
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root || !match)
        return;
    root->CloseAllViewInclude("BeInvitedUI");
    // Disabled before StartGame so that a second tap cannot start the race twice. A refused start
    // enables it again; after a successful one the screen closes, so it stays disabled.
    if (Button* start = btn_start.Get())
        start->SetInteractable(false);
    if (!root->StartGame(GameType::Grade, match->LevelID(), 0)) {
        Log::Warn("GradingMatchUI: the promotion race of level {} was not started", match->LevelID());
        if (Button* start = btn_start.Get())
            start->SetInteractable(true);
        return;
    }
    Close();
}
