#pragma once

#include "standin/HttpReply.h"

// Account-server replies that cannot be read as the record they answer, for the tests of the
// steps that must still end when one comes.
struct UnreadableReply {
    const char* what;
    const char* contentType;
    const char* body;

    standin::HttpReply Reply() const {
        standin::HttpReply reply;
        reply.contentType = contentType;
        reply.body = body;
        return reply;
    }
};

inline constexpr UnreadableReply UNREADABLE_REPLIES[] = {
    {"status of the wrong type", "application/json", R"({"status":"0"})"},
    {"an HTML page", "text/html", "<html><body>502 Bad Gateway</body></html>"},
    {"cut JSON", "application/json", R"({"status":1,"data":{"serial_no":)"},
};
