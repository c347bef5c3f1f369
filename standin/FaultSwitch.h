#pragma once

#include <string>
#include <string_view>

#include "standin/Fault.h"
#include "standin/Outcome.h"

namespace standin {

// One fault armed from the executable's command line, so that a person can try the client
// against a failing server without writing a test: "PATH=KIND[:VALUE][@TIMES]", for example
// "/api/role/login=status:503", "/api/dynamic/list=stall:20000@2" or "/api/rank=garbage@always".
struct FaultSwitch {
    static constexpr const char* FORMAT =
        "PATH=KIND[:VALUE][@TIMES]: KIND status:CODE, stall:MS, drop, truncate, garbage or silence:MS; "
        "TIMES a count or always (the default)";

    std::string path;
    Fault fault;
    FaultRepeat repeat = FaultRepeat::Always();

    // A text that does not read as a switch is refused with what is wrong in it.
    static Outcome<FaultSwitch> Parse(std::string_view text);
};

} // namespace standin
