#pragma once

#include "ride/DynamicBasic.h"

// Scenery of the streaming family that is never streamed: its start runs the base's apply step
// once and it is never tested.
class StaticObject final : public DynamicBasic {
protected:
    void Start() override { DynamicBasic::Apply(); }
};
