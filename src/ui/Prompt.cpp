/*
 * Keeps a toast in front until a timer closes it. WaitTime() sets the text, then replaces both the
 * timer and the coroutine that lifts the toast each frame, so it can be called again on a living
 * toast. The Push() in Awake() is balanced by the Pop() in OnDestroy().
 */
#include "ui/Prompt.h"

#include "platform/core/Awaitables.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/core/Task.h"
#include "platform/log/Trace.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ui/UIViewRoot.h"

void Prompt::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("frame", frame);
    binder.Bind("text", text);
}

void Prompt::Awake() {
    UIView::Awake();
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->Push();
}

void Prompt::OnDestroy() {
    UIView::OnDestroy();
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->Pop();
}

void Prompt::showOpaque() {
    // Only the alpha changes; the frame and the text keep their own colours.
    if (Image* image = frame.Get())
        image->SetColor(image->color().WithAlpha(1));
    if (Text* label = text.Get())
        label->SetColor(label->color().WithAlpha(1));
}

void Prompt::WaitTime(const std::string& content, float seconds) {
    showOpaque();
    if (Text* label = text.Get())
        label->SetText(content);
    Trace::Line("toast: " + content);
    if (seconds <= 0) {
        Close();
        return;
    }
    // Without this, the timer of an earlier call would close the toast before the new time is
    // over.
    Engine::Current().GetTimers().Cancel(closeTimer);
    closeTimer = Engine::Current().GetTimers().Once(*this, seconds, Guarded(this, &Prompt::Close));
    // stayOnTop() has no end of its own, so each further call would otherwise add another loop.
    StopAllCoroutines();
    StartCoroutine(stayOnTop());
}

Task Prompt::stayOnTop() {
    while (true) {
        co_await EndOfFrame();
        gameObject().SetAsLastSibling();
        showOpaque();
    }
}
