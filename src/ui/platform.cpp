// Everything that differs between the Linux and the Windows builds lives here.
#include "ui/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

#include "board/state.h"
#include "ui/flags.h"

#ifdef _WIN32
#include <conio.h>
#include <windows.h>
#else
#include <poll.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace quorvane {

namespace {
// Longer program paths are not looked up by the system (argv[0] is used instead).
constexpr int kMaxExecutablePath = 4096;
}  // namespace

void MakeStreamsUnbuffered() {
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

#ifdef _WIN32

void InstallInterruptHandler(void (*handler)(int)) { std::signal(SIGINT, handler); }

ReadStatus ReadLine(char* buf, int size) {
  int n = 0;
  while (n < size - 1) {
    const int ch = std::getc(stdin);
    if (ch == EOF) {
      std::clearerr(stdin);
      if (n > 0) break;  // a last line without its newline
      buf[0] = '\0';
      return ReadStatus::End;
    }
    buf[n++] = static_cast<char>(ch);
    if (ch == '\n') break;
  }
  buf[n] = '\0';
  return ReadStatus::Line;
}

bool InputWaiting() {
  HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
  switch (GetFileType(in)) {
    case FILE_TYPE_PIPE: {
      DWORD avail = 0;
      // A pipe whose writer has gone counts as waiting: the read then finds the end.
      if (!PeekNamedPipe(in, nullptr, 0, nullptr, &avail, nullptr)) return true;
      return avail > 0;
    }
    case FILE_TYPE_CHAR: return _kbhit() != 0;
    default: return true;  // a file always has its next line or its end ready
  }
}

bool AnalyzeUsesLongControl() { return false; }

namespace {
bool IsSeparator(char c) { return c == '\\' || c == '/' || c == ':'; }
}  // namespace

std::string ExecutableDirectory(const char* argv0) {
  char path[kMaxExecutablePath];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  // A path that did not fit comes back cut short (n == size), so it is not used.
  if (n == 0 || n >= sizeof path) return DirectoryOf(argv0);
  path[n] = '\0';
  return DirectoryOf(path);
}

#else

namespace {
// Every interrupt passes through here first, so a read can tell that one arrived even when it
// came just before the read began.
void (*volatile userHandler)(int) = nullptr;
volatile std::sig_atomic_t interrupts = 0;

void OnInterrupt(int sig) {
  interrupts = interrupts + 1;
  void (*h)(int) = userHandler;
  if (h != nullptr) h(sig);
}

// Waits until a byte can be read; false when an interrupt came since mark or a quit is pending
// (an interrupt just before the read began). SIGINT is only let through inside ppoll, so none
// can slip in between the test and the wait.
bool WaitForByte(std::sig_atomic_t mark) {
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGINT);
  sigprocmask(SIG_BLOCK, &block, &old);
  bool ok = interrupts == mark && !quit;
  while (ok) {
    pollfd p{};
    p.fd = 0;
    p.events = POLLIN;
    const int r = ppoll(&p, 1, nullptr, &old);
    if (r > 0) break;
    if (r < 0 && errno != EINTR) break;  // let the read itself report the failure
    ok = interrupts == mark && !quit;
  }
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return ok;
}
}  // namespace

void InstallInterruptHandler(void (*handler)(int)) {
  userHandler = handler;
  struct sigaction sa {};
  sa.sa_handler = OnInterrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = 0;  // no SA_RESTART: an interrupt abandons a pending read
  sigaction(SIGINT, &sa, nullptr);
}

ReadStatus ReadLine(char* buf, int size) {
  const std::sig_atomic_t mark = interrupts;
  int n = 0;
  buf[0] = '\0';
  while (n < size - 1) {
    if (!WaitForByte(mark)) return ReadStatus::Interrupted;
    errno = 0;
    const int ch = std::getc(stdin);
    if (ch == EOF) {
      const bool interrupted = std::ferror(stdin) && errno == EINTR;
      std::clearerr(stdin);
      if (interrupted) return ReadStatus::Interrupted;
      if (n > 0) break;  // a last line without its newline
      return ReadStatus::End;
    }
    buf[n++] = static_cast<char>(ch);
    if (ch == '\n') break;
  }
  buf[n] = '\0';
  return ReadStatus::Line;
}

bool InputWaiting() {
  pollfd p{};
  p.fd = 0;
  p.events = POLLIN;
  return poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR)) != 0;
}

bool AnalyzeUsesLongControl() { return true; }

namespace {
bool IsSeparator(char c) { return c == '/'; }
}  // namespace

std::string ExecutableDirectory(const char* argv0) {
  char path[kMaxExecutablePath];
  const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
  // readlink cuts a long target short without saying so: a full buffer counts as failure.
  if (n <= 0 || n >= static_cast<ssize_t>(sizeof path) - 1) return DirectoryOf(argv0);
  path[n] = '\0';
  return DirectoryOf(path);
}

#endif

std::string DirectoryOf(const char* path) {
  if (path == nullptr) return {};
  size_t end = std::strlen(path);
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  return std::string(path, end);
}

}  // namespace quorvane
