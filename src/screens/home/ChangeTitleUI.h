#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/Ref.h"
#include "screens/home/ProfileEditor.h"

class Button;
class GameObject;
class GridLayoutGroup;
class RectTransform;
class Toggle;
class ViewBinder;
class ViewTemplate;

// The title editor ("LobbyUI" "ChangeTitleUI"): one toggle per owned title in a two-column grid,
// the current one on. Finishing saves the chosen title; it returns to its return path whatever
// the server answers (the profile when opened from the profile's badge).
class ChangeTitleUI final : public ProfileEditor {
public:
    std::vector<Ref<Toggle>> TitleGroups;
    std::shared_ptr<const ViewTemplate> TitleObj;
    Ref<RectTransform> TitlePos;
    Ref<GridLayoutGroup> TitleGrid;
    Ref<Button> btn_finish;

    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;
    Button* finishButton() const override { return btn_finish.Get(); }
    void onFinish() override;
    void onSaved(bool success) override;

private:
    void sendTitle(std::int32_t titleId);
};
