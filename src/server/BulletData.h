#pragma once

#include <string>

#include <nlohmann/json.hpp>

// One scrolling comment over a course video.
struct BulletData {
    std::string coursesId;
    std::string content;
    float second = 0; // Seconds into the video.

    NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(BulletData, coursesId, content, second)
};
