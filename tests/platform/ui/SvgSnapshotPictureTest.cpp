/*
 * Renders a small canvas to an SVG, has an external program turn that into a PNG, decodes it and
 * looks at the pixels. Each test places images or labels, calls Render and then samples single
 * points with At or counts changed pixels with Drawn. Scene positions count from the display's
 * centre with y upwards, while picture positions count from the top left with y downwards. The
 * whole suite is skipped where the renderer is not installed.
 */
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/media/ImageDecoder.h"
#include "platform/store/DataFolder.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/SvgSnapshot.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTestScene.h"
#include "support/EngineTest.h"
#include "support/TempDir.h"

namespace {

constexpr int BACKGROUND = 0x20; // each channel of the snapshot's backdrop

struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
};

// Gives an 8 x 8 texture of a single opaque colour, stored as four bytes a pixel, so that wherever
// the picture is sampled the expected colour is the same.
std::shared_ptr<const Texture> Solid(const std::string& name, Rgb colour) {
    auto texture = std::make_shared<Texture>();
    texture->name = name;
    texture->width = 8;
    texture->height = 8;
    for (int i = 0; i < 64; ++i)
        texture->pixels.insert(texture->pixels.end(),
                               {static_cast<std::uint8_t>(colour.r), static_cast<std::uint8_t>(colour.g),
                                static_cast<std::uint8_t>(colour.b), 255});
    return texture;
}

// A small screen drawn as an SVG and turned into pixels by a real renderer (rsvg-convert).
class SvgSnapshotPictureTest : public EngineTest {
protected:
    void SetUp() override {
        // Skipping in SetUp keeps the test body from running, so a machine without the program
        // reports a skip and not a failed render.
        if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "rsvg-convert is not installed (scripts/install-deps installs librsvg2-bin)";
    }
    // The finder is set through a static call and would otherwise still answer lookups in later
    // tests.
    void TearDown() override { SvgSnapshot::SetPictureFinder(nullptr); }

    Image& AddImage(const std::string& name, Vector2 size, Vector2 position) {
        GameObject& box = UiTestScene::MakeBox(canvas, name, size, position);
        Image& image = box.AddComponent<Image>();
        image.raycastTarget = false;
        return image;
    }

    Text& AddLabel(const std::string& text, Vector2 size, Vector2 position) {
        GameObject& box = UiTestScene::MakeBox(canvas, "label", size, position);
        Text& label = box.AddComponent<Text>();
        label.fontSize = 64;
        label.SetText(text);
        label.SetColor(Color::White());
        return label;
    }

    // The snapshot as pixels; fails the test when it cannot be rendered.
    Texture Render() {
        folder.Write("screen.svg", SvgSnapshot::Render("test screen"));
        // The paths are quoted so that the shell keeps a folder name with spaces in one piece.
        const std::string command =
            "rsvg-convert -o '" + (folder / "screen.png").string() + "' '" + (folder / "screen.svg").string() + "'";
        // These checks are EXPECT because ASSERT returns without a value and cannot be used in a
        // function that returns a Texture.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        Result<std::string> png = Files::ReadText(folder / "screen.png");
        EXPECT_TRUE(png) << "no picture written";
        // A failed read passes its own error on, so the message below tells about the step that
        // went wrong first.
        Result<Texture> decoded = png ? ImageDecoder::Decode(*png) : Result<Texture>(png.error());
        EXPECT_TRUE(decoded) << (decoded ? "" : decoded.error().message);
        // On failure the texture is empty, so callers must assert its size or IsEmpty before they
        // read pixels from it.
        return decoded ? *decoded : Texture{};
    }

    static Rgb At(const Texture& picture, int x, int y) {
        // Rows follow one another from the top, four bytes a pixel: in a picture 1920 wide, (1, 2)
        // starts at byte (2 x 1920 + 1) x 4 = 15364. There is no range check, so x and y must lie
        // inside the picture.
        const std::size_t at = (static_cast<std::size_t>(y) * picture.width + x) * 4;
        return {picture.pixels[at], picture.pixels[at + 1], picture.pixels[at + 2]};
    }

