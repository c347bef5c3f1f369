#pragma once

#include <functional>

namespace httplib {
struct Response;
}

namespace standin {

struct HttpReply;

// Puts a reply into the HTTP library's response: whole, cut short, or replaced by garbage.
// Files are streamed from disk, so a HEAD costs nothing and still reports the full length.
class ReplyWriter {
public:
    static void Write(const HttpReply& reply, httplib::Response& response);
    // Announces the whole length, sends the first half of the content, then breaks off, which
    // closes the connection.
    // With `beforeBreak`, calls it on the sending thread after the half, before breaking off.
    static void WriteTruncated(const HttpReply& reply, httplib::Response& response,
                               std::function<void()> beforeBreak = {});
    // HTTP 200 with the reply's content type and bytes that decode as nothing.
    static void WriteGarbage(const HttpReply& reply, httplib::Response& response);
};

} // namespace standin
