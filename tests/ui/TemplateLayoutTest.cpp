/*
 * Loads each .prefab file lying directly in three asset folders, builds it under the screen root
 * at each display size and reports the faults that TextLayoutFaults returns. The display size is
 * set before a view is built, and a frame runs between building and measuring. A measured view is
 * destroyed before the next is made, so that two templates never overlap each other.
 */
#include <filesystem>
#include <string>
#include <vector>

#include "TestScreens.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewInstantiator.h"
#include "platform/ui/ViewTemplate.h"
#include "support/TextLayout.h"

namespace {

class TemplateLayoutTest : public UiScreenTest {
protected:
    // The screen size is set through a static call, so it is set again here even when a failed
    // ASSERT leaves the loops early.
    ~TemplateLayoutTest() override { Screen::SetSize(1920, 1080); }
};

// Every screen template of the shipped assets, made alone on the screen root at each display
// size: as the template lays it out, before any data fills it.
TEST_F(TemplateLayoutTest, NoScreenTemplateShowsTwoTextsOverEachOtherOrCutByTheDisplay) {
    int checked = 0;
    for (const DisplaySize& display : DISPLAYS) {
        Screen::SetSize(display.width, display.height);
        for (const char* branch : {"LobbyUI", "GameUI", "CommonUI"}) {
            for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(CYCLEGAME_ASSETS_DIR) /
                                                                         "Prefabs" / branch)) {
                if (entry.path().extension() != ".prefab")
                    continue;
                const std::string label = std::string(branch) + "/" + entry.path().stem().string();
                SCOPED_TRACE(label + " at " + std::to_string(display.width) + "x" + std::to_string(display.height));
                Result<std::string> text = Files::ReadText(entry.path());
                ASSERT_TRUE(text);
                Result<std::shared_ptr<const ViewTemplate>> view = ViewTemplate::Parse(*text, label);
                ASSERT_TRUE(view) << view.error().message;
                Result<GameObject*> made = ViewInstantiator::Instantiate(**view, &root().gameObject());
                ASSERT_TRUE(made);
                Step();
                // ADD_FAILURE lets the loop go on, so one run lists the faults of all templates,
                // whereas a file that cannot be read, parsed or built ends the test.
                for (const std::string& fault : TextLayoutFaults(**made, display))
                    ADD_FAILURE() << fault;
                Object::Destroy(**made);
                Step();
                ++checked;
            }
        }
    }
    // Without a count, loops that found no prefab would pass. A template counts once for each
    // display size.
    EXPECT_GT(checked, 60);
}

} // namespace
