/*
 * Connects widget class names to code that adds the component to an object and code that fills it
 * from a template. RegisterAll() hands ScriptRegistry one such pair for each widget; the binding
 * half runs later, when the registry's user calls it with a component and a ViewBinder. Plain
 * members are given to the binder directly, while state behind a getter and setter goes through a
 * local copy that is written back. The order of lines within a binding matters where one setting
 * affects how another is taken, such as a range and the value in it. The key and choice strings
 * are the template format, so renaming one breaks the templates that use it.
 */
#include "platform/ui/WidgetScripts.h"

#include "platform/ui/Button.h"
#include "platform/ui/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/CanvasScaler.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/GridLayoutGroup.h"
#include "platform/ui/HorizontalOrVerticalLayoutGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutElement.h"
#include "platform/ui/RawImage.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScriptRegistry.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Scrollbar.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/ToggleGroup.h"
#include "platform/ui/ViewBinder.h"

namespace {

// Makes both registry callbacks for T. The function bind is captured by copy because it runs long
// after this call returns. The cast is unchecked: it relies on the component being the one the
// first callback added, so the two must stay paired under one name.
template<typename T, typename BindFn> void Widget(const char* name, BindFn bind) {
    ScriptRegistry::Register(
        name, [](GameObject& object) -> Component& { return object.AddComponent<T>(); },
        [bind](Component& component, ViewBinder& binder) { bind(static_cast<T&>(component), binder); });
}

// Shared by the drawn widgets. The colour has a getter and a setter, so it takes a round trip
// through a local that starts with the current colour; if the binder writes nothing, the setter
// gets the same colour back.
void BindGraphic(Graphic& graphic, ViewBinder& binder) {
    Color color = graphic.color();
    binder.Value("color", color);
    graphic.SetColor(color);
    binder.Value("raycastTarget", graphic.raycastTarget);
}

// Shared by the widgets a user operates, and called first in their bindings. Going through
// SetInteractable() leaves any work tied to that state to the setter.
void BindSelectable(Selectable& selectable, ViewBinder& binder) {
    bool interactable = selectable.interactable();
    binder.Value("interactable", interactable);
    selectable.SetInteractable(interactable);
    binder.Bind("targetGraphic", selectable.targetGraphic);
}

// The template packs four paddings into two pairs: paddingLeftRight [10, 20] with paddingTopBottom
// [5, 0] gives left 10, right 20, top 5 and bottom 0. Both pairs start from the present padding,
// so one can change without the other.
void BindPadding(RectOffset& padding, ViewBinder& binder) {
    Vector2 horizontal{padding.left, padding.right};
    Vector2 vertical{padding.top, padding.bottom};
    binder.Value("paddingLeftRight", horizontal);
    binder.Value("paddingTopBottom", vertical);
    // The order must stay left, right, top, bottom, as the pairs above are packed.
    padding = {horizontal.x, horizontal.y, vertical.x, vertical.y};
}

// The key is a parameter because layout groups call this value "childAlignment" and Text calls it
// "alignment"; the nine names are the same for both.
void BindAlignment(TextAnchor& anchor, ViewBinder& binder, const char* key) {
    binder.Enum(key, anchor,
                {{"UpperLeft", TextAnchor::UpperLeft},
                 {"UpperCenter", TextAnchor::UpperCenter},
                 {"UpperRight", TextAnchor::UpperRight},
                 {"MiddleLeft", TextAnchor::MiddleLeft},
                 {"MiddleCenter", TextAnchor::MiddleCenter},
                 {"MiddleRight", TextAnchor::MiddleRight},
                 {"LowerLeft", TextAnchor::LowerLeft},
                 {"LowerCenter", TextAnchor::LowerCenter},
                 {"LowerRight", TextAnchor::LowerRight}});
}

// Takes the common base class, so one function serves both the horizontal and the vertical group.
// A value that only one of them has does not belong here.
void BindRowOrColumn(HorizontalOrVerticalLayoutGroup& group, ViewBinder& binder) {
    BindPadding(group.padding, binder);
    BindAlignment(group.childAlignment, binder, "childAlignment");
    binder.Value("spacing", group.spacing);
    binder.Value("childControlWidth", group.childControlWidth);
    binder.Value("childControlHeight", group.childControlHeight);
    binder.Value("childForceExpandWidth", group.childForceExpandWidth);
    binder.Value("childForceExpandHeight", group.childForceExpandHeight);
}

// Called once for each axis with its own key, so width and height can follow different modes.
void BindFit(ContentSizeFitter::FitMode& mode, ViewBinder& binder, const char* key) {
    binder.Enum(key, mode,
                {{"Unconstrained", ContentSizeFitter::FitMode::Unconstrained},
                 {"MinSize", ContentSizeFitter::FitMode::MinSize},
                 {"PreferredSize", ContentSizeFitter::FitMode::PreferredSize}});
}

} // namespace

