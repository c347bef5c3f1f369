#include <algorithm>

#include "server/DataHandler.h"
#include "transport/Request.h"

namespace {

const CourseRating* FindRating(const std::optional<std::vector<CourseRating>>& ratings, std::int64_t pathID) {
    if (!ratings)
        return nullptr;
    auto found = std::find_if(ratings->begin(), ratings->end(),
                              [pathID](const CourseRating& rating) { return rating.path == pathID; });
    return found == ratings->end() ? nullptr : &*found;
}

} // namespace

void DataHandler::GetCourseRating(SuccessCallback callback, ErrorCallback onError) {
    // Emptied while the fetch runs, so no grade of a stale list is read meanwhile.
    courseData.reset();
    fetchInto(&DataHandler::courseData, get(rolePath(Request::urlLock)), Keep::Decoded, reportTo(std::move(callback)),
              std::move(onError));
}

std::string DataHandler::GetCourseRating(std::int64_t pathID, GameType) const {
    const CourseRating* rating = FindRating(courseData, pathID);
    return rating ? rating->comment : std::string();
}

std::string DataHandler::GetCourseLatestRating(std::int64_t pathID, GameType) const {
    const CourseRating* rating = FindRating(courseData, pathID);
    return rating ? rating->latest : std::string();
}

void DataHandler::GetMyCourseGroup(SuccessCallback callback, ErrorCallback onError) {
    fetchInto(&DataHandler::courseGroupData, get(rolePath(Request::urlGetMyCourse)), Keep::Success,
              reportTo(std::move(callback)), std::move(onError));
}

void DataHandler::GetCourseReport(SuccessCallback callback, ErrorCallback onError) {
    fetchInto(&DataHandler::courseReportData, get(rolePath(Request::urlCourseReport)), Keep::Success,
              reportTo(std::move(callback)), std::move(onError));
}
