/*
 * Fills a profile screen once from the current account record and lets toggles steer its
 * statistics chart. Start hooks up the controls, copies the record into the widgets and puts the
 * chart on its first view. The head and sex pictures come in through callbacks, which look their
 * image up again when they run. The chart itself holds the chosen period and item: a period or
 * item toggle changes one of the two and reads the other back from the chart. The icon load's
 * handle stays in tasks until OnDestroy releases it.
 */
#include "screens/home/RoleInfoUI.h"

#include <string>

#include "loading/ResourceManager.h"
#include "loading/ResourcesLoader.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/log/Log.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ViewBinder.h"
#include "screens/home/Chart.h"
#include "server/AccountManager.h"
#include "server/ConfigManager.h"
#include "server/DataHandler.h"
#include "server/MatchRecords.h"
#include "ui/UIScale.h"
#include "ui/UITool.h"
#include "ui/UIViewRoot.h"

void RoleInfoUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("img_head", img_head);
    binder.Bind("txt_name", txt_name);
    binder.Bind("txt_exp", txt_exp);
    binder.Bind("img_exp", img_exp);
    binder.Bind("txt_address", txt_address);
    binder.Bind("txt_level", txt_level);
    binder.Bind("txt_height", txt_height);
    binder.Bind("txt_weight", txt_weight);
    binder.Bind("txt_grade", txt_grade);
    binder.Bind("img_title", img_title);
    binder.Bind("img_sex", img_sex);
    binder.Bind("btn_change", btn_change);
    binder.Bind("tgl_week", tgl_week);
    binder.Bind("tgl_month", tgl_month);
    binder.Bind("tgl_year", tgl_year);
    binder.Bind("tgl_calorie", tgl_calorie);
    binder.Bind("tgl_time", tgl_time);
    binder.Bind("tgl_distance", tgl_distance);
    binder.Bind("txt_calorie", txt_calorie);
    binder.Bind("txt_time", txt_time);
    binder.Bind("txt_distance", txt_distance);
    binder.Bind("chart", chart);
}

// Both numbers are cast first, as whole-number division would drop the fraction: 150 of 600 gives
// 0.25 instead of 0. The result is not clamped, so a surplus above the need gives more than 1.
float RoleInfoUI::ExpFill(int surplusExp, int beforeNeedExp) {
    return beforeNeedExp > 0 ? static_cast<float>(surplusExp) / static_cast<float>(beforeNeedExp) : 0.0f;
}

void RoleInfoUI::Start() {
    wire();
    showRecord();
    // Calories of the week are the starting view; the toggle handlers later change one half of
    // this pair at a time.
    if (Chart* statistics = chart.Get())
        statistics->ChangeType(Chart::WEEK, Chart::CALORIE);
}

void RoleInfoUI::OnDestroy() {
    InnerUITemplate::OnDestroy();
    // Each handle that showRecord stored is given back once, and clearing the list afterwards
    // leaves no released handle behind.
    for (LoadTaskHandle& task : tasks)
        ResourcesLoader::UnloadAsset(task);
    tasks.clear();
}

void RoleInfoUI::wire() {
    if (Button* change = btn_change.Get()) {
        UITool::AddButtonClickLisitener(change, [this] {
            // Disabled before the load starts, so that a second click cannot open the screen
            // twice.
            if (Button* button = btn_change.Get())
                button->SetEnabled(false);
            LoadView(UIPath::ChangeRoleInfoUI, true, 0);
        });
        // This edition hides the way to the profile-edit hub.
        change->gameObject().SetActive(false);
    }
    // The badge need not be a button in the template: it is made to take pointer hits here, and
    // Button and UIScale are added where they are missing, so existing ones are reused rather than
    // doubled.
    if (Image* badge = img_title.Get()) {
        badge->raycastTarget = true;
        GameObject& object = badge->gameObject();
        Button* button = object.GetComponent<Button>();
        if (!button)
            button = &object.AddComponent<Button>();
        if (!object.GetComponent<UIScale>())
            object.AddComponent<UIScale>();
        UITool::AddButtonClickLisitener(button, [this] { onTitle(); });
    }
    const std::pair<Ref<Toggle>*, int> periods[] = {
        {&tgl_week, Chart::WEEK}, {&tgl_month, Chart::MONTH}, {&tgl_year, Chart::YEAR}};
    // The handlers outlive this loop, so each copies its period. They ask the chart for its item
    // when the toggle changes, so going from week to year keeps distance on show if distance was
    // chosen.
    for (const auto& [field, period] : periods)
        if (Toggle* toggle = field->Get())
            toggle->onValueChanged.AddListener([this, period = period](bool isOn) {
                const Chart* shown = chart.Get();
                onChart(isOn, period, shown ? shown->ItemType() : Chart::CALORIE);
            });
    const std::tuple<Ref<Toggle>*, Ref<Text>*, int> items[] = {{&tgl_calorie, &txt_calorie, Chart::CALORIE},
                                                               {&tgl_time, &txt_time, Chart::TIME},
                                                               {&tgl_distance, &txt_distance, Chart::DISTANCE}};
    // An item toggle has work to do when it goes off as well, because its label must return to
    // white; onChart then ignores that event. The label's Ref is copied and resolved at each
    // change.
    for (const auto& [field, labelField, item] : items)
        if (Toggle* toggle = field->Get())
            toggle->onValueChanged.AddListener([this, label = *labelField, item = item](bool isOn) {
                if (Text* shown = label.Get())
                    shown->SetColor(isOn ? LABEL_ON : Color::White());
                const Chart* statistics = chart.Get();
                onChart(isOn, statistics ? statistics->PeriodType() : Chart::WEEK, item);
            });
}

