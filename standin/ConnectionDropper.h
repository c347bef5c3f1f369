#pragma once

namespace standin {

// Closes the TCP connection of a request from inside its handler, before any reply byte is
// written. The HTTP library hands handlers no socket, so the connection is found by its two
// loopback ports among the process's open descriptors.
class ConnectionDropper {
public:
    // False when no open connection has these ports.
    static bool Drop(int localPort, int remotePort);
};

} // namespace standin
