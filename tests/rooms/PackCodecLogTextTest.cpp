/*
 * Checks what PackCodec::LogText lets into a log line. Each case fills a message with PEER_TEXT in
 * a text field, at the top or inside a list member, and the loop demands a mask in its place. The
 * second test holds the other side: room ids and numbers must come through, or the log would be no
 * use for following a room.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "rooms/Messages.h"
#include "rooms/PackCodec.h"

namespace {

// A text a rider could choose, with tags that would close the log line's colour early.
constexpr const char* PEER_TEXT = "</color><b>晨风";

TEST(PackCodecLogTextTest, TheLogFormShowsNoTextARiderOrTheServerWroteAtAnyDepth) {
    struct Case {
        const char* what;
        // A function rather than a finished string, so that the message is built and formatted
        // inside the loop, under the case's trace.
        std::function<std::string()> logText;
    };
    const Case CASES[] = {
        {"invitation notice",
         [] {
             Messages::M0415_NoticePkResp notice;
             notice.set_roomid("friend-1");
             notice.set_rolename(PEER_TEXT);
             return PackCodec::LogText(notice);
         }},
        {"refusal",
         [] {
             Messages::M0412_RefusePkResp refused;
             refused.set_pkrolename(PEER_TEXT);
             return PackCodec::LogText(refused);
         }},
        {"invitation answer message",
         [] {
             Messages::M0410_PkResp answer;
             answer.set_roomid("friend-1");
             answer.set_message(PEER_TEXT);
             return PackCodec::LogText(answer);
         }},
        {"team snapshot members",
         [] {
             Messages::M0419_RoomInfoResp snapshot;
             snapshot.set_roomid("friend-1");
             Messages::SimpleRoomRoleInfo* member = snapshot.add_rolevos();
             member->set_rolename(PEER_TEXT);
             // Here the peer's text is only part of the value, so masking must not depend on the
             // field holding nothing else.
             member->set_headicon(std::string("http://pictures/") + PEER_TEXT);
             member->set_newtitle(PEER_TEXT);
             return PackCodec::LogText(snapshot);
         }},
        {"race result winner",
         [] {
             Messages::M0413_PkOverResp over;
             over.set_roomid("friend-1");
             over.set_winnername(PEER_TEXT);
             return PackCodec::LogText(over);
         }},
    };
    for (const Case& c : CASES) {
        SCOPED_TRACE(c.what);
        const std::string text = c.logText();
        EXPECT_EQ(text.find("晨风"), std::string::npos) << text;
        // The tag is looked for apart from the name, because a formatter that dropped only the
        // name would still let the tag break the line's colour.
        EXPECT_EQ(text.find("color"), std::string::npos) << text;
        EXPECT_NE(text.find("***"), std::string::npos) << "the line still shows that a text came: " << text;
    }
}

TEST(PackCodecLogTextTest, IdsAndNumbersStayReadable) {
    Messages::M0419_RoomInfoResp snapshot;
    snapshot.set_roomid("team-7");
    snapshot.set_rolecount(2);
    snapshot.add_rolevos()->set_roleid(10002);
    const std::string text = PackCodec::LogText(snapshot);
    EXPECT_NE(text.find("\"roomId\":\"team-7\""), std::string::npos) << text;
    // Looked for without quotes, so the number counts whether it is printed bare or as a string.
    EXPECT_NE(text.find("10002"), std::string::npos) << text;
    EXPECT_EQ(text.find("***"), std::string::npos) << "empty texts are not masked: " << text;
}

} // namespace
