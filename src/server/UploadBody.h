#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/JsonStreamWriter.h"
#include "server/CourseSettle.h"

// The upload text of a ride's settle record (CourseSettle or CourseDIYSettle), as JsonWriter writes
// the whole record, with its samples written one at a time instead of first as a tree: an hour's
// ride has 3,600 of them, and that tree once set the application's peak memory.
template<typename Settle> std::string UploadBody(Settle settle) {
    constexpr std::size_t BYTES_PER_SAMPLE = 96; // a sample's text is 70 to 95 bytes
    const std::vector<PointData> samples = std::move(settle.datas);
    settle.datas.clear();
    return JsonStreamWriter::ObjectWithArray(nlohmann::ordered_json(settle), "datas", samples, BYTES_PER_SAMPLE);
}
