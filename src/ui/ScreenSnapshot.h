#pragma once

#include <filesystem>
#include <string>

#include "platform/core/Result.h"

// Writes an SVG picture of the screens (SvgSnapshot) into a folder each time a screen opens or
// closes, and each time the loading view's bar enters another tenth, at the end of that frame,
// numbered in order: "0001-opened-LoadUI.svg", "0002-loading-10.svg". The
// application turns it on for --snapshot DIR.
class ScreenSnapshot {
public:
    static Result<void> Enable(const std::filesystem::path& folder);
    static void Disable();
    static bool IsEnabled();
    // A picture at the end of this frame, named after what happened (a ride's moment).
    static void Mark(const std::string& what);
    // One picture now, whatever is open.
    static Result<void> Write(const std::filesystem::path& file, const std::string& title);
    static int WrittenCount();
};
