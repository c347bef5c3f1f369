#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Timers.h"
#include "ui/GameResultUI.h"

class GameObject;
class GameRole;
class Image;
struct Sprite;
class Text;
class ViewBinder;
class ViewTemplate;

// The promotion race's result ("GameUI" "GradeResultUI"): the rider's grade and badge, the
// figures, the riders ranked (finished by time, then the others by distance), the city and the
// points won after a finish; a promoting finish shows the banner for 3 s before leaving.
class GradeResultUI final : public GameResultUI {
public:
    static constexpr int GRADE_SPRITES = 6;
    static constexpr float PROMOTED_SECONDS = 3;

    std::vector<std::shared_ptr<const Sprite>> gradeSprites; // by the grade name's beginning
    Ref<Image> grade;
    Ref<Text> gradeName;
    Ref<Text> calorie;
    Ref<Text> avgSpeed;
    Ref<Text> ridingPoint;
    Ref<GameObject> resultUi;
    Ref<GameObject> promotedUi;
    Ref<GameObject> content;
    std::shared_ptr<const ViewTemplate> rankingTemplate; // its root carries a ResultRankItem
    Ref<Text> txt_city;
    Ref<Text> txt_point;
    int rank = 20;

    // Negative when a comes first.
    static int RoleSort(const GameRole& a, const GameRole& b);
    // The badge of a grade name: "萌新" 0, "入门" 1, "热力" 2, "专业" 3, "达人" 4, else 5.
    static int SpriteIndex(const std::string& name);
    // "+3积分" for the first, "+2积分" for the second, "+1积分" for any other place.
    static std::string Points(int place);

    void ShowResult() override;
    std::string Figures() const override;
    void BindFields(ViewBinder& binder) override;

protected:
    void OnDestroy() override;
    void onEnd() override;

private:
    static bool isFinished();

    TimerId promotedTimer;
};
