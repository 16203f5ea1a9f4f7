// Termination signals (SIGTERM, SIGHUP) answered in the event loop instead of ending the
// program at once.
#pragma once

#include <functional>

namespace orvalis {

// From now on SIGTERM and SIGHUP (a logout, a shutdown, a closed terminal) call handler from
// the application's event loop: it can keep the work and end the run normally. A signal
// handler itself does nothing but note the signal. Needs the application object; call once.
void AnswerTerminationSignals(std::function<void()> handler);
// True once a termination signal was answered: what the run still does (the rest of the
// start-up, the main event loop) is left out, and modal dialogs shown after it return at once.
bool TerminationRequested();

}  // namespace orvalis
