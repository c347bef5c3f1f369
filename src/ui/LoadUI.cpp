/*
 * Runs the loading bar as a coroutine. The OnValue() overloads only move the target maxVal;
 * progress() walks the slider towards it in small steps, and showProgress() draws each step, so
 * label, tenth event and trace line follow the value shown, not the target. Once the bar is full,
 * finish() tells the listeners and may close the view. Asking to quit sets pause, which progress()
 * tests between walks and again before it finishes.
 */
#include "ui/LoadUI.h"

#include <algorithm>
#include <cmath>

#include <stb_image_write.h>

#include "platform/core/Awaitables.h"
#include "platform/core/GameObject.h"
#include "platform/core/Guarded.h"
#include "platform/core/Task.h"
#include "platform/log/Log.h"
#include "platform/log/Trace.h"
#include "platform/media/ImageDecoder.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ui/ComponentExtension.h"
#include "ui/CompositeFormat.h"
#include "ui/ConfirmUI.h"
#include "ui/UIViewRoot.h"

namespace {

// Write callback for stb: context is the std::string handed to the encoder, and appending gives
// the right result whether the PNG comes in one call or in several.
void AppendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::string*>(context);
    out->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
}

} // namespace

void LoadUI::BindFields(ViewBinder& binder) {
    UIView::BindFields(binder);
    binder.Bind("slider", slider);
    binder.Bind("label", label);
    binder.Bind("btn_quit", btn_quit);
    binder.Bind("img_bg", img_bg);
}

void LoadUI::Start() {
    // keep is left as it is: a caller may have set it in the open callback.
    showProgress(0);
    // The bar is set to 0 before this because progress() starts from the slider's own value: a
    // slider left at 1 by the template would skip the walk and finish at once.
    StartCoroutine(progress());
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->Push();
    if (Image* background = img_bg.Get())
        color = background->color();
    // The button starts hidden and with no other listeners; CanQuit() is what shows it.
    if (Button* quit = btn_quit.Get()) {
        ComponentExtension::Deactive(quit);
        quit->onClick.RemoveAllListeners();
        quit->onClick.AddListener(Guarded(this, &LoadUI::askToQuit));
    }
}

void LoadUI::OnDestroy() {
    UIView::OnDestroy();
    onFinish.Clear();
    Log::Info("LoadUI destroyed: {}", gameObject().name());
    if (UIViewRoot* root = UIViewRoot::Instance())
        root->Pop();
}

void LoadUI::OnValue(float fraction, const std::string& labelFormat) {
    if (fraction < maxVal)
        return;
    // Clamped after the comparison, so with the target at 1 a fraction of 1.5 still passes, may
    // change the format, and leaves the target at 1.
    maxVal = std::clamp(fraction, 0.0f, 1.0f);
    total = ByteSize(1);
    if (!labelFormat.empty())
        format = labelFormat;
}

// Unlike the overload above, this one does not compare with the old target. If the new target lies
// below the bar, the bar stays where it is, since progress() only walks upwards.
void LoadUI::OnValue(const ByteSize& value, const ByteSize& totalSize, const std::string& labelFormat) {
    total = totalSize;
    // Nothing to transfer is as good as everything transferred.
    maxVal = totalSize.Value() > 0 ? static_cast<float>(value.Value() / totalSize.Value()) : 1.0f;
    if (!labelFormat.empty())
        format = labelFormat;
}

void LoadUI::SetLabel(const std::string& text) {
    if (Text* shown = label.Get())
        shown->SetText(text);
}

void LoadUI::SetAlpha(bool transparent) {
    if (Image* background = img_bg.Get())
        background->SetColor(transparent ? Color::Clear() : color);
}

void LoadUI::CanQuit(bool) {
    if (Button* quit = btn_quit.Get())
        ComponentExtension::Active(quit);
}

Task LoadUI::progress() {
    Slider* bar = slider.Get();
    if (!bar) {
        // A view without a bar (the busy panel) is full once its value reaches the end.
        co_await WaitUntil([this] { return maxVal >= 1; });
        co_await WaitWhile([this] { return pause; });
        finish();
        co_return;
    }
    // The slider is tested again after the waits because it may be destroyed while the coroutine
    // sleeps; a lost slider counts as full and leads on to the finish.
    while (slider && slider->value() < 1) {
        co_await WaitWhile([this] { return pause; });
        float shown = slider ? slider->value() : 1;
        // The target is fixed for one walk, and a higher one set meanwhile is picked up by the
        // next round. From 0 to 0.5 the walk takes 15 steps of 1/30, about half a second.
        float target = maxVal;
        while (shown < target) {
            shown = std::min(shown + 1.0f / SMOOTH, target);
            // The last step lands on the target itself, not a rounding short of it.
            if (target - shown < 1e-5f)
                shown = target;
            // This also stores the step in the slider, which is where the outer loop reads its
            // progress from.
            showProgress(shown);
            co_await WaitForSeconds(1.0f / SMOOTH);
        }
    }
    // The pause may have begun during the last walk; waiting here keeps the view from finishing
    // under an open quit question.
    co_await WaitWhile([this] { return pause; });
    finish();
}