void RoleInfoUI::showRecord() {
    AccountManager* accounts = AccountManager::Instance();
    RoleInfo* role = accounts && accounts->current ? &*accounts->current : nullptr;
    // With no current account the widgets keep what the template gave them.
    if (!role)
        return;
    role->LoadResource(Guarded(this, &RoleInfoUI::onHead));
    const auto setText = [](const Ref<Text>& field, const std::string& text) {
        if (Text* shown = field.Get())
            shown->SetText(text);
    };
    setText(txt_name, role->userName);
    setText(txt_exp, std::to_string(role->surplusExp) + " / " + std::to_string(role->beforeNeedExp));
    if (Image* bar = img_exp.Get())
        bar->SetFillAmount(ExpFill(role->surplusExp, role->beforeNeedExp));
    ConfigManager* configs = ConfigManager::Instance();
    // A region without a city configuration empties the address instead of leaving the template's
    // text in place.
    const Configs::CityConfig* city = configs ? configs->getCityConfig(role->regionCity) : nullptr;
    setText(txt_address, city ? city->name : std::string());
    setText(txt_level, "LV " + std::to_string(role->level));
    setText(txt_height, role->height);
    setText(txt_weight, role->weight);
    const DataHandler* hub = DataHandler::Instance();
    // The hub, the grade match and the grade can each be null; the grade text is then emptied.
    const GradeMatch* grade = hub ? hub->GradeMatch() : nullptr;
    const Configs::GradeConfig* level = grade ? grade->Grade() : nullptr;
    setText(txt_grade, level ? level->LevelName() : std::string());
    if (Image* badge = img_title.Get())
        badge->SetSprite(role->TitleSprite());
    // The handle is kept because OnDestroy has to unload the icon.
    if (ResourceManager* resources = ResourceManager::Instance())
        tasks.push_back(
            resources->LoadIcon(role->IsMale() ? "img_male" : "img_female", Guarded(this, &RoleInfoUI::onSexIcon)));
}

void RoleInfoUI::onHead(std::shared_ptr<const Sprite> picture) {
    Image* image = img_head.Get();
    if (!image)
        return;
    image->preserveAspect = true;
    if (picture) {
        image->SetSprite(std::move(picture));
        return;
    }
    // A null picture falls back to a default head, but only while the image has no sprite, so a
    // picture already shown stays. Without an account the male head is used.
    const AccountManager* accounts = AccountManager::Instance();
    const RoleInfo* role = accounts ? accounts->Current() : nullptr;
    if (const ResourceManager* resources = ResourceManager::Instance(); resources && !image->sprite())
        image->SetSprite(resources->FindIcon(role && !role->IsMale() ? "womanhead" : "manhead"));
}

// The handle passed in is ignored, since showRecord stores the one that LoadIcon returns.
void RoleInfoUI::onSexIcon(std::shared_ptr<const Sprite> picture, LoadTaskHandle) {
    if (Image* image = img_sex.Get())
        image->SetSprite(std::move(picture));
}

void RoleInfoUI::onTitle() {
    // The click sound has played: the badge's button plays it first.
    LoadView(UIPath::ChangeTitleUI, UIPath::RoleInfoUI, true, 0);
}

void RoleInfoUI::onChart(bool isOn, int period, int item) {
    // When a choice moves from one toggle to another, the one going off can report too. Returning
    // here gives one click sound and one chart change per choice.
    if (!isOn)
        return;
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->OnClick();
    if (Chart* statistics = chart.Get())
        statistics->ChangeType(period, item);
}
