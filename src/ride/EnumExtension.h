#pragma once

#include <string>

#include "platform/render/RendererSettings.h"

// Names of the renderer setting values that streamed scenery records carry, for its log lines.
class EnumExtension {
public:
    // "Camera" becomes "CameraExtension"; a value outside the enum its number and "Extension".
    static std::string ToString(MotionVectorGenerationMode mode);
};
