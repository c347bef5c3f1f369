#include <algorithm>
#include <functional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/DataHubTest.h"
#include "server/RideResultUpload.h"
#include "standin/Envelopes.h"

namespace {

constexpr std::int64_t UPLOAD_RIDE_TICKS = 638'700'000'000'000'000;

// Floats whose widened double is written 16 or 17 digits long by the JSON writer.
constexpr float DEGREE = 0.6666663f;
// Float division gives the float nearest two thirds, shortest as 0.6666667; widened to double it
// would be written 0.6666666865348816.
constexpr float CALORIE = 2.0f / 3;
constexpr float DISTANCE = 1234.567f;
constexpr float SPEED = 7.3f;

// Every upload that carries floats, as the stand-in received it.
class DataHandlerUploadNumbersTest : public DataHubTest {
protected:
    static std::vector<PointData> Samples() {
        return {{80, SPEED, 1.1f, 187.3f, 120, 3}, {81, 0.1f, 2.2f, 0.7f, 121, 3}};
    }

    // The fractions of a body's text, as written.
    static std::vector<std::string> Fractions(const std::string& body) {
        // A number counts only right after a colon, bracket or comma and with a decimal point, so
        // "speed":7.3 yields 7.3 while integers are passed over. An exponent is kept as part of
        // the match.
        static const std::regex FRACTION(R"([:\[,](-?[0-9]+\.[0-9]+(?:[eE][-+]?[0-9]+)?))");
        std::vector<std::string> found;
        for (auto match = std::sregex_iterator(body.begin(), body.end(), FRACTION); match != std::sregex_iterator();
             ++match)
            found.push_back((*match)[1].str());
        return found;
    }
    static std::size_t SignificantDigits(const std::string& number) {
        std::string digits;
        for (char c : number.substr(0, number.find_first_of("eE")))
            if (c >= '0' && c <= '9')
                digits += c;
        const std::size_t first = digits.find_first_not_of('0');
        // Zeros at both ends are left out: 0.0250 gives the digits 00250, of which 25 remains, so
        // the result is 2. A number made of zeros alone gives 0.
        return first == std::string::npos ? 0 : digits.find_last_not_of('0') - first + 1;
    }
};

TEST_F(DataHandlerUploadNumbersTest, EveryFloatMemberOfEveryUploadIsSentInItsShortestText) {
    struct Case {
        const char* what;
        // Both callbacks of an upload call done, so a refused upload also ends the wait; the case
        // is judged by what was sent.
        std::function<void(std::function<void()> done)> send;
        std::string path;
        std::vector<std::string> members; // as they must appear in the body
    };
    // speed and watt come from the first row of Samples(), the other three from the ride's own
    // values.
    const std::vector<std::string> SETTLE_MEMBERS = {"\"burning\":0.6666667", "\"degree\":0.6666663",
                                                     "\"distance\":1234.567", "\"speed\":7.3", "\"watt\":187.3"};
    const std::vector<Case> CASES = {
        {"a course result",
         [this](std::function<void()> done) {
             hub->SetCourseRating(
                 101, 1, "S", CALORIE, 600, DISTANCE, 80, 12, DEGREE, 0.25, Samples(), GameType::Course, 0, "",
                 UPLOAD_RIDE_TICKS, [done](const ::NotifiedData*) { done(); }, [done](const std::string&) { done(); });
         },
         GamePath("/datas/courseDataSettlement"), SETTLE_MEMBERS},
        {"a plan ride's result",
         [this](std::function<void()> done) {
             hub->SetCourseDIYRating(
                 1002, 0, 3600, 2, 1, "", CALORIE, 600, DISTANCE, 80, 10, DEGREE, 0.25, Samples(), GameType::DiyCourse,
                 0, UPLOAD_RIDE_TICKS + 1, [done](const ::NotifiedData*) { done(); },
                 [done](const std::string&) { done(); });
         },
         GamePath("/datas/myCourseDataSettlement"), SETTLE_MEMBERS},
        {"a free ride's result",
         [](std::function<void()> done) {
             RideResultUpload::Ride ride;
             ride.pathID = 101;
             ride.comment = "S";
             ride.calorie = CALORIE;
             ride.duration = 60;
             ride.distance = DISTANCE;
             ride.degree = DEGREE;
             ride.datas = Samples();
             ride.ticks = UPLOAD_RIDE_TICKS + 2;
             RideResultUpload::Send(
                 ride, [done](const ::NotifiedData*) { done(); }, [done](const std::string&) { done(); });
         },
         GamePath("/datas/courseDataSettlement"), SETTLE_MEMBERS},
        {"an FTP value",
         [this](std::function<void()> done) {
             hub->SetFTPResult(
                 187.3f, [done](const std::string&) { done(); }, [done](const std::string&) { done(); });
         },
         standin::StandinServer::AccountPath("/quenlo"),
         {"\"ftp\":187.3"}},
    };
    server->AccountApi().Add("PATCH", "/quenlo",
                             [](const standin::ApiRequest&) { return standin::ZumiroData::Ok("stored"); });
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        // Two cases share a path, so the count must grow; otherwise the body of the earlier upload
        // could pass for this one.
        const std::size_t before = server->Requests().CountForPath(c.path);
        Answered(c.send);
        const std::vector<standin::RecordedRequest> sent = server->Requests().ForPath(c.path);
        ASSERT_GT(sent.size(), before);
        const std::string& body = sent.back().body;
        // The trailing comma ends the number: without it, 7.3 would also be found at the start of
        // 7.300000190734863.
        for (const std::string& member : c.members)
            EXPECT_NE(body.find(member + ","), std::string::npos) << member << " in " << body;
    }
    // No fraction of any body, whatever its member, comes in a form longer than a float needs.
    for (const standin::RecordedRequest& request : server->Requests().All()) {
        // Nine significant digits are enough to restore a float exactly, so a longer fraction
        // shows that a widened value was written.
        for (const std::string& fraction : Fractions(request.body))
            EXPECT_LE(SignificantDigits(fraction), 9u) << fraction << " in " << request.path;
    }
}

} // namespace
