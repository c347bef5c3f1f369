#pragma once

#include "platform/core/Component.h"
#include "platform/core/Math.h"

class IDataSet;
class ViewBinder;

// Base of every row of a ScrollView; the list creates, places and re-binds it.
class ItemObject : public Component {
public:
    Vector2 Size() const { return size; }
    // Stores the size, then tells the row.
    void SetSize(Vector2 value);

    // Binds the row to the item at actualIndex (the data source may be none).
    virtual void UpdateItemInfo(int actualIndex, int virtualIndex, bool loop, IDataSet* dataSet) = 0;
    // Once, after the list made the row.
    virtual void OnCreate() {}
    virtual void OnSizeChange() {}
    // The index of the selected item, -1 when none is.
    virtual void OnDefaultChanged(int selectedIndex) { static_cast<void>(selectedIndex); }

    virtual void BindFields(ViewBinder&) {}

private:
    Vector2 size{0, 0};
};
