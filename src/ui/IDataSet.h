#pragma once

#include <any>
#include <string>

#include "platform/core/Component.h"

class ViewBinder;

// The rows' data source of a list: a component beside the ScrollView, supplied by the list
// screens. Items are handed out as std::any; an empty any is "none".
class IDataSet : public Component {
public:
    virtual std::any GetData(int idx, bool loop) const = 0;
    virtual int GetID(int idx, bool loop) const = 0;
    virtual std::string GetName(int idx, bool loop) const = 0;
    // -1 when the value is not in the source.
    virtual int GetIndex(const std::any& val) const = 0;
    virtual int Count() const = 0;

    virtual void BindFields(ViewBinder&) {}
};
