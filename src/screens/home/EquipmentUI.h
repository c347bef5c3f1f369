#pragma once

#include <any>
#include <string>
#include <vector>

#include "base/IMessageHandler.h"
#include "platform/core/Ref.h"
#include "platform/ui/Color.h"
#include "server/EquipmentData.h"
#include "ui/InnerUITemplate.h"

class Button;
class GameObject;
class Image;
class MyVerticalScroll;
class RectTransform;
class Text;
class Toggle;

// The equipment screen ("LobbyUI" "EquipmentUI"): the clothing and bike tabs over a grid of the
// items of the shown slot, and the sex button. It dresses nothing itself: the home figure hears
// its try-ons and saves on the message bus. Opened by the home screen; back returns home.
class EquipmentUI final : public InnerUITemplate, public IMessageHandler {
public:
    static constexpr float SQUARE_RATIO = 0.65f;
    static constexpr float SQUARE_GRID_SCALE = 0.9f;
    static inline const Color SELECTED_TAB_COLOR{25.0f / 255, 34.0f / 255, 45.0f / 255, 1};

    Ref<GameObject> img_redDotMaleCloth;
    Ref<GameObject> img_redDotFemaleCloth;
    Ref<Button> btn_cloth;
    Ref<Button> btn_bike;
    Ref<GameObject> clothDot;
    Ref<GameObject> bikeDot;
    Ref<Image> Ima_cloth;
    Ref<Text> txt_cloth;
    Ref<Image> Ima_bike;
    Ref<Text> txt_bike;
    Ref<MyVerticalScroll> mvs_equipmentList;
    std::vector<Ref<Toggle>> Tgl_ClothTog;
    std::vector<Ref<Image>> Tgl_ClothIma;
    Ref<Button> btn_man;
    Ref<Button> btn_woman;
    Ref<RectTransform> leftUISize;
    Ref<RectTransform> rightUISize;
    Color highLight = Color::White();
    Color normal = Color::White();
    // The tab buttons' backgrounds: the pressed look of the selected tab, the disabled look of the other.
    Color tabPressed = Color::White();
    Color tabDisabled = Color::White();

    UIViewPath defaultPreUI() const override { return UIPath::HomeUI; }
    void BindFields(ViewBinder& binder) override;
    void HandleMessage(const std::string& message, const std::any& data) override;

    void onCloth();
    void onBike();
    void onMale();
    void onFemale();
    void onSetImageColor();
    void HasNewDotAction();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void showTabs(bool isCloth);
    void selectTab(EquipmentData::Suit suit);
    void showSexButton();
    void fitSquareDisplay();

    bool isSubscribed = false;
};
