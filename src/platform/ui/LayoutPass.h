#pragma once

class Component;
class RectTransform;

// The layout step of the UI pass: every enabled layout group and size fitter, parents first,
// the horizontal axis before the vertical one.
namespace LayoutPass {

void Register(Component& controller);
void Unregister(Component& controller);
void Run();
// Lays out at once what lies at and below the rectangle.
void ForceRebuild(RectTransform& root);

} // namespace LayoutPass