void LoadUI::showProgress(float value) {
    if (Slider* bar = slider.Get())
        bar->SetValueWithoutNotify(value);
    // Raised only when the tenth changes: going from 0.31 to 0.39 raises nothing, 0.42 raises 4.
    // As shownTenth starts at -1, the first draw at 0 raises 0.
    if (const int tenth = static_cast<int>(std::floor(value * 10)); tenth != shownTenth) {
        shownTenth = tenth;
        OnProgressTenth.Raise(tenth);
    }
    Text* shown = label.Get();
    if (!shown)
        return;
    // The amount is derived from the bar, so it climbs smoothly along with it instead of jumping
    // with the reported bytes.
    current = total * static_cast<double>(value);
    std::string text;
    // A format without a placeholder is shown as it stands, one with {1} gets the amount and the
    // total, and the rest get a percentage. The search text has no closing brace, so {0:F2}
    // matches as well.
    if (format.find("{0") == std::string::npos)
        text = format;
    else if (format.find("{1}") != std::string::npos)
        text = CompositeFormat::Format(format, {current.ToString(), total.ToString()});
    else
        // Two decimals cut, not rounded: 0.12345 shows as 12.34.
        text = CompositeFormat::Format(format, {std::floor(static_cast<double>(value) * 10000) * 0.01});
    shown->SetText(text);
    int tenth = static_cast<int>(std::floor(value * 10));
    // Tracked apart from shownTenth because it moves only when there is text: a tenth reached with
    // an empty label can still be traced once a text is set.
    if (tenth != tracedTenth && !text.empty()) {
        tracedTenth = tenth;
        Trace::Line("loading: " + text);
    }
}

void LoadUI::finish() {
    Log::Info("OnFinished");
    if (Button* quit = btn_quit.Get())
        ComponentExtension::Deactive(quit);
    onFinish.Raise();
    // Read after the listeners have run, so a listener may still call Keep() to hold the view
    // open.
    if (!keep)
        Close();
}

void LoadUI::askToQuit() {
    // Set before the dialog is requested, so the pause already holds while the dialog loads.
    // Cancelling, or a dialog that does not open, ends it through resume().
    pause = true;
    ConfirmUI::Show(
        QUIT_QUESTION, ConfirmUI::CANCEL_TEXT, Guarded(this, &LoadUI::resume), ConfirmUI::OK_TEXT,
        [] { UIViewRoot::QuitApp(); }, Guarded(this, &LoadUI::onQuitQuestion));
}

void LoadUI::onQuitQuestion(ConfirmUI* dialog) {
    // Without the question the bar goes on at once.
    if (!dialog)
        resume();
}

void LoadUI::resume() { pause = false; }

// Copies each picture by encoding it to a PNG in memory and decoding that into a new texture. An
// image whose copy fails at either step keeps the picture it had, and the loop goes on with the
// next.
void LoadUI::DuplicateSprites() {
    for (Image* image : gameObject().GetComponentsInChildren<Image>(true)) {
        const std::shared_ptr<const Sprite>& sprite = image->sprite();
        if (!sprite || !sprite->texture || sprite->texture->IsEmpty())
            continue;
        const Texture& source = *sprite->texture;
        std::string png;
        if (!stbi_write_png_to_func(AppendBytes, &png, source.width, source.height, 4, source.pixels.data(),
                                    source.width * 4)) {
            Log::Warn("DuplicateSprites: {} not encoded", sprite->name);
            continue;
        }
        Result<Texture> copy = ImageDecoder::Decode(png);
        if (!copy) {
            Log::Warn("DuplicateSprites: {} not decoded: {}", sprite->name, copy.error().message);
            continue;
        }
        copy->name = source.name;
        // The sprite is copied for its remaining fields and then pointed at the new texture; other
        // images that share the old sprite are not affected.
        auto duplicate = std::make_shared<Sprite>(*sprite);
        duplicate->texture = std::make_shared<const Texture>(std::move(*copy));
        image->SetSprite(std::move(duplicate));
    }
}
