#pragma once

#include <string>

#include "platform/core/Ref.h"
#include "ui/ItemObject.h"

class Text;

// What the two picker rows share: one label showing the item's name, black when picked.
class ItemSelect : public ItemObject {
public:
    Ref<Text> mText;

    void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) override;
    void SetColor();
    std::string Name() const;

    void BindFields(ViewBinder& binder) override;

protected:
    void SetLabel(std::string text);
    void WhiteLabel();
};
