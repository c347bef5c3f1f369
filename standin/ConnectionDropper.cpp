/*
 * Walks the numeric entries of /proc/self/fd, compares the local and peer ports of each
 * descriptor, and shuts down the first socket that matches both. If the directory cannot be
 * opened, the loop does not run and Drop returns false.
 */
#include "standin/ConnectionDropper.h"

#include <filesystem>
#include <string>
#include <system_error>

#include <netinet/in.h>
#include <sys/socket.h>

namespace standin {

namespace {

int PortOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    if (address.ss_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    // Matches no real port, so sockets of other families are passed over.
    return -1;
}

bool HasPorts(int descriptor, int localPort, int remotePort) {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    // Descriptors that are no sockets, such as open files, fail here and are skipped.
    if (getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0 || PortOf(local) != localPort)
        return false;
    sockaddr_storage peer{};
    // getsockname has overwritten length, so the full buffer size is set again.
    length = sizeof peer;
    return getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) == 0 && PortOf(peer) == remotePort;
}

} // namespace

bool ConnectionDropper::Drop(int localPort, int remotePort) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        const int descriptor = std::stoi(name);
        if (HasPorts(descriptor, localPort, remotePort)) {
            // Shutting down (not closing) leaves the descriptor to its owner, which then fails to write.
            return shutdown(descriptor, SHUT_RDWR) == 0;
        }
    }
    return false;
}

} // namespace standin
