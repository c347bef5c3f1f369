/*
 * Pairs five button fields with five editor paths in one table and gives each button a click
 * handler made from its row. A click goes to open, which first disables the pressed button and
 * then loads the paired view.
 */
#include "screens/home/ChangeRoleInfoUI.h"

#include "platform/ui/Button.h"
#include "platform/ui/ViewBinder.h"
#include "ui/UITool.h"

void ChangeRoleInfoUI::BindFields(ViewBinder& binder) {
    InnerUITemplate::BindFields(binder);
    binder.Bind("btn_name", btn_name);
    binder.Bind("btn_sex", btn_sex);
    binder.Bind("btn_weight", btn_weight);
    binder.Bind("btn_city", btn_city);
    binder.Bind("btn_title", btn_title);
}

void ChangeRoleInfoUI::Start() {
    // The pairing is by row, and btn_weight leads to the height view.
    const std::pair<Ref<Button>*, const UIViewPath*> entries[] = {{&btn_name, &UIPath::ChangeNameUI},
                                                                  {&btn_sex, &UIPath::ChangeSexUI},
                                                                  {&btn_weight, &UIPath::ChangeHeightUI},
                                                                  {&btn_city, &UIPath::ChangeCityUI},
                                                                  {&btn_title, &UIPath::ChangeTitleUI}};
    for (const auto& [field, editor] : entries) {
        // The handler copies the reference and the path, because the table is local to Start and
        // is gone by the time of a click.
        UITool::AddButtonClickLisitener(field->Get(),
                                        [this, button = *field, path = *editor] { open(button.Get(), path); });
    }
}

void ChangeRoleInfoUI::open(Button* button, const UIViewPath& editor) {
    if (button)
        button->SetInteractable(false);
    LoadView(editor, true, 0);
}
