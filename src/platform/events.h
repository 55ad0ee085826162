#pragma once

namespace tarvel {

// Runs the window events that are waiting (clicks, page completions, network
// progress), then returns. Handlers may run inside the caller.
void letEventsRun();

// Blocks until at least one event arrives, then runs the pending events.
void waitForEvents();

} // namespace tarvel
