/*
 * Helpers that the screens share; the only state is the busy panel and the flag that it is being
 * loaded. WaitHTTP loads the panel once and shows it again later, OnReceiveHTTP hides it, and
 * RetryHttp hides it when its dialog appears. ChangeSizeWithChildren walks a rectangle tree and
 * leaves each single rectangle to ChangeSize.
 */
#include "ui/UITool.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/CompositeFormat.h"
#include "ui/ConfirmUI.h"
#include "ui/LoadUI.h"
#include "ui/UIPath.h"
#include "ui/UIViewRoot.h"

void UITool::AddButtonClickLisitener(Button* button, std::function<void()> callback) {
    if (!button)
        return;
    // Clearing first keeps a repeated call from making one click run several callbacks.
    button->onClick.RemoveAllListeners();
    button->onClick.AddListener([callback = std::move(callback)] {
        if (UIViewRoot* root = UIViewRoot::Instance())
            root->OnClick();
        if (callback)
            callback();
    });
}

LoadUI* UITool::loadUI() { return busyPanel.Get(); }

void UITool::WaitHTTP(bool transparent) {
    UIViewRoot* root = UIViewRoot::Instance();
    if (!root)
        return;
    if (!busyPanel && !isPanelOpening) {
        // Covers the time until the callback, while busyPanel is still empty; without it a second
        // request would load a second panel.
        isPanelOpening = true;
        root->LoadView<LoadUI>(
            UIPath::LoadPanel.branch, UIPath::LoadPanel.name,
            [](LoadUI* panel) {
                // Cleared even when the load gave no panel, so the next WaitHTTP can try again.
                isPanelOpening = false;
                busyPanel = Ref<LoadUI>(panel);
                if (panel)
                    panel->gameObject().SetAsLastSibling();
            },
            0, false);
    }
    LoadUI* panel = busyPanel.Get();
    if (!panel || panel->gameObject().activeSelf())
        return;
    panel->gameObject().SetActive(true);
    panel->gameObject().SetAsLastSibling();
    panel->SetAlpha(transparent);
}

void UITool::OnReceiveHTTP() {
    if (LoadUI* panel = busyPanel.Get(); panel && panel->gameObject().activeSelf())
        panel->gameObject().SetActive(false);
}

void UITool::RetryHttp(std::function<void()> retry, std::function<void()> cancel) {
    ConfirmUI::Show(UIViewRoot::NETWORK_RETRY_MESSAGE, ConfirmUI::CANCEL_TEXT, std::move(cancel), "重试",
                    std::move(retry), [](ConfirmUI* dialog) {
                        if (dialog)
                            OnReceiveHTTP();
                    });
}

std::string UITool::FormatTime(int seconds) {
    // 3725 seconds give 1, 125 / 60 = 2 and 5, so "01:02:05". Hours are not wrapped at 24.
    return CompositeFormat::Format("{0:00}:{1:00}:{2:00}",
                                   {static_cast<double>(seconds / 3600), static_cast<double>(seconds % 3600 / 60),
                                    static_cast<double>(seconds % 60)});
}

void UITool::ChangeSize(RectTransform& rect, float ratio, bool fontSize) {
    // Both sizes are read before either is set, so the second call works from the old height.
    Rect area = rect.rect();
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, area.width * ratio);
    rect.SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, area.height * ratio);
    rect.SetAnchoredPosition(rect.anchoredPosition() * ratio);
    if (!fontSize)
        return;
    if (Text* text = rect.gameObject().GetComponent<Text>()) {
        // Best fit would pick a size itself and override the one set next. With a ratio of 0.75,
        // size 15 gives 11.25, so 11.
        text->resizeTextForBestFit = false;
        text->fontSize = static_cast<int>(std::floor(static_cast<float>(text->fontSize) * ratio));
    }
}

void UITool::ChangeSizeWithChildren(RectTransform& rect, float ratio, bool self, bool fontSize) {
    if (self)
        ChangeSize(rect, ratio, fontSize);
    for (GameObject* child : rect.gameObject().Children()) {
        RectTransform* childRect = child->GetComponent<RectTransform>();
        // A child without a RectTransform is passed over together with everything below it.
        if (!childRect)
            continue;
        // self is false because the child is scaled below, after the tag check; with true, a ratio
        // of 0.5 would shrink it to a quarter.
        if (child->ChildCount() > 0)
            ChangeSizeWithChildren(*childRect, ratio, false, fontSize);
        if (!IgnoreSizeChange(*childRect))
            ChangeSize(*childRect, ratio, fontSize);
    }
}

bool UITool::IgnoreSizeChange(const RectTransform& rect) { return rect.gameObject().CompareTag(IGNORE_SIZE_TAG); }
