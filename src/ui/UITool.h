#pragma once

#include <functional>
#include <string>

#include "platform/core/Ref.h"

class Button;
class LoadUI;
class RectTransform;

// Static helpers of the screens: button wiring with the click sound, the busy panel shown
// while a server request is under way, the network retry dialog, screen-fit scaling and time
// texts. Main thread only.
class UITool {
public:
    static constexpr const char* IGNORE_SIZE_TAG = "IgnoreSize";

    // Replaces every click listener of the button by one that plays the click sound and then
    // runs the callback. No button: nothing.
    static void AddButtonClickLisitener(Button* button, std::function<void()> callback);

    // Shows the busy panel ("LobbyUI" "LoadPanel") on top, made on first use; transparent clears
    // its background. The panel is never destroyed, only shown and hidden.
    static void WaitHTTP(bool transparent = false);
    static void OnReceiveHTTP();
    static LoadUI* loadUI();

    // The dialog for a transport failure: "重试" runs retry, "取消" runs cancel.
    static void RetryHttp(std::function<void()> retry, std::function<void()> cancel);

    // "hh:mm:ss" of whole seconds.
    static std::string FormatTime(int seconds);

    // Scales the rectangle's size (along its anchors) and anchored position by ratio; with
    // fontSize a label on the object gets floor(size x ratio) and no automatic sizing.
    static void ChangeSize(RectTransform& rect, float ratio, bool fontSize = false);
    // ChangeSize on the rectangle (with self) and on every child below it, except that a child
    // tagged "IgnoreSize" keeps its own size while its children are still scaled.
    static void ChangeSizeWithChildren(RectTransform& rect, float ratio, bool self = true, bool fontSize = false);
    static bool IgnoreSizeChange(const RectTransform& rect);

private:
    static inline Ref<LoadUI> busyPanel;
    static inline bool isPanelOpening = false;
};
