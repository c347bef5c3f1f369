#pragma once

#include <memory>
#include <vector>

#include "loading/ILoadTask.h"
#include "platform/core/Ref.h"
#include "platform/media/Sprite.h"
#include "platform/ui/Color.h"
#include "ui/InnerUITemplate.h"

class Button;
class Chart;
class Image;
class Text;
class Toggle;
class ViewBinder;

// The rider's profile ("LobbyUI" "RoleInfoUI"), opened from the home screen's badge: the current
// account record as it is when the screen opens, and the statistics chart. The title badge opens
// the title editor, which returns to a new profile screen.
class RoleInfoUI final : public InnerUITemplate {
public:
    static constexpr Color LABEL_ON{25.0f / 255, 34.0f / 255, 45.0f / 255, 1};

    Ref<Image> img_head;
    Ref<Text> txt_name;
    Ref<Text> txt_exp;
    Ref<Image> img_exp;
    Ref<Text> txt_address;
    Ref<Text> txt_level;
    Ref<Text> txt_height;
    Ref<Text> txt_weight;
    Ref<Text> txt_grade;
    Ref<Image> img_title;
    Ref<Image> img_sex;
    Ref<Button> btn_change;
    Ref<Toggle> tgl_week;
    Ref<Toggle> tgl_month;
    Ref<Toggle> tgl_year;
    Ref<Toggle> tgl_calorie;
    Ref<Toggle> tgl_time;
    Ref<Toggle> tgl_distance;
    Ref<Text> txt_calorie;
    Ref<Text> txt_time;
    Ref<Text> txt_distance;
    Ref<Chart> chart;
    std::vector<LoadTaskHandle> tasks;

    UIViewPath defaultPreUI() const override { return UIPath::HomeUI; }
    void BindFields(ViewBinder& binder) override;

    // The experience bar's fill; an empty bar when the level needs no experience.
    static float ExpFill(int surplusExp, int beforeNeedExp);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void wire();
    void showRecord();
    void onHead(std::shared_ptr<const Sprite> picture);
    void onSexIcon(std::shared_ptr<const Sprite> picture, LoadTaskHandle task);
    void onTitle();
    void onChart(bool isOn, int period, int item);
};
