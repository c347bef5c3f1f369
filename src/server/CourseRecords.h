#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/store/Json.h"

// Records of the rider's course results and course plan, as the game server sends them; JSON
// keys are the field names.

// The rider's grade on one route: the best so far and the latest.
struct CourseRating {
    std::int64_t path = 0; // route id
    std::string comment;   // best grade
    std::string latest;    // grade of the last ride

    std::int64_t PathID() const { return path; }
    const std::string& Comment() const { return comment; }
    const std::string& LatestComment() const { return latest; }

    JSON_ORDERED_RECORD(CourseRating, path, comment, latest)
};

// The reply of a ride-result upload.
struct NotifiedData {
    std::string comment;
    std::int32_t eventLevel = 0;
    std::int32_t level = 0;
    std::string newTitleNotice;
    std::int32_t roleId = 0;

    const std::string& Comment() const { return comment; }
    std::int32_t EventLevel() const { return eventLevel; }
    std::int32_t Level() const { return level; }
    const std::string& NewTitleNotice() const { return newTitleNotice; }
    std::int32_t RoleId() const { return roleId; }

    JSON_ORDERED_RECORD(NotifiedData, comment, eventLevel, level, newTitleNotice, roleId)
};

// One ride of a plan day.
struct CourseRouteData {
    bool haveNotPlay = false; // true: drawn as done
    std::int32_t courseNo = 0;
    std::int32_t path = 0; // the route's course id

    bool HaveNotPlay() const { return haveNotPlay; }
    bool CompleteFlag() const { return haveNotPlay; }
    std::int32_t CourseNo() const { return courseNo; }
    std::int32_t Course() const { return path; }

    JSON_ORDERED_RECORD(CourseRouteData, haveNotPlay, courseNo, path)
};

// One plan day.
struct CourseData {
    std::int32_t courseNum = 0;
    std::int32_t day = 0;
    std::vector<CourseRouteData> route;

    std::int32_t CourseNum() const { return courseNum; }
    std::int32_t Day() const { return day; }
    const std::vector<CourseRouteData>& Route() const { return route; }

    JSON_ORDERED_RECORD(CourseData, courseNum, day, route)
};

// The rider's current course plan.
struct CourseGroupData {
    std::string courseName;
    std::string createdAt;
    double degree = 0; // completeness
    std::int32_t remainTime = 0;
    std::int64_t roleId = 0;
    std::vector<CourseData> courseModel;

    const std::string& CourseName() const { return courseName; }
    const std::string& CreatedAt() const { return createdAt; }
    double Completeness() const { return degree; }
    std::int32_t Remain() const { return remainTime; }
    std::int64_t RoleId() const { return roleId; }
    const std::vector<CourseData>& CourseModel() const { return courseModel; }

    JSON_ORDERED_RECORD(CourseGroupData, courseName, createdAt, degree, remainTime, roleId, courseModel)
};

// The energy of one date of a plan.
struct CourseCalorieData {
    std::int64_t burning = 0; // kilocalories
    std::string createTime;

    std::int64_t Calorie() const { return burning; }
    const std::string& Date() const { return createTime; }

    JSON_ORDERED_RECORD(CourseCalorieData, burning, createTime)
};

// One plan of the plan history.
struct CourseReportData {
    std::int64_t id = 0;
    std::string courseName;
    std::string createTime;
    double planDegree = 0; // completeness
    double distance = 0;
    double during = 0;
    std::vector<CourseCalorieData> list;

    std::int64_t CourseId() const { return id; }
    const std::string& CourseName() const { return courseName; }
    const std::string& Date() const { return createTime; }
    double Completeness() const { return planDegree; }
    double Distance() const { return distance; }
    double During() const { return during; }
    const std::vector<CourseCalorieData>& CompletenessData() const { return list; }

    JSON_ORDERED_RECORD(CourseReportData, id, courseName, createTime, planDegree, distance, during, list)
};