namespace WidgetScripts {

// A widget that is missing here has no entry from this table under its name. To add one, give its
// class, the name templates use and a binding; values read by several widgets belong in the
// helpers above.
void RegisterAll() {
    Widget<Canvas>("Canvas", [](Canvas& canvas, ViewBinder& binder) {
        binder.Enum("renderMode", canvas.renderMode,
                    {{"ScreenSpaceOverlay", Canvas::RenderMode::ScreenSpaceOverlay},
                     {"ScreenSpaceCamera", Canvas::RenderMode::ScreenSpaceCamera},
                     {"WorldSpace", Canvas::RenderMode::WorldSpace}});
        // Objects elsewhere in the view are connected with Bind(), while numbers, flags and
        // colours go through Value().
        binder.Bind("worldCamera", canvas.worldCamera);
        binder.Value("planeDistance", canvas.planeDistance);
        binder.Value("sortingOrder", canvas.sortingOrder);
    });
    // The fields for both scale modes are read whatever uiScaleMode says, so a template may carry
    // values its mode does not use.
    Widget<CanvasScaler>("CanvasScaler", [](CanvasScaler& scaler, ViewBinder& binder) {
        binder.Enum("uiScaleMode", scaler.uiScaleMode,
                    {{"ConstantPixelSize", CanvasScaler::ScaleMode::ConstantPixelSize},
                     {"ScaleWithScreenSize", CanvasScaler::ScaleMode::ScaleWithScreenSize}});
        binder.Value("scaleFactor", scaler.scaleFactor);
        binder.Value("referenceResolution", scaler.referenceResolution);
        binder.Value("matchWidthOrHeight", scaler.matchWidthOrHeight);
    });
    Widget<CanvasGroup>("CanvasGroup", [](CanvasGroup& group, ViewBinder& binder) {
        binder.Value("alpha", group.alpha);
        binder.Value("interactable", group.interactable);
        binder.Value("blocksRaycasts", group.blocksRaycasts);
        binder.Value("ignoreParentGroups", group.ignoreParentGroups);
    });
    // Likewise reads both fieldOfView and orthographicSize, whichever projection is chosen.
    Widget<Camera>("Camera", [](Camera& camera, ViewBinder& binder) {
        binder.Value("orthographic", camera.orthographic);
        binder.Value("fieldOfView", camera.fieldOfView);
        binder.Value("orthographicSize", camera.orthographicSize);
        binder.Value("nearClipPlane", camera.nearClipPlane);
        binder.Value("farClipPlane", camera.farClipPlane);
        binder.Value("backgroundColor", camera.backgroundColor);
    });
    // Has no values to read, but is still registered so that a template can name it.
    Widget<RectMask>("RectMask", [](RectMask&, ViewBinder&) {});
    Widget<Image>("Image", [](Image& image, ViewBinder& binder) {
        BindGraphic(image, binder);
        // The sprite is shared, not copied: the local holds another reference to the present one
        // until the binder replaces it, and SetSprite() is then called either way.
        std::shared_ptr<const Sprite> sprite = image.sprite();
        binder.Value("sprite", sprite);
        image.SetSprite(sprite);
        // The key is "imageType" and not "type", since the template parser takes a widget's "type"
        // as its class name and removes it from the fields.
        binder.Enum("imageType", image.type,
                    {{"Simple", Image::Type::Simple},
                     {"Sliced", Image::Type::Sliced},
                     {"Tiled", Image::Type::Tiled},
                     {"Filled", Image::Type::Filled}});
        binder.Enum("fillMethod", image.fillMethod,
                    {{"Horizontal", Image::FillMethod::Horizontal},
                     {"Vertical", Image::FillMethod::Vertical},
                     {"Radial90", Image::FillMethod::Radial90},
                     {"Radial180", Image::FillMethod::Radial180},
                     {"Radial360", Image::FillMethod::Radial360}});
        // The fill amount goes through its setter, unlike the origin and direction below, which
        // are plain members.
        float fill = image.fillAmount();
        binder.Value("fillAmount", fill);
        image.SetFillAmount(fill);
        binder.Value("fillOrigin", image.fillOrigin);
        binder.Value("fillClockwise", image.fillClockwise);
        binder.Value("preserveAspect", image.preserveAspect);
    });
    Widget<RawImage>("RawImage", [](RawImage& image, ViewBinder& binder) {
        BindGraphic(image, binder);
        // The rectangle is split into offset and size so that each can be given alone. For example
        // uvOffset [0.5, 0] with uvSize [0.5, 1] makes the rectangle x 0.5, y 0, width 0.5, height
        // 1.
        Vector2 offset{image.uvRect.x, image.uvRect.y};
        Vector2 size{image.uvRect.width, image.uvRect.height};
        binder.Value("uvOffset", offset);
        binder.Value("uvSize", size);
        image.uvRect = {offset.x, offset.y, size.x, size.y};
    });
    Widget<Text>("Text", [](Text& text, ViewBinder& binder) {
        BindGraphic(text, binder);
        // Copied out because the text can be changed only through SetText(); the copy starts as
        // the present text.
        std::string content = text.text();
        binder.Value("text", content);
        text.SetText(content);
        binder.Value("font", text.font);
        binder.Value("fontSize", text.fontSize);
        BindAlignment(text.alignment, binder, "alignment");
        // From here some keys are shorter than the members they fill: "richText" sets
        // supportRichText, "bestFit" sets resizeTextForBestFit, and "minSize" and "maxSize" set
        // the limits of that resizing.
        binder.Value("richText", text.supportRichText);
        binder.Value("lineSpacing", text.lineSpacing);
        binder.Value("bestFit", text.resizeTextForBestFit);
        binder.Value("minSize", text.resizeTextMinSize);
        binder.Value("maxSize", text.resizeTextMaxSize);
    });
    // Needs nothing beyond the shared part; what a click does is not a template value here.
    Widget<Button>("Button", [](Button& button, ViewBinder& binder) { BindSelectable(button, binder); });
    Widget<Toggle>("Toggle", [](Toggle& toggle, ViewBinder& binder) {
        BindSelectable(toggle, binder);
        binder.Bind("graphic", toggle.graphic);
        // A local reference, because joining a group goes through SetGroup(). When nothing is
        // bound, the call is skipped and the toggle's present group is left alone.
        Ref<ToggleGroup> group;
        binder.Bind("group", group);
        if (group)
            toggle.SetGroup(group.Get());
        // Set after the group is joined, so the toggle already belongs to its group when its state
        // arrives. The setter without notification is used because this is the starting state and
        // not a user's choice.
        bool isOn = toggle.isOn();
        binder.Value("isOn", isOn);
        toggle.SetIsOnWithoutNotify(isOn);
    });
    Widget<ToggleGroup>("ToggleGroup", [](ToggleGroup& group, ViewBinder& binder) {
        binder.Value("allowSwitchOff", group.allowSwitchOff);
    });
    Widget<Slider>("Slider", [](Slider& slider, ViewBinder& binder) {
        BindSelectable(slider, binder);
        binder.Bind("fillRect", slider.fillRect);
        binder.Bind("handleRect", slider.handleRect);
        binder.Enum("direction", slider.direction,
                    {{"LeftToRight", Slider::Direction::LeftToRight},
                     {"RightToLeft", Slider::Direction::RightToLeft},
                     {"BottomToTop", Slider::Direction::BottomToTop},
                     {"TopToBottom", Slider::Direction::TopToBottom}});
        binder.Value("wholeNumbers", slider.wholeNumbers);
        // All three are read before any is applied, so the setters below see a complete set
        // whatever the template gives.
        float low = slider.minValue();
        float high = slider.maxValue();
        float value = slider.value();
        binder.Value("minValue", low);
        binder.Value("maxValue", high);
        binder.Value("value", value);
        // The range must come before the value: in the other order, a value of 50 for a range of 0
        // to 100 would be set while the slider still had its old range.
        slider.SetRange(low, high);
        slider.SetValueWithoutNotify(value);
    });
    Widget<Scrollbar>("Scrollbar", [](Scrollbar& bar, ViewBinder& binder) {
        BindSelectable(bar, binder);
        binder.Bind("handleRect", bar.handleRect);
        binder.Enum("direction", bar.direction,
                    {{"LeftToRight", Scrollbar::Direction::LeftToRight},
                     {"RightToLeft", Scrollbar::Direction::RightToLeft},
                     {"BottomToTop", Scrollbar::Direction::BottomToTop},
                     {"TopToBottom", Scrollbar::Direction::TopToBottom}});
        binder.Value("numberOfSteps", bar.numberOfSteps);
        // Size and value are applied last, after the direction and the number of steps, so the
        // value is set on a bar whose other settings are final.
        float size = bar.size();
        float value = bar.value();
        binder.Value("size", size);
        binder.Value("value", value);
        bar.SetSize(size);
        bar.SetValueWithoutNotify(value);
    });
    Widget<InputField>("InputField", [](InputField& field, ViewBinder& binder) {
        BindSelectable(field, binder);
        binder.Bind("textComponent", field.textComponent);
        binder.Bind("placeholder", field.placeholder);
        // The content type, line type and character limit are filled before the text, so they are
        // already in force when the starting text is set.
        binder.Enum("contentType", field.contentType,
                    {{"Standard", InputField::ContentType::Standard},
                     {"Autocorrected", InputField::ContentType::Autocorrected},
                     {"IntegerNumber", InputField::ContentType::IntegerNumber},
                     {"DecimalNumber", InputField::ContentType::DecimalNumber},
                     {"Alphanumeric", InputField::ContentType::Alphanumeric},
                     {"Name", InputField::ContentType::Name},
                     {"EmailAddress", InputField::ContentType::EmailAddress},
                     {"Password", InputField::ContentType::Password},
                     {"Pin", InputField::ContentType::Pin}});
        binder.Enum("lineType", field.lineType,
                    {{"SingleLine", InputField::LineType::SingleLine},
                     {"MultiLineSubmit", InputField::LineType::MultiLineSubmit},
                     {"MultiLineNewline", InputField::LineType::MultiLineNewline}});
        binder.Value("characterLimit", field.characterLimit);
        binder.Value("readOnly", field.readOnly);
        // Starts from the text already in the field and is put back without notification, as
        // filling a template is not typing.
        std::string text = field.text();
        binder.Value("text", text);
        field.SetTextWithoutNotify(text);
    });
    Widget<Dropdown>("Dropdown", [](Dropdown& dropdown, ViewBinder& binder) {
        BindSelectable(dropdown, binder);
        binder.Bind("captionText", dropdown.captionText);
        binder.Bind("captionImage", dropdown.captionImage);
        // The item members are read with Value(), unlike the caption members above, which are
        // connected with Bind().
        binder.Value("itemTemplate", dropdown.itemTemplate);
        binder.Value("itemText", dropdown.itemText);
        binder.Value("itemImage", dropdown.itemImage);
        std::vector<std::string> options;
        binder.Value("options", options);
        // A list in the template replaces the present options instead of adding to them. An empty
        // or absent list leaves them as they are, so a template cannot use [] to clear them.
        if (!options.empty()) {
            dropdown.ClearOptions();
            dropdown.AddOptions(options);
        }
        // Read after the options because it selects one of them: a value of 2 needs the new list
        // of at least three to be in place.
        int value = dropdown.value();
        binder.Value("value", value);
        dropdown.SetValueWithoutNotify(value);
    });
    Widget<ScrollRect>("ScrollRect", [](ScrollRect& scroll, ViewBinder& binder) {
        // Content and viewport are connected as references to other objects; the rest are plain
        // settings of the scrolling itself.
        binder.Bind("content", scroll.content);
        binder.Bind("viewport", scroll.viewport);
        binder.Value("horizontal", scroll.horizontal);
        binder.Value("vertical", scroll.vertical);
        binder.Enum("movementType", scroll.movementType,
                    {{"Unrestricted", ScrollRect::MovementType::Unrestricted},
                     {"Elastic", ScrollRect::MovementType::Elastic},
                     {"Clamped", ScrollRect::MovementType::Clamped}});
        binder.Value("elasticity", scroll.elasticity);
        binder.Value("inertia", scroll.inertia);
        binder.Value("decelerationRate", scroll.decelerationRate);
    });
    // Both names share one binding, so a change to BindRowOrColumn() reaches both.
    Widget<HorizontalLayoutGroup>("HorizontalLayoutGroup", BindRowOrColumn);
    Widget<VerticalLayoutGroup>("VerticalLayoutGroup", BindRowOrColumn);
    // Does not use BindRowOrColumn(), since a grid has a cell size and a constraint in place of
    // the child control and expand flags; only padding and alignment are shared.
    Widget<GridLayoutGroup>("GridLayoutGroup", [](GridLayoutGroup& grid, ViewBinder& binder) {
        BindPadding(grid.padding, binder);
        BindAlignment(grid.childAlignment, binder, "childAlignment");
        binder.Value("cellSize", grid.cellSize);
        binder.Value("spacing", grid.spacing);
        binder.Enum("startCorner", grid.startCorner,
                    {{"UpperLeft", GridLayoutGroup::Corner::UpperLeft},
                     {"UpperRight", GridLayoutGroup::Corner::UpperRight},
                     {"LowerLeft", GridLayoutGroup::Corner::LowerLeft},
                     {"LowerRight", GridLayoutGroup::Corner::LowerRight}});
        binder.Enum("startAxis", grid.startAxis,
                    {{"Horizontal", GridLayoutGroup::StartAxis::Horizontal},
                     {"Vertical", GridLayoutGroup::StartAxis::Vertical}});
        binder.Enum("constraint", grid.constraint,
                    {{"Flexible", GridLayoutGroup::Constraint::Flexible},
                     {"FixedColumnCount", GridLayoutGroup::Constraint::FixedColumnCount},
                     {"FixedRowCount", GridLayoutGroup::Constraint::FixedRowCount}});
        // Read whatever the constraint is, so a count may stand beside "Flexible" in a template.
        binder.Value("constraintCount", grid.constraintCount);
    });
    Widget<ContentSizeFitter>("ContentSizeFitter", [](ContentSizeFitter& fitter, ViewBinder& binder) {
        BindFit(fitter.horizontalFit, binder, "horizontalFit");
        BindFit(fitter.verticalFit, binder, "verticalFit");
    });
    // Every value here is a plain member, so no setter or order of lines is involved.
    Widget<LayoutElement>("LayoutElement", [](LayoutElement& element, ViewBinder& binder) {
        binder.Value("ignoreLayout", element.ignoreLayout);
        binder.Value("minWidth", element.minWidth);
        binder.Value("minHeight", element.minHeight);
        binder.Value("preferredWidth", element.preferredWidth);
        binder.Value("preferredHeight", element.preferredHeight);
        binder.Value("flexibleWidth", element.flexibleWidth);
        binder.Value("flexibleHeight", element.flexibleHeight);
    });
}

} // namespace WidgetScripts
