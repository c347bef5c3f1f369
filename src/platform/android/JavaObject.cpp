/*
 * Names a value's Java type by its variant index, so the cases must keep the order of JavaValue's
 * alternatives.
 */
#include "platform/android/JavaObject.h"

namespace android {

std::string JavaTypeName(const JavaValue& value) {
    switch (value.index()) {
    case 0: return "null";
    case 1: return "boolean";
    case 2: return "int";
    case 3: return "long";
    case 4: return "float";
    case 5: return "double";
    case 6: return "String";
    default: return "Object";
    }
}

} // namespace android
