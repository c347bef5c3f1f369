#pragma once

class Component;
class RectTransform;

// A registered component that wants to hear when a layout pass over it has finished.
class ILayoutDoneHandler {
public:
    virtual ~ILayoutDoneHandler() = default;
    virtual void OnLayoutDone() = 0;
};

// The layout step of the UI pass: every enabled layout group and size fitter, parents first,
// the horizontal axis before the vertical one; then the ILayoutDoneHandler of those laid out.
namespace LayoutPass {

void Register(Component& controller);
void Unregister(Component& controller);
void Run();
// Lays out at once what lies at and below the rectangle.
void ForceRebuild(RectTransform& root);

} // namespace LayoutPass
