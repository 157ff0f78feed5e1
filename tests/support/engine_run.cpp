/*
 * Runs programs for the tests, each in a temporary directory of its own, in two ways. A one-shot
 * run goes through the shell, with files as its input and output, and hands back the exit status
 * and the text. A live engine is a forked child on two pipes: output read from it gathers in one
 * buffer, and the waiting calls move a shared cursor through it, so each sees what the last one
 * left. The child is reaped once and its status kept, with 124 standing for a timeout in both
 * ways.
 */
#include "support/engine_run.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace quorvane::test {

namespace {

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

// Inside single quotes the shell takes everything literally except the quote itself, so that one
// closes the string, adds an escaped quote and opens it again: a'b becomes 'a'\''b'.
std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) {
    if (c == '\'') {
      q += "'\\''";
    } else {
      q += c;
    }
  }
  return q + "'";
}

EngineRun Run(const std::string& program, const std::string& input,
              const std::vector<std::string>& args, const std::map<std::string, std::string>& files,
              int timeout_seconds) {
  EngineRun run;
  run.dir = MakeTempDir();
  if (run.dir.empty()) return run;
  // Copies of the result share this owner, so the directory lasts until the last copy is gone. The
  // deleter works on its own copy of the path.
  run.owner =
      std::shared_ptr<const std::string>(new std::string(run.dir), [](const std::string* d) {
        RemoveTempDir(*d);
        delete d;
      });
  for (const auto& [name, content] : files) WriteFile(run.dir + "/" + name, content);
  WriteFile(run.dir + "/stdin.txt", input);
  // The redirections belong to the command after the cd, so their relative names fall in the run's
  // directory; a relative program path would be looked up from there too.
  std::string cmd = "cd " + Quote(run.dir) + " && timeout -s KILL " +
                    std::to_string(timeout_seconds) + " " + Quote(program);
  for (const auto& a : args) cmd += " " + Quote(a);
  cmd += " < stdin.txt > stdout.txt 2> stderr.txt";
  const int rc = std::system(cmd.c_str());
  if (rc != -1 && WIFEXITED(rc)) {
    run.status = WEXITSTATUS(rc);
    // A KILL from timeout shows up as 128 + 9 = 137.
    if (run.status == 137) run.status = 124;
  }
  run.output = ReadRunFile(run, "stdout.txt");
  return run;
}

}  // namespace

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/quorvane-test-XXXXXX";
  std::string buf = templ;
  // mkdtemp writes the final name over the X's in the buffer, which is therefore what is returned.
  if (mkdtemp(buf.data()) == nullptr) return {};
  return buf;
}

