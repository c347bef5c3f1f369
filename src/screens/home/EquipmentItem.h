#pragma once

#include <any>
#include <string>
#include <vector>

#include "base/IMessageHandler.h"
#include "platform/core/Ref.h"
#include "ui/ScrollItem.h"

class Button;
class GameObject;
class Image;
class Text;

// One cell of the equipment screen's grid: the item at the cell's index of the shown list, with
// its try-on and in-use marks, its lock mask when not owned and its new-item dot. Made and
// reused by the grid.
class EquipmentItem final : public ScrollItem, public IMessageHandler {
public:
    Ref<Button> btn_item;
    Ref<Image> img_icon;
    Ref<Image> img_selected;
    Ref<Image> img_mask;
    Ref<Text> txt_name;
    std::vector<Ref<GameObject>> stars; // element star - 1 marks that star count
    Ref<Image> tip_using;
    Ref<GameObject> itemDot;
    std::string e; // id of the item shown

    void BindFields(ViewBinder& binder) override;
    void UpdateDisplay() override;
    void HandleMessage(const std::string& message, const std::any& data) override;
    void onClick();

protected:
    void Start() override;
    void OnDestroy() override;

private:
    bool isSubscribed = false;
};
