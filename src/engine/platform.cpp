// Everything that differs between the Linux and the Windows builds lives here.
#include "engine/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/state.h"

#ifdef _WIN32
#include <conio.h>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#else
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace quorvane {

volatile std::sig_atomic_t quit = 0;

void catch_sigint(int) { InstallInterruptHandler(catch_sigint); }

namespace {
// Longer program paths are not looked up by the system (argv[0] is used instead).
constexpr int kMaxExecutablePath = 4096;

// Keeps the first size-1 characters of a line and counts all of them, so that a line of any
// length is read to its end in one pass and still known to be too long.
class LineStore {
 public:
  LineStore(char* buf, int size) : buf_(buf), size_(size) { buf_[0] = '\0'; }

  void Add(int ch) {
    if (kept_ < size_ - 1) buf_[kept_++] = static_cast<char>(ch);
    ++length_;
    endsInReturn_ = ch == '\r';
  }
  bool Empty() const { return length_ == 0; }
  ReadStatus Finish() {
    buf_[kept_] = '\0';
    // The return of a "\r\n" line end is no part of the line.
    const long long chars = length_ - (endsInReturn_ ? 1 : 0);
    return chars > size_ - 1 ? ReadStatus::TooLong : ReadStatus::Line;
  }

 private:
  char* buf_;
  int size_;
  int kept_ = 0;
  long long length_ = 0;
  bool endsInReturn_ = false;
};
}  // namespace

void MakeStreamsUnbuffered() {
  std::setvbuf(stdin, nullptr, _IONBF, 0);
  std::setvbuf(stdout, nullptr, _IONBF, 0);
}

#ifdef _WIN32

void InstallInterruptHandler(void (*handler)(int)) { std::signal(SIGINT, handler); }

namespace {

// Standard input from a pipe is read by a thread of its own into a queue, so "is input
// waiting" is a look at the queue: peeking at the pipe itself fails under some hosts (seen
// under Wine), and a failed peek taken as "waiting" sent the search into a read that blocked
// until the next line came (a "go movetime 1000" answered 4 s late).
class PipeReader {
 public:
  // The reader when standard input is a pipe; null otherwise (a console or a file).
  static PipeReader* Get() {
    static PipeReader* reader =
        GetFileType(GetStdHandle(STD_INPUT_HANDLE)) == FILE_TYPE_PIPE ? new PipeReader : nullptr;
    return reader;
  }
  bool Waiting() {
    std::lock_guard<std::mutex> lock(mutex_);
    return !bytes_.empty() || ended_;
  }
  // The next byte, waiting for it; EOF at the end of input.
  int Next() {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait(lock, [this] { return !bytes_.empty() || ended_; });
    if (bytes_.empty()) return EOF;
    const int ch = bytes_.front();
    bytes_.pop_front();
    return ch;
  }

 private:
  PipeReader() {
    std::thread([this] { Run(); }).detach();
  }  // lives as long as the program
  void Run() {
    const HANDLE in = GetStdHandle(STD_INPUT_HANDLE);
    char chunk[4096];
    for (;;) {
      DWORD got = 0;
      const bool ok = ReadFile(in, chunk, sizeof chunk, &got, nullptr) != 0;
      std::lock_guard<std::mutex> lock(mutex_);
      if (!ok || got == 0) {
        ended_ = true;  // the writer has gone, or the pipe failed: the end of input
        ready_.notify_all();
        return;
      }
      for (DWORD i = 0; i < got; ++i) bytes_.push_back(static_cast<unsigned char>(chunk[i]));
      ready_.notify_all();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<int> bytes_;
  bool ended_ = false;
};

}  // namespace

int ReadInputChar() {
  if (PipeReader* reader = PipeReader::Get()) return reader->Next();
  return std::getc(stdin);
}

ReadStatus ReadLine(char* buf, int size) {
  LineStore line(buf, size);
  for (;;) {
    const int ch = ReadInputChar();
    if (ch == EOF) {
      std::clearerr(stdin);
      if (line.Empty()) return ReadStatus::End;
      return line.Finish();  // a last line without its newline
    }
    if (ch == '\n') return line.Finish();
    line.Add(ch);
  }
}

bool InputWaiting() {
  if (PipeReader* reader = PipeReader::Get()) return reader->Waiting();
  switch (GetFileType(GetStdHandle(STD_INPUT_HANDLE))) {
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

std::string FileToReplace(const char* path) { return path; }

// Only a file on a disk is replaced; a device (NUL, CON) or a directory is written in place.
bool IsReplaceable(const std::string& path) {
  HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (h == INVALID_HANDLE_VALUE) return true;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool disk = GetFileType(h) == FILE_TYPE_DISK;
  const bool directory = GetFileInformationByHandle(h, &info) &&
                         (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  CloseHandle(h);
  return disk && !directory;
}

bool MayWrite(const std::string& path) { return _access(path.c_str(), 2) == 0 || errno == ENOENT; }

std::FILE* CreateNewFile(const std::string& path, const std::string&) {
  const int fd =
      _open(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_TEXT, _S_IREAD | _S_IWRITE);
  if (fd < 0) return nullptr;
  std::FILE* f = _fdopen(fd, "w");
  if (f == nullptr) _close(fd);
  return f;
}

bool SyncFile(std::FILE* f) { return _commit(_fileno(f)) == 0; }

bool TruncateFile(std::FILE* f, long long size) {
  const errno_t rc = _chsize_s(_fileno(f), size);
  if (rc != 0) errno = rc;
  return rc == 0;
}

bool RenameOver(const std::string& from, const std::string& to) {
  if (MoveFileExA(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: errno = EACCES; break;
    case ERROR_DISK_FULL: errno = ENOSPC; break;
    default: errno = EIO; break;
  }
  return false;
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

// Waits until input can be read; returns how many bytes can then be read without waiting (at
// least 1: the end of input or a fault is read too), or -1 when an interrupt came since mark or
// a quit is pending (an interrupt just before the read began). SIGINT is blocked by the caller
// and let through only inside ppoll, so none can slip in between the test and the wait.
long WaitForInput(std::sig_atomic_t mark, const sigset_t& unblocked) {
  for (;;) {
    if (interrupts != mark || quit) return -1;
    pollfd p{};
    p.fd = 0;
    p.events = POLLIN;
    const int r = ppoll(&p, 1, nullptr, &unblocked);
    if (r > 0) break;
    if (r < 0 && errno != EINTR) return 1;  // let the read itself report the failure
  }
  int n = 0;
  if (ioctl(0, FIONREAD, &n) != 0 || n < 1) n = 1;
  return n;
}

// The line, read with SIGINT blocked: each byte is read only when input is known to be there,
// so a read never blocks, and a wait happens only when the bytes known to be there are used up.
ReadStatus ReadBlocked(LineStore& line, std::sig_atomic_t mark, const sigset_t& unblocked) {
  long ready = 0;
  for (;;) {
    if (ready == 0) ready = WaitForInput(mark, unblocked);
    if (ready < 0) return ReadStatus::Interrupted;
    --ready;
    errno = 0;
    const int ch = std::getc(stdin);
    if (ch == EOF) {
      const bool interrupted = std::ferror(stdin) && errno == EINTR;
      std::clearerr(stdin);
      if (interrupted) return ReadStatus::Interrupted;
      if (line.Empty()) return ReadStatus::End;
      return line.Finish();  // a last line without its newline
    }
    if (ch == '\n') return line.Finish();
    line.Add(ch);
  }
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

int ReadInputChar() { return std::getc(stdin); }

ReadStatus ReadLine(char* buf, int size) {
  const std::sig_atomic_t mark = interrupts;
  LineStore line(buf, size);
  sigset_t block, old;
  sigemptyset(&block);
  sigaddset(&block, SIGINT);
  sigprocmask(SIG_BLOCK, &block, &old);
  const ReadStatus status = ReadBlocked(line, mark, old);
  sigprocmask(SIG_SETMASK, &old, nullptr);
  return status;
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

std::string FileToReplace(const char* path) {
  struct stat st {};
  if (lstat(path, &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* target = realpath(path, nullptr);
  if (target == nullptr) return path;  // a link to nothing: the link itself is replaced
  std::string resolved = target;
  std::free(target);
  return resolved;
}

bool IsReplaceable(const std::string& path) {
  struct stat st {};
  return stat(path.c_str(), &st) != 0 || S_ISREG(st.st_mode);
}

bool MayWrite(const std::string& path) {
  return access(path.c_str(), W_OK) == 0 || errno == ENOENT;
}

std::FILE* CreateNewFile(const std::string& path, const std::string& like) {
  std::FILE* f = std::fopen(path.c_str(), "wx");  // x: only if nothing is there (O_EXCL)
  if (f == nullptr) return nullptr;
  struct stat st {};
  if (stat(like.c_str(), &st) == 0) static_cast<void>(fchmod(fileno(f), st.st_mode & 0777));
  return f;
}

bool SyncFile(std::FILE* f) { return fsync(fileno(f)) == 0; }

bool TruncateFile(std::FILE* f, long long size) {
  return ftruncate(fileno(f), static_cast<off_t>(size)) == 0;
}

bool RenameOver(const std::string& from, const std::string& to) {
  return std::rename(from.c_str(), to.c_str()) == 0;
}

#endif

std::string DirectoryOf(const char* path) {
  if (path == nullptr) return {};
  size_t end = std::strlen(path);
  while (end > 0 && !IsSeparator(path[end - 1])) --end;
  return std::string(path, end);
}

}  // namespace quorvane