void RemoveTempDir(const std::string& dir) {
  if (dir.empty()) return;
  if (::testing::Test::HasFailure()) {
    std::fprintf(stderr, "kept for a look: %s\n", dir.c_str());
    return;
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

EngineRun RunEngine(const std::string& input, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& files, int timeout_seconds) {
  std::map<std::string, std::string> withBook = files;
  withBook.emplace("quorvane.book", "");  // kept when the test names a book of its own
  return Run(QUORVANE_BINARY, input, args, withBook, timeout_seconds);
}

EngineRun RunProgram(const std::string& program, const std::string& input,
                     const std::map<std::string, std::string>& files, int timeout_seconds) {
  return Run(program, input, {}, files, timeout_seconds);
}

// A file that can't be opened reads the same as an empty one.
std::string ReadRunFile(const EngineRun& run, const std::string& name) {
  std::ifstream in(run.dir + "/" + name, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

EngineProcess::EngineProcess(const std::vector<std::string>& args,
                             const std::map<std::string, std::string>& files) {
  std::signal(SIGPIPE, SIG_IGN);  // writing to an engine that has ended must not end the test
  dir_ = MakeTempDir();
  if (dir_.empty()) return;
  if (files.find("quorvane.book") == files.end()) WriteFile(dir_ + "/quorvane.book", "");
  for (const auto& [name, content] : files) WriteFile(dir_ + "/" + name, content);
  int to_child[2], from_child[2];
  if (pipe(to_child) != 0) return;
  if (pipe(from_child) != 0) {
    close(to_child[0]);
    close(to_child[1]);
    return;
  }
  std::vector<std::string> argv_s = {QUORVANE_BINARY};
  argv_s.insert(argv_s.end(), args.begin(), args.end());
  // These point into the strings of argv_s, which must not grow or go away before execv.
  std::vector<char*> argv;
  for (auto& a : argv_s) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    // If the child kept the write end of its own input, it would never see end of file there.
    close(to_child[0]);
    close(to_child[1]);
    close(from_child[0]);
    close(from_child[1]);
    if (chdir(dir_.c_str()) != 0) _exit(127);
    // An ignored signal stays ignored across execv.
    std::signal(SIGPIPE, SIG_DFL);
    execv(argv[0], argv.data());
    // Leaves without running the exit handlers or flushing the buffers copied from the test
    // process.
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  in_ = to_child[1];
  out_fd_ = from_child[0];
  if (pid_ < 0) {
    close(in_);
    close(out_fd_);
    in_ = out_fd_ = -1;
  }
}

// The input is closed first so that an engine reading it meets its end; the directory goes last,
// once the process has been waited for.
EngineProcess::~EngineProcess() {
  CloseInput();
  if (pid_ > 0 && status_ == -1) Wait(10);
  if (out_fd_ >= 0) close(out_fd_);
  RemoveTempDir(dir_);
}

void EngineProcess::Send(const std::string& line) {
  if (in_ < 0) return;
  const std::string text = line + "\n";
  size_t done = 0;
  // A pipe may take only part of the text at once.
  while (done < text.size()) {
    const ssize_t n = write(in_, text.data() + done, text.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

// Makes a single read of at most 4096 bytes. Timeout, error and end of output all give false.
bool EngineProcess::ReadMore(int timeout_seconds) {
  if (out_fd_ < 0) return false;
  pollfd p{out_fd_, POLLIN, 0};
  if (poll(&p, 1, timeout_seconds * 1000) <= 0) return false;
  char buf[4096];
  const ssize_t n = read(out_fd_, buf, sizeof buf);
  if (n <= 0) return false;
  out_.append(buf, static_cast<size_t>(n));
  return true;
}

// The cursor ends just behind the match, so NextLine then returns the rest of that line. On
// failure it stays put and the unread text can be searched again.
bool EngineProcess::WaitFor(const std::string& text, int timeout_seconds) {
  const time_t deadline = std::time(nullptr) + timeout_seconds;
  for (;;) {
    const size_t at = out_.find(text, cursor_);
    if (at != std::string::npos) {
      cursor_ = at + text.size();
      return true;
    }
    const long left = static_cast<long>(deadline - std::time(nullptr));
    if (left <= 0 || !ReadMore(static_cast<int>(left))) return false;
  }
}

bool EngineProcess::NextLine(std::string* line, int timeout_seconds) {
  const time_t deadline = std::time(nullptr) + timeout_seconds;
  for (;;) {
    const size_t nl = out_.find('\n', cursor_);
    if (nl != std::string::npos) {
      *line = out_.substr(cursor_, nl - cursor_);
      cursor_ = nl + 1;
      return true;
    }
    // An unfinished last line is not returned; it stays in the buffer.
    const long left = static_cast<long>(deadline - std::time(nullptr));
    if (left <= 0 || !ReadMore(static_cast<int>(left))) return false;
  }
}

void EngineProcess::CloseInput() {
  if (in_ >= 0) close(in_);
  in_ = -1;
}

void EngineProcess::Interrupt() {
  // Once reaped, the process number may belong to another process.
  if (pid_ > 0 && status_ == -1) kill(pid_, SIGINT);
}

int EngineProcess::Wait(int timeout_seconds) {
  if (pid_ <= 0) return -1;
  if (status_ != -1) return status_;
  const time_t deadline = std::time(nullptr) + timeout_seconds;
  for (;;) {
    // Keep draining the output so the engine never blocks on a full pipe.
    while (ReadMore(0)) {
    }
    int st = 0;
    const pid_t r = waitpid(pid_, &st, WNOHANG);
    if (r == pid_) {
      // Output written between the last drain and the exit is still in the pipe.
      while (ReadMore(0)) {
      }
      // A death by signal is given as the shell does: SIGINT, 2, becomes 130.
      status_ = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
      return status_;
    }
    if (std::time(nullptr) >= deadline) {
      kill(pid_, SIGKILL);
      waitpid(pid_, &st, 0);
      status_ = 124;
      return status_;
    }
    usleep(20000);
  }
}

std::string ShippedBookPath() { return std::string(QUORVANE_SOURCE_DIR) + "/book/quorvane.book"; }

// Takes the word after the last match, so of several searches the final one counts: "bestmove e2e4
// ponder e7e5" gives "e2e4".
std::string BestMove(const std::string& out) {
  const size_t at = out.rfind("bestmove ");
  if (at == std::string::npos) return "";
  std::istringstream in(out.substr(at + 9));
  std::string m;
  in >> m;
  return m;
}

}  // namespace quorvane::test
