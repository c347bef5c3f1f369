#pragma once

#include "loading/BundleCheckView.h"
#include "platform/core/Event.h"
#include "platform/core/Ref.h"

class LoadUI;

// The bundle check's view in a run: the start-up loading view and the confirm dialog.
class StartupBundleView final : public BundleCheckView {
public:
    explicit StartupBundleView(Ref<LoadUI> view) : loading(std::move(view)) {}

    void KeepUntilFinished(std::function<void()> finished) override;
    void CanQuit(bool value) override;
    void ShowProgress(std::uint64_t count, std::uint64_t total, const std::string& format) override;
    void Confirm(const std::string& message, const std::string& left, std::function<void()> onLeft,
                 const std::string& right, std::function<void()> onRight) override;
    void Quit() override;

private:
    Ref<LoadUI> loading;
    Subscription finishWatch;
};
