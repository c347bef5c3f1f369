/*
 * Names a motion vector mode for logging by switching over the listed modes and adding a fixed
 * suffix.
 */
#include "ride/EnumExtension.h"

std::string EnumExtension::ToString(MotionVectorGenerationMode mode) {
    // Stays null when no case matches; a value of 7 without a case then gives "7Extension".
    const char* name = nullptr;
    switch (mode) {
    case MotionVectorGenerationMode::Camera:
        name = "Camera";
        break;
    case MotionVectorGenerationMode::Object:
        name = "Object";
        break;
    case MotionVectorGenerationMode::ForceNoMotion:
        name = "ForceNoMotion";
        break;
    }
    return (name ? std::string(name) : std::to_string(static_cast<int>(mode))) + "Extension";
}
