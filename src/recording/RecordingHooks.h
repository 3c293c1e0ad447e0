#pragma once

// What the recording engine asks of the application above it. The application registers the
// handlers at start-up; without them (svtool, tests) nothing is shown.

#include <functional>

namespace sv::recording {

// Shows the converting status item and window; called on the main queue when a stopped
// recording starts being assembled.
void setConvertingIndicator(std::function<void()> show);
void showConvertingIndicator();

} // namespace sv::recording