    // Pixels of the display rectangle (left, top, width, height) that differ from the backdrop.
    static int Drawn(const Texture& picture, int left, int top, int width, int height) {
        int count = 0;
        for (int y = top; y < top + height; ++y)
            for (int x = left; x < left + width; ++x) {
                Rgb pixel = At(picture, x, y);
                // The differences of the three channels are added up, and a total of 30 or less
                // still counts as backdrop.
                if (std::abs(pixel.r - BACKGROUND) + std::abs(pixel.g - BACKGROUND) + std::abs(pixel.b - BACKGROUND) >
                    30)
                    ++count;
            }
        return count;
    }

    static bool IsNear(Rgb pixel, Rgb expected) {
        // Allows each channel to be up to 39 off, so a small shift in the rendered colour does not
        // fail a test.
        return std::abs(pixel.r - expected.r) < 40 && std::abs(pixel.g - expected.g) < 40 &&
               std::abs(pixel.b - expected.b) < 40;
    }

    GameObject& canvas = UiTestScene::MakeCanvas();
    TempDir folder;
};

TEST_F(SvgSnapshotPictureTest, NotesGoInAStripBelowTheDisplayAndCoverNothingOfIt) {
    // The label's centre is 160 right of and 50 above the display's lower left corner, so its box
    // lies within the bottom 100 rows that are compared below.
    AddLabel("rpm", {300, 80}, {-Screen::width() / 2.0f + 160, -Screen::height() / 2.0f + 50});
    const Texture without = Render();
    // The handle is kept in a local, so it lives until after the second Render; the first picture
    // was taken before any notes were added.
    Subscription noted = SvgSnapshot::OnNotes().Subscribe([](std::vector<std::string>& lines) {
        lines.push_back("ride camera: view Far");
        lines.push_back("speed lines: hidden");
    });
    const Texture with = Render();
    ASSERT_EQ(without.height, Screen::height());
    ASSERT_GT(with.height, Screen::height()) << "the picture grows by the strip";
    const int top = Screen::height() - 100;
    EXPECT_EQ(Drawn(with, 0, top, Screen::width() / 2, 100), Drawn(without, 0, top, Screen::width() / 2, 100))
        << "the display's lower left shows the same with notes as without";
    // Rows from the display height downwards belong to the strip alone, so any pixel drawn there
    // comes from the notes.
    EXPECT_GT(Drawn(with, 0, Screen::height(), Screen::width() / 2, with.height - Screen::height()), 0)
        << "the notes are written in the strip";
}

TEST_F(SvgSnapshotPictureTest, ASpriteShowsItsPictureInItsRectangle) {
    // A sprite of its own pixels, and one a template named before its picture was loaded.
    auto own = std::make_shared<Sprite>();
    own->name = "own";
    own->texture = Solid("own", {230, 20, 20});
    own->width = own->height = 8;
    AddImage("own", {200, 200}, {-600, 200}).SetSprite(own);
    auto named = std::make_shared<Sprite>();
    // This sprite gets a name and no texture, so its pixels can come only from the finder.
    named->name = "Assets/Pictures/blue.png";
    AddImage("named", {200, 200}, {0, 200}).SetSprite(named);
    // Set after the sprite has been given to its image: the lookup by name has to work at the time
    // the snapshot is drawn.
    SvgSnapshot::SetPictureFinder([](const std::string& name) {
        return name == "Assets/Pictures/blue.png" ? Solid("blue", {20, 20, 230}) : nullptr;
    });

    Texture picture = Render();
    // The exact size is asserted first because the points below are fixed and would otherwise read
    // outside the pixels.
    ASSERT_EQ(picture.width, 1920);
    ASSERT_EQ(picture.height, 1080);
    // Display centres: (960 - 600, 540 - 200) and (960, 340), 100 points each way.
    EXPECT_TRUE(IsNear(At(picture, 360, 340), {230, 20, 20}));
    // The box covers x 260 to 460 and y 240 to 440, so this point is near its upper left corner
    // and shows that the picture fills the rectangle, not just its middle.
    EXPECT_TRUE(IsNear(At(picture, 300, 280), {230, 20, 20}));
    EXPECT_TRUE(IsNear(At(picture, 960, 340), {20, 20, 230}));
    EXPECT_TRUE(IsNear(At(picture, 1020, 400), {20, 20, 230}));
    EXPECT_TRUE(IsNear(At(picture, 960, 600), {BACKGROUND, BACKGROUND, BACKGROUND})) << "nothing drawn outside";
}

