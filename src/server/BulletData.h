#pragma once

#include <string>

#include <nlohmann/json.hpp>

#include "platform/store/Json.h"

// One scrolling comment over a course video.
struct BulletData {
    std::string coursesId;
    std::string content;
    float second = 0; // Seconds into the video.

    JSON_ORDERED_RECORD(BulletData, coursesId, content, second)
};
