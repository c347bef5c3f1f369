#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/InnerUITemplate.h"

class ScrollView;

// The plan wizard's first step ("LobbyUI" "CourseTypeUI"): the course types; a chosen type leads
// to the difficulty step. Its report button opens the report screen on top.
class CourseTypeUI final : public InnerUITemplate {
public:
    Ref<Button> btn_report;
    Ref<ScrollView> sv_courseType;

    UIViewPath defaultPreUI() const override { return UIPath::CourseUI; }
    void BindFields(ViewBinder& binder) override;
    void onTypeItemClick();

protected:
    void Awake() override;
    void Start() override;
    void OnDisable() override;

private:
    SubscriptionSet storeWatch; // The store's type event, from first show until hidden.
};
