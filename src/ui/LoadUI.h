#pragma once

#include <string>

#include "platform/core/Event.h"
#include "platform/core/Ref.h"
#include "platform/ui/Color.h"
#include "transport/ByteSize.h"
#include "ui/UIView.h"

class Button;
class ConfirmUI;
class Image;
class Slider;
class Task;
class Text;

// The loading view ("LobbyUI" "LoadUI") and the busy panel ("LobbyUI" "LoadPanel"): a bar that
// moves smoothly towards a target that only rises, with a label made from a format text. When
// the bar is full it raises onFinish and closes itself unless it is kept. It belongs to the
// root's top band from its first frame on.
class LoadUI final : public UIView {
public:
    static constexpr int SMOOTH = 30; // Steps a second, and the steps from empty to full.
    static constexpr const char* QUIT_QUESTION = "资源更新需要花费一些时间，\n您确定现在退出吗？";

    Ref<Slider> slider;
    Ref<Text> label;
    Ref<Button> btn_quit;
    Ref<Image> img_bg;

    // Raised once, when the bar is full.
    Event<> onFinish;
    // The bar entered another tenth (0 to 10) of its way; the snapshots take a picture then.
    static inline Event<int> OnProgressTenth;

    // A fraction below the current target is ignored (and so is its format); otherwise the target
    // becomes it, clamped to 0..1. A non-empty format replaces the label format.
    void OnValue(float fraction, const std::string& labelFormat = "");
    // The target becomes value / total; a total of nothing counts as done.
    void OnValue(const ByteSize& value, const ByteSize& totalSize, const std::string& labelFormat = "");
    float Progress() const { return maxVal; }
    void Keep(bool value) { keep = value; }
    bool isKept() const { return keep; }
    void SetLabel(const std::string& text);
    // Clear background, or back to the colour taken when the view started.
    void SetAlpha(bool transparent);
    // Shows the quit button, whatever the flag.
    void CanQuit(bool flag);
    bool isPaused() const { return pause; }
    const std::string& labelFormat() const { return format; }
    // Gives every image below the view a private copy of its picture.
    void DuplicateSprites();

    bool beforePopInvite() override { return false; }
    void onInviteAccpeted(bool) override {}
    void BindFields(ViewBinder& binder) override;

protected:
    void Start() override;
    void OnDestroy() override;

private:
    Task progress();
    void showProgress(float value);
    void finish();
    void askToQuit();
    void onQuitQuestion(ConfirmUI* dialog);
    void resume();

    Color color = Color::Clear();
    bool keep = false;
    float maxVal = 0;
    ByteSize current{0};
    ByteSize total{1};
    std::string format;
    bool pause = false;
    int tracedTenth = -1;
    int shownTenth = -1; // of the bar, for OnProgressTenth
};
