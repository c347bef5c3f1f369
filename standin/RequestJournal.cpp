/*
 * Keeps a bounded log of requests behind one mutex. Record appends at the back and drops from the
 * front, while the readers return copies or a count, so nothing they hand out refers to the deque
 * after the lock is released.
 */
#include "standin/RequestJournal.h"

#include <algorithm>

namespace standin {

void RequestJournal::Record(RecordedRequest request) {
    std::lock_guard lock(mutex);
    requests.push_back(std::move(request));
    // Each call adds one request, so a single pop restores the limit: request 1001 pushes out the
    // first.
    if (requests.size() > MAX_REQUESTS)
        requests.pop_front();
}

std::vector<RecordedRequest> RequestJournal::All() const {
    std::lock_guard lock(mutex);
    return {requests.begin(), requests.end()};
}

std::vector<RecordedRequest> RequestJournal::ForPath(const std::string& path) const {
    std::lock_guard lock(mutex);
    std::vector<RecordedRequest> found;
    std::copy_if(requests.begin(), requests.end(), std::back_inserter(found),
                 [&](const RecordedRequest& request) { return request.path == path; });
    return found;
}

std::size_t RequestJournal::CountForPath(const std::string& path) const {
    std::lock_guard lock(mutex);
    return static_cast<std::size_t>(std::count_if(
        requests.begin(), requests.end(), [&](const RecordedRequest& request) { return request.path == path; }));
}

void RequestJournal::Clear() {
    std::lock_guard lock(mutex);
    requests.clear();
}

} // namespace standin
