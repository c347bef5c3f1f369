#pragma once

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "ui/InnerUITemplate.h"

class Image;
class ScrollView;
class Text;
struct CourseReportData;

// The report screen ("LobbyUI" "CourseReportUI"): the rider's finished plans by date and, for the
// chosen one, its figures and a bar of calories per ride day. Opens on top of the plan wizard's
// first step or the plan screen and only closes back onto them.
class CourseReportUI final : public InnerUITemplate {
public:
    static constexpr const char* NO_REPORT = "获取课程组信息失败，请稍后重试。";

    Ref<ScrollView> sv_report;
    Ref<Image> img_difficulty;
    Ref<Text> txt_courseType;
    Ref<Text> txt_courseDifficulty;
    Ref<Text> txt_time;
    Ref<Text> txt_distance;
    Ref<Text> txt_completeness;
    Ref<Text> txt_tip;
    Ref<ScrollView> sv_chart;

    UIViewPath defaultPreUI() const override { return UIPath::CourseTypeUI; }
    bool beforePopInvite() override { return false; }
    void BindFields(ViewBinder& binder) override;
    void onBack() override;
    void UpdateCourseDetail(const ::CourseReportData& report);

protected:
    void Start() override;
    void OnDisable() override;

private:
    SubscriptionSet storeWatch; // The store's report event, from first show until hidden.
};
