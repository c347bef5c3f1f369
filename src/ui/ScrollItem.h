#pragma once

#include "platform/core/Component.h"

class ViewBinder;

// Base of the rows of a MyVerticalScroll: where the row stands in the grid and which item it
// shows.
class ScrollItem : public Component {
public:
    int X() const { return m_x; }
    int Y() const { return m_y; }
    int Index() const { return m_index; }
    int ObjIndex() const { return m_objIndex; }

    void UpdatePos(int x, int y, int index) {
        m_x = x;
        m_y = y;
        m_index = index;
    }
    ScrollItem& SetObjIndex(int objIndex) {
        m_objIndex = objIndex;
        return *this;
    }
    virtual void UpdateDisplay() {}

    virtual void BindFields(ViewBinder&) {}

private:
    int m_x = 0;
    int m_y = 0;
    int m_index = 0;
    int m_objIndex = 0;
};
