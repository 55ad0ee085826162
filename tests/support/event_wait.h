#pragma once

#include <functional>

namespace tarvel::test {

// Runs Qt events until the condition holds or the bound elapses; wakes on each
// event (or a short timer when none comes). True when the condition held.
bool runEventsUntil(const std::function<bool()> &condition, int timeoutMs = 5000);

} // namespace tarvel::test
