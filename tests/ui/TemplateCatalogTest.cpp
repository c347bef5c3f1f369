/*
 * Checks view templates from both of their sources: those in the asset bundles are parsed and
 * instantiated one by one, and the built-in ones must open with no bundle on disk. For views with
 * a script it also checks which of the script's fields are bound. The last test breaks a built-in
 * template and expects log lines and a null result in place of a view. Some tests delete or
 * overwrite files in the fixture's data folder before they open anything.
 */
#include <filesystem>
#include <set>

#include "TestScreens.h"
#include "loading/ResourceManager.h"
#include "platform/assets/BundleReader.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "support/LogCapture.h"
#include "ui/ConfirmUI.h"
#include "ui/LoadUI.h"
#include "ui/PromptWithIcon.h"

namespace {

// The templates of the real assets folder, without the test's own.
class TemplateCatalogTest : public ScreenTest {
protected:
    struct Found {
        std::string label;
        std::string json;
    };

    // Treats each regular file below the folder as a bundle unless its name is skipped. A bundle
    // or asset that cannot be read fails the test but is passed over, so the rest are still
    // collected.
    std::vector<Found> BundledTemplates() {
        std::vector<Found> found;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(data / "AssetBundles")) {
            if (!entry.is_regular_file() || entry.path().filename() == "md5.json" ||
                entry.path().filename() == "Android")
                continue;
            Result<std::unique_ptr<BundleReader>> bundle = BundleReader::Open(entry.path());
            EXPECT_TRUE(bundle) << entry.path();
            if (!bundle)
                continue;
            for (const BundleEntry& asset : (*bundle)->Entries()) {
                // Figure parts and skeletons are render templates, checked with the ride's figures.
                if (asset.type != AssetType::ViewTemplate || asset.path.starts_with("Assets/Avatar/"))
                    continue;
                Result<std::vector<std::byte>> bytes = (*bundle)->Read(asset.path, asset.type);
                EXPECT_TRUE(bytes) << asset.path;
                if (bytes)
                    found.push_back(
                        {asset.path, std::string(reinterpret_cast<const char*>(bytes->data()), bytes->size())});
            }
        }
        return found;
    }
};

TEST_F(TemplateCatalogTest, EveryBundledTemplateIsMadeWithEveryBindingResolved) {
    std::vector<Found> templates = BundledTemplates();
    std::set<std::string> labels;
    for (const Found& each : templates)
        labels.insert(each.label);
    // If the walk found nothing, the loop below would pass without checking a single template.
    // These known names rule that out.
    for (const char* expected :
         {"Assets/Prefabs/CommonUI/Prompt.prefab", "Assets/Prefabs/CommonUI/PromptWithIcon.prefab",
          "Assets/Prefabs/LobbyUI/ConfirmUI.prefab", "Assets/Prefabs/LobbyUI/LoadPanel.prefab"})
        EXPECT_TRUE(labels.contains(expected)) << expected;
    for (const Found& each : templates) {
        SCOPED_TRACE(each.label);
        Result<std::shared_ptr<const ViewTemplate>> view = ViewTemplate::Parse(each.json, each.label);
        // Stops the test on a failed parse, because the next call dereferences the result. A
        // failed instantiation is only recorded, and the next template still gets its turn.
        ASSERT_TRUE(view) << view.error().message;
        // With a parent of its own, a view can be removed by one Destroy, including what a failed
        // attempt may have left.
        GameObject& holder = GameObject::Create("Holder");
        Result<GameObject*> made = ViewInstantiator::Instantiate(**view, &holder);
        EXPECT_TRUE(made) << (made ? "" : made.error().message);
        Object::Destroy(holder);
        Step();
    }
}

TEST_F(TemplateCatalogTest, TheBuiltInViewsAreThereBeforeAnyBundleAndBindTheirScripts) {
    // Deleted before the first Open, so the views found below cannot have been read from a bundle.
    std::filesystem::remove_all(data / "AssetBundles");
    for (const char* name : {"GrantUI", "LoadUI", "LoadPanel", "ConfirmUI"}) {
        SCOPED_TRACE(name);
        GameObject* opened = Open("LobbyUI", name);
        ASSERT_NE(opened, nullptr);
        EXPECT_NE(opened->GetComponent<UIView>(), nullptr);
    }
    LoadUI* loading = Screen("LoadUI")->GetComponent<LoadUI>();
    EXPECT_TRUE(loading->slider && loading->label && loading->btn_quit && loading->img_bg);
    // LoadPanel carries the same script as LoadUI but has no slider, so code in that script has to
    // expect a null field.
    LoadUI* panel = Screen("LoadPanel")->GetComponent<LoadUI>();
    EXPECT_TRUE(panel->img_bg);
    EXPECT_FALSE(panel->slider);
    ConfirmUI* dialog = Screen("ConfirmUI")->GetComponent<ConfirmUI>();
    EXPECT_TRUE(dialog->txt_title && dialog->txt_message && dialog->img_icon && dialog->btn_right &&
                dialog->txt_right && dialog->txt_left && dialog->btn_back);
}

TEST_F(TemplateCatalogTest, ToastsComeFromTheCommonBundleWithTheirFields) {
    root().PromptWithIcon("好", 1.0f, nullptr);
    // The toast may take some frames to appear, so the test steps for up to a second. It stops on
    // failure because the next line dereferences the screen.
    ASSERT_TRUE(StepUntil([&] { return Screen("PromptWithIcon") != nullptr; }, std::chrono::seconds(1)));
    PromptWithIcon* toast = Screen("PromptWithIcon")->GetComponent<PromptWithIcon>();
    EXPECT_TRUE(toast->frame && toast->text && toast->img_icon);
}

TEST_F(TemplateCatalogTest, ABrokenBuiltInViewIsRefusedWithItsPathAndTheCallerGetsNone) {
    LogCapture log;
    data.Write("assets/Prefabs/LobbyUI/LoadUI.prefab", "{\"name\": \"LoadUI\", ");
    // The template already loaded is dropped first, so Open cannot succeed with it once the
    // cut-off JSON is refused.
    ResourceManager::Instance()->SetBuiltInTemplate("LoadUI", nullptr);
    ResourceManager::Instance()->LoadBuiltInTemplates();
    EXPECT_EQ(log.CountContaining("Prefabs/LobbyUI/LoadUI.prefab"), 1);
    EXPECT_EQ(Open("LobbyUI", "LoadUI"), nullptr);
    // The same failure is logged at two moments: with the file's path while loading, and with the
    // view's name when it is opened.
    EXPECT_EQ(log.CountContaining("Load View: LobbyUI/LoadUI failed"), 1);
    // The other built-ins still work.
    EXPECT_NE(Open("LobbyUI", "ConfirmUI"), nullptr);
}

} // namespace
