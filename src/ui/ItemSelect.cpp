/*
 * Writes a data source's text into one bound label and switches that label between black and
 * white. Each access goes through the reference and is skipped when no label is bound.
 */
#include "ui/ItemSelect.h"

#include "platform/ui/Text.h"
#include "platform/ui/ViewBinder.h"
#include "ui/IDataSet.h"

// The name is looked up by virtualIndex. With no data source the label is emptied, so a re-bound
// row does not keep its old text.
void ItemSelect::UpdateItemInfo(int, int virtualIndex, bool loop, IDataSet* dataSet) {
    SetLabel(dataSet ? dataSet->GetName(virtualIndex, loop) : std::string());
}

void ItemSelect::SetColor() {
    if (Text* label = mText.Get())
        label->SetColor(Color::Black());
}

void ItemSelect::WhiteLabel() {
    if (Text* label = mText.Get())
        label->SetColor(Color::White());
}

std::string ItemSelect::Name() const {
    Text* label = mText.Get();
    return label ? label->text() : std::string();
}

void ItemSelect::SetLabel(std::string text) {
    if (Text* label = mText.Get())
        label->SetText(std::move(text));
}

void ItemSelect::BindFields(ViewBinder& binder) { binder.Bind("mText", mText); }
