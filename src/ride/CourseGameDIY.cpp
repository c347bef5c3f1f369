/*
 * Turns the end of a plan ride into an upload tied to its plan day. The settlement copies that
 * day, builds the ride record and packs both into a sender, which the base class's send step runs
 * and repeats on a retry. The shared plan position is cleared only after an answer.
 */
#include "ride/CourseGameDIY.h"

#include "platform/log/Log.h"
#include "ride/CoursePlanPosition.h"
#include "server/ConfigManager.h"
#include "server/GameConfigs.h"

void CourseGameDIY::Settlement(std::int64_t ticks) {
    const CoursePlanPosition* plan = CoursePlanPosition::Instance();
    if (!plan || !plan->current) {
        // Without a plan day the ride is still kept, as a course ride of this route.
        Log::Warn("plan course without a plan position: uploaded as a course ride");
        CourseGame::Settlement(ticks);
        return;
    }
    // A copy, because the sender keeps it for retries, when the shared position may already hold
    // something else.
    const CoursePlanDay day = *plan->current;
    ConfigManager* store = ConfigManager::Instance();
    const Configs::CourseConfig* course = store ? store->getCourse(day.course) : nullptr;
    // Stays 0 when the store or the course is missing; the upload still goes out.
    const auto totalTime = static_cast<std::int64_t>(course ? course->Time() : 0);
    RideResultUpload::Ride ride = Record(ticks);
    const std::int64_t pathID = ride.pathID;
    const std::string comment = ride.comment;
    Sender sender = [ride, day, totalTime](DataHandler::NotifiedCallback answered, DataHandler::ErrorCallback failed) {
        if (DataHandler* hub = DataHandler::Instance())
            hub->SetCourseDIYRating(ride.pathID, ride.direction, totalTime, day.courseNumber, day.day, ride.comment,
                                    ride.calorie, ride.duration, ride.distance, ride.cadence, ride.ridingPoint,
                                    ride.degree, ride.startPoint, ride.datas, ride.gameType, ride.rank, ride.ticks,
                                    std::move(answered), std::move(failed));
    };
    // Looks the position up afresh, since the answer may arrive long after this method has
    // returned.
    auto clearPlan = [] {
        if (CoursePlanPosition* position = CoursePlanPosition::Instance())
            position->current.reset();
    };
    Send(std::move(sender), clearPlan, pathID, comment, -1, Ref<CourseGame>(this));
}
