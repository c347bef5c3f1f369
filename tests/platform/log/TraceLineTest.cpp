/*
 * Traced text is checked on both of its ways out: standard output gets control bytes escaped, so
 * one call prints one line, while a sink receives the text unchanged. Tracing and its sink are
 * global, so each test switches off what it set.
 */
#include <string>

#include <gtest/gtest.h>

#include "platform/log/Trace.h"

namespace {

// Standard output carries the trace one line each, whatever a dialog's text from a server holds.
TEST(TraceLineTest, ALineBreakInATracedTextStaysInsideItsLine) {
    Trace::Enable(true);
    testing::internal::CaptureStdout();
    Trace::Line("dialog: GetFriendList Error\nrider taps: done [\x1b[2J]");
    Trace::Line("screen opened: LobbyUI/HomeUI");
    const std::string printed = testing::internal::GetCapturedStdout();
    Trace::Enable(false);
    EXPECT_EQ(printed, "dialog: GetFriendList Error\\x0arider taps: done [\\x1b[2J]\n"
                       "screen opened: LobbyUI/HomeUI\n");
}

TEST(TraceLineTest, ASinkGetsTheTextAsItWasTraced) {
    std::string received;
    Trace::SetSink([&received](const std::string& line) { received = line; });
    Trace::Line("dialog: a\nb");
    // The sink holds a reference to the local string and must be removed before that string goes.
    Trace::SetSink(nullptr);
    EXPECT_EQ(received, "dialog: a\nb");
}

} // namespace
