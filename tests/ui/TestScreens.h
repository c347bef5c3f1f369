#pragma once

#include <string>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScriptRegistry.h"
#include "platform/ui/ViewBinder.h"
#include "support/ScreenTest.h"
#include "ui/IInvitePopup.h"
#include "ui/InnerUITemplate.h"
#include "ui/UIPath.h"

// A lobby screen of the test templates ("TestUI"): returnTo names its default return screen
// ("Default", "Null" or a "TestUI" template).
class ProbeScreen final : public InnerUITemplate {
public:
    std::string returnTo = "Default";
    Ref<Button> btn_next;
    int starts = 0;

    UIViewPath defaultPreUI() const override {
        if (returnTo == "Default")
            return UIPath::Default;
        if (returnTo == "Null")
            return UIPath::Null;
        return {"TestUI", returnTo};
    }
    void BindFields(ViewBinder& binder) override {
        InnerUITemplate::BindFields(binder);
        binder.Value("returnTo", returnTo);
        binder.Bind("btn_next", btn_next);
    }

protected:
    void Start() override { ++starts; }
};

// A screen on the perspective canvas, as the home screen is.
class PerspectiveProbe final : public UIView {
public:
    UIMode Mode() const override { return UIMode::Perspective; }
};

// The invitation pop-up of the tests: it counts the notices it gets.
class InvitePopupProbe final : public UIView, public IInvitePopup {
public:
    std::vector<std::string> inviters;
    void OnNoticePk(const Messages::M0415_NoticePkResp& resp) override { inviters.push_back(resp.rolename()); }
};

// Screens with the test templates of tests/ui/assets laid over assets/.
class UiScreenTest : public ScreenTest {
protected:
    UiScreenTest() : ScreenTest({UI_TEST_ASSETS_DIR}) {
        ScriptRegistry::Register<ProbeScreen>("ProbeScreen");
        ScriptRegistry::Register<PerspectiveProbe>("PerspectiveProbe");
        ScriptRegistry::Register<InvitePopupProbe>("InvitePopupProbe");
    }
};
