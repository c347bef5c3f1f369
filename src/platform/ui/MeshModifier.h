#pragma once

#include "platform/ui/UIMesh.h"

// A component beside a graphic that changes the graphic's mesh each time it is rebuilt
// (colour gradients, outlines).
class IMeshModifier {
public:
    virtual ~IMeshModifier() = default;
    virtual void ModifyMesh(UIMesh& mesh) = 0;
};
