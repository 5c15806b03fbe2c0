// A virtual X display for the window tests: Xvfb started by the test program
// itself on a display number the server picks free, stopped when the
// program ends. A machine without Xvfb skips the window tests, saying why.
#pragma once

#include <string>

namespace desktop_tests {

/// Starts the display once per program and points DISPLAY at it. Empty when
/// it runs; otherwise why it could not be started.
const std::string& EnsureVirtualDisplay();

}  // namespace desktop_tests

/// Skips the calling test (with the reason) when there is no display to open a window on.
#define REQUIRE_VIRTUAL_DISPLAY()                                                                   \
    do {                                                                                            \
        const std::string& displayError = ::desktop_tests::EnsureVirtualDisplay();                  \
        if (!displayError.empty()) GTEST_SKIP() << "no virtual display: " << displayError;          \
    } while (false)
