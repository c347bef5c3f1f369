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
    send<std::vector<CourseRating>>(
        get(rolePath(Request::urlLock)),
        [this, callback](const HubReply<std::vector<CourseRating>>& reply) {
            if (reply.isDecoded)
                courseData = reply.data;
            if (callback)
                callback(reply.success);
        },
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
    send<::CourseGroupData>(
        get(rolePath(Request::urlGetMyCourse)),
        [this, callback](const HubReply<::CourseGroupData>& reply) {
            if (reply.success)
                courseGroupData = reply.data;
            if (callback)
                callback(reply.success);
        },
        std::move(onError));
}

void DataHandler::GetCourseReport(SuccessCallback callback, ErrorCallback onError) {
    send<std::vector<::CourseReportData>>(
        get(rolePath(Request::urlCourseReport)),
        [this, callback](const HubReply<std::vector<::CourseReportData>>& reply) {
            if (reply.success)
                courseReportData = reply.data;
            if (callback)
                callback(reply.success);
        },
        std::move(onError));
}
