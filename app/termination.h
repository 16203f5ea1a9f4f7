// Termination signals (SIGTERM, SIGHUP) answered in the event loop instead of ending the
// program at once.
#pragma once

#include <functional>

namespace orvalis {

// From now on SIGTERM and SIGHUP (a logout, a shutdown, a closed terminal) call handler from
// the application's event loop: it can keep the work and end the run normally. A signal
// handler itself does nothing but note the signal. Needs the application object; call once.
void AnswerTerminationSignals(std::function<void()> handler);

}  // namespace orvalis
