#pragma once

#include <memory>
#include <stdexcept>

#include "standin/StandinServer.h"

// Starts an in-process stand-in server on a free loopback port; a failure to start fails the test.
inline std::unique_ptr<standin::StandinServer> StartStandin(standin::StandinServer::Options options) {
    auto started = standin::StandinServer::Start(std::move(options));
    if (!started)
        throw std::runtime_error("standin did not start: " + started.Error());
    return std::move(*started);
}