TEST_F(SvgSnapshotPictureTest, ASpriteOfAPictureFileShowsThatFile) {
    Result<std::string> bytes =
        Files::ReadText(std::filesystem::path(CYCLEGAME_ASSETS_DIR) / "Textures" / "Configs" / "Icons" / "manhead.png");
    ASSERT_TRUE(bytes);
    Result<Texture> decoded = ImageDecoder::Decode(*bytes);
    ASSERT_TRUE(decoded);
    auto head = std::make_shared<Sprite>();
    head->name = "manhead";
    // Width and height are copied here because the decoded texture is moved into the sprite two
    // lines further on.
    head->width = static_cast<float>(decoded->width);
    head->height = static_cast<float>(decoded->height);
    head->texture = std::make_shared<const Texture>(std::move(*decoded));
    AddImage("head", {300, 300}, {0, 0}).SetSprite(head);

    Texture picture = Render();
    ASSERT_FALSE(picture.IsEmpty());
    // The box is centred on (960, 540) and so starts at (810, 390). A tenth of its pixels is
    // enough, which leaves room for transparent parts of the picture.
    EXPECT_GT(Drawn(picture, 810, 390, 300, 300), 300 * 300 / 10);
    EXPECT_EQ(Drawn(picture, 0, 0, 400, 300), 0);
}

TEST_F(SvgSnapshotPictureTest, LabelsAreRenderedWhereTheyAreInLatinAndChineseText) {
    AddLabel("Rider", {600, 100}, {-400, 0});
    AddLabel("骑手", {600, 100}, {400, 0});

    Texture picture = Render();
    // Drawn reads fixed coordinates, so an empty picture has to end the test here.
    ASSERT_FALSE(picture.IsEmpty());
    // Boxes centred at display (560, 540) and (1360, 540), 600 x 100.
    EXPECT_GT(Drawn(picture, 260, 490, 600, 100), 300) << "the Latin label drew its glyphs";
    EXPECT_GT(Drawn(picture, 1060, 490, 600, 100), 300) << "the Chinese label drew its glyphs";
    // Both label boxes end at y 590, well above the rows from 700 to 999 that are counted here.
    EXPECT_EQ(Drawn(picture, 0, 700, 1920, 300), 0) << "and nothing below them";
}

TEST_F(SvgSnapshotPictureTest, AFilledImageShowsOnlyItsFraction) {
    Image& bar = AddImage("bar", {800, 40}, {0, -300});
    // In bytes this is about (51, 230, 77), from 0.2, 0.9 and 0.3 times 255. The image has no
    // sprite, so the colour alone is drawn.
    bar.SetColor(Color{0.2f, 0.9f, 0.3f, 1});
    bar.type = Image::Type::Filled;
    bar.fillMethod = Image::FillMethod::Horizontal;
    // Half of 800 is 400, so the fill runs from x 560 to 960. The samples at 660 and 940 lie
    // inside it and the one at 1260 lies beyond.
    bar.SetFillAmount(0.5f);

    Texture picture = Render();
    ASSERT_FALSE(picture.IsEmpty());
    // The bar spans display x 560 to 1360 at y 840.
    EXPECT_TRUE(IsNear(At(picture, 660, 840), {51, 230, 77}));
    EXPECT_TRUE(IsNear(At(picture, 940, 840), {51, 230, 77}));
    EXPECT_TRUE(IsNear(At(picture, 1260, 840), {BACKGROUND, BACKGROUND, BACKGROUND})) << "the unfilled half";
}

} // namespace
