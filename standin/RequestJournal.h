#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace standin {

// One request as it reached the servers, for tests that check what a client sent.
struct RecordedRequest {
    std::string method;
    std::string path; // without the query
    std::multimap<std::string, std::string> query;
    std::multimap<std::string, std::string> headers; // names in lower case
    std::string body;
};

// The latest requests of every server of one instance, oldest first. Kept in memory only and
// never logged, since requests carry tokens. Filled by the handler threads, read by tests.
class RequestJournal {
public:
    static constexpr std::size_t MAX_REQUESTS = 1000;

    void Record(RecordedRequest request);
    std::vector<RecordedRequest> All() const;
    std::vector<RecordedRequest> ForPath(const std::string& path) const;
    std::size_t CountForPath(const std::string& path) const;
    void Clear();

private:
    mutable std::mutex mutex;
    std::deque<RecordedRequest> requests; // guarded by mutex
};

} // namespace standin
