/*
 * Passes the bundle check's calls on to the loading view, its questions to the start-up stop
 * dialog and its quit to the screen root. The view is looked up anew on each call, so calls that
 * come after it is gone do nothing.
 */
#include "shell/StartupBundleView.h"

#include "shell/StartupStop.h"
#include "transport/ByteSize.h"
#include "ui/LoadUI.h"
#include "ui/UIViewRoot.h"

void StartupBundleView::KeepUntilFinished(std::function<void()> finished) {
    LoadUI* view = loading.Get();
    if (!view)
        return;
    view->Keep(true);
    // The subscription is kept in a member because the view finishes long after this call has
    // returned.
    finishWatch = view->onFinish.Subscribe([finished = std::move(finished)] {
        if (finished)
            finished();
    });
}

void StartupBundleView::CanQuit(bool value) {
    if (LoadUI* view = loading.Get())
        view->CanQuit(value);
}

void StartupBundleView::ShowProgress(std::uint64_t count, std::uint64_t total, const std::string& format) {
    if (LoadUI* view = loading.Get())
        view->OnValue(ByteSize(static_cast<double>(count)), ByteSize(static_cast<double>(total)), format);
}

// The message serves twice, as the reason in the trace and as the text shown.
void StartupBundleView::Confirm(const std::string& message, const std::string& left, std::function<void()> onLeft,
                                const std::string& right, std::function<void()> onRight) {
    // Each of the check's questions holds start-up until it is answered.
    StartupStop::Show(message, message, left, std::move(onLeft), right, std::move(onRight));
}

void StartupBundleView::Quit() { UIViewRoot::QuitApp(); }
