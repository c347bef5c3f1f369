#include "standin/ReplyWriter.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <vector>

#include <httplib.h>

#include "standin/HttpReply.h"

namespace standin {

namespace {

constexpr std::size_t CHUNK_BYTES = 64 * 1024;

// Not JSON, not a bundle, not text: a gzip magic, invalid UTF-8 and the start of an envelope.
constexpr char GARBAGE[] = "\x1f\x8b\xff\xfe<html>{\"success\":tru\x01";

// Streams the content's bytes [0, sendBytes) into a response of `declaredBytes`; when it sends
// less than it declares, the provider's refusal breaks the transfer off.
httplib::ContentProvider ProviderFor(const HttpReply& reply, std::uint64_t sendBytes) {
    if (reply.file) {
        auto stream = std::make_shared<std::ifstream>(*reply.file, std::ios::binary);
        return [stream, sendBytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            if (offset >= sendBytes || !*stream)
                return false;
            std::vector<char> chunk(std::min<std::uint64_t>({length, CHUNK_BYTES, sendBytes - offset}));
            stream->seekg(static_cast<std::streamoff>(offset));
            stream->read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
            if (stream->gcount() <= 0)
                return false;
            return sink.write(chunk.data(), static_cast<std::size_t>(stream->gcount()));
        };
    }
    auto body = std::make_shared<std::string>(reply.body);
    return [body, sendBytes](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        if (offset >= sendBytes)
            return false;
        const std::size_t count = std::min<std::uint64_t>(length, sendBytes - offset);
        return sink.write(body->data() + offset, count);
    };
}

void WriteHeaders(const HttpReply& reply, httplib::Response& response) {
    response.status = reply.status;
    for (const auto& [name, value] : reply.headers)
        response.set_header(name, value);
}

} // namespace

void ReplyWriter::Write(const HttpReply& reply, httplib::Response& response) {
    WriteHeaders(reply, response);
    // A content provider with a known length is sent as it is (never compressed), so the
    // Content-Length of a HEAD is the file's size.
    const std::uint64_t length = reply.ContentLength();
    if (length == 0) {
        response.set_content("", reply.contentType.c_str());
        return;
    }
    response.set_content_provider(length, reply.contentType.c_str(), ProviderFor(reply, length));
}

void ReplyWriter::WriteTruncated(const HttpReply& reply, httplib::Response& response,
                                 std::function<void()> beforeBreak) {
    WriteHeaders(reply, response);
    const std::uint64_t length = std::max<std::uint64_t>(reply.ContentLength(), 1);
    const std::uint64_t half = reply.ContentLength() / 2;
    httplib::ContentProvider send = ProviderFor(reply, half);
    if (beforeBreak)
        send = [send = std::move(send), beforeBreak = std::move(beforeBreak),
                half](std::size_t offset, std::size_t bytes, httplib::DataSink& sink) {
            if (offset < half)
                return send(offset, bytes, sink);
            beforeBreak();
            return false;
        };
    response.set_content_provider(length, reply.contentType.c_str(), std::move(send));
}

void ReplyWriter::WriteGarbage(const HttpReply& reply, httplib::Response& response) {
    response.status = 200;
    response.set_content(std::string(GARBAGE, sizeof GARBAGE - 1), reply.contentType.c_str());
}

} // namespace standin
