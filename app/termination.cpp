// The self-pipe that carries a termination signal into the event loop.
#include "app/termination.h"

#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QSocketNotifier>

#include <cerrno>

namespace orvalis {
namespace {

int signalPipe[2] = {-1, -1};
bool terminationRequested = false;

// Only what is safe in a signal handler: one byte into the pipe.
extern "C" void NoteSignal(int) {
  const int saved = errno;
  const char byte = 1;
  if (write(signalPipe[0], &byte, 1) < 0) {
    // The pipe is full: a signal is already on its way.
  }
  errno = saved;
}

}  // namespace

void AnswerTerminationSignals(std::function<void()> handler) {
  if (signalPipe[0] >= 0) return;
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signalPipe) != 0) {
    qWarning("Orvalis: termination signals are not answered (no signal pipe)");
    return;
  }
  auto* notifier =
      new QSocketNotifier(signalPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier,
                   [notifier, handler = std::move(handler)] {
                     char bytes[16];
                     while (read(signalPipe[1], bytes, sizeof bytes) > 0) {
                     }
                     notifier->setEnabled(false);  // answered once; the run is ending
                     terminationRequested = true;
                     handler();
                   });
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);
}

bool TerminationRequested() {
  return terminationRequested;
}

}  // namespace orvalis
