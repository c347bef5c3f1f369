#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/InnerUITemplate.h"

class ScrollView;
class Text;

// The plan wizard's second step ("LobbyUI" "CourseDifficultyUI"): the difficulties under the
// chosen type's heading; a chosen difficulty is confirmed, then the wait screen asks for the plan.
class CourseDifficultyUI final : public InnerUITemplate {
public:
    Ref<Text> txt_courseType;
    Ref<ScrollView> sv_courseDiffculty;

    UIViewPath defaultPreUI() const override { return UIPath::CourseTypeUI; }
    void BindFields(ViewBinder& binder) override;
    void onDifficultyItemClick();
    void onConfirmed();

protected:
    void Start() override;
    void OnDisable() override;

private:
    SubscriptionSet storeWatch; // The store's difficulty event, from first show until hidden.
};
