#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/core/Ref.h"
#include "ui/UIPath.h"
#include "ui/UIView.h"

class Button;
class ConfirmUI;

// Base of the lobby screens with a back button and a return path: the back button runs onBack,
// which opens PreUI (or the screen's defaultPreUI) at the bottom of the stack and closes this
// screen once that one exists.
class InnerUITemplate : public UIView {
public:
    Ref<Button> btn_back;
    // Where onBack goes; Default when the screen is made and whenever it is hidden.
    std::optional<UIViewPath> PreUI = UIPath::Default;

    // Every screen answers its default return screen, or Default or Null for none.
    virtual UIViewPath defaultPreUI() const = 0;
    virtual void onBack();

    void BindFields(ViewBinder& binder) override;

    using UIView::LoadView;
    // Opens the screen at the path; with closeSelf this screen closes once the new one exists.
    void LoadView(const UIViewPath& path, bool closeSelf, int index = -1, bool reuse = false);
    // The same, and the new screen's PreUI becomes preui before its start step.
    void LoadView(const UIViewPath& path, const UIViewPath& preui, bool closeSelf, int index = -1, bool reuse = false);
    template<typename T>
    LoadTaskHandle LoadView(const UIViewPath& path, std::function<void(T*)> callback, int index = -1,
                            bool reuse = false) {
        return UIView::LoadView<T>(path.branch, path.name, std::move(callback), index, reuse);
    }
    // A confirm dialog on top with the message and a right button "确定" running the action.
    void ShowConfirmUI(const std::string& message, std::function<void()> confirmAction, bool closeSelf);

protected:
    void Awake() override;
    void OnDisable() override;

private:
    void onReturnScreen(bool isOpened, bool closeSelf);
    void onConfirmShown(bool closeSelf, ConfirmUI* dialog);
};
