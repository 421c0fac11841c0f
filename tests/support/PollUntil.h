// Waiting in tests without fixed sleeps.
#pragma once

#include <chrono>
#include <functional>

// Polls condition, handling Qt events in between, until it holds or the
// deadline passes. Deadlines are generous: the machine may be loaded.
bool PollUntil(const std::function<bool()> &condition,
               std::chrono::milliseconds deadline = std::chrono::seconds(20));
