/*
 * Builds the two JSON reply envelopes and wraps them as HTTP replies. Ok and Fail fill an
 * envelope, ToJson fixes its member order, and JsonReply turns the result into status and body
 * text. The envelopes differ in how they report a handler that threw: MotionData answers 200 with
 * a failure code, ZumiroData answers 500.
 */
#include "standin/Envelopes.h"

#include <utility>

namespace standin {

namespace {

constexpr int HTTP_NOT_FOUND = 404;
constexpr int HTTP_SERVER_ERROR = 500;

// Indent -1 writes the body on one line. With ordered_json the members appear in insertion order,
// not sorted by name.
HttpReply JsonReply(int status, const nlohmann::ordered_json& body) {
    HttpReply reply;
    reply.status = status;
    // Replacement keeps a handler's bad UTF-8 from throwing here.
    reply.body = body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    return reply;
}

} // namespace

MotionData MotionData::Ok(nlohmann::ordered_json payload) {
    MotionData reply;
    reply.data = std::move(payload);
    return reply;
}

// Leaves msg empty and data null; the reason travels in message alone.
MotionData MotionData::Fail(std::int64_t failureCode, std::string text) {
    MotionData reply;
    reply.success = false;
    reply.code = failureCode;
    reply.message = std::move(text);
    return reply;
}

nlohmann::ordered_json MotionData::ToJson() const {
    // Each inner pair starts with a string, so the JSON library reads the list as an object and
    // not as an array of arrays.
    return {{"success", success}, {"message", message}, {"msg", msg}, {"code", code}, {"data", data}};
}

HttpReply MotionData::ToHttp() const { return JsonReply(200, ToJson()); }

HttpReply MotionData::ForUnknownPath(const std::string& path) {
    return JsonReply(HTTP_NOT_FOUND, Fail(MotionCode::REQUEST_ERROR, "no such path: " + path).ToJson());
}

HttpReply MotionData::ForHandlerFailure(const std::string& what) {
    return Fail(MotionCode::EXEC_ERROR, "processing failed: " + what).ToHttp();
}

ZumiroData ZumiroData::Ok(nlohmann::ordered_json payload) { return {SUCCESS, std::move(payload)}; }

ZumiroData ZumiroData::Fail(nlohmann::ordered_json payload) { return {FAILURE, std::move(payload)}; }

nlohmann::ordered_json ZumiroData::ToJson() const { return {{"status", status}, {"data", data}}; }

HttpReply ZumiroData::ToHttp() const { return JsonReply(200, ToJson()); }

// This envelope has no message member, so the explanation goes into data as a plain string.
HttpReply ZumiroData::ForUnknownPath(const std::string& path) {
    return JsonReply(HTTP_NOT_FOUND, Fail("no such path: " + path).ToJson());
}

HttpReply ZumiroData::ForHandlerFailure(const std::string& what) {
    return JsonReply(HTTP_SERVER_ERROR, Fail("processing failed: " + what).ToJson());
}

} // namespace standin
