// Running the built engine as a user would: scripted standard input in a fresh directory.
#pragma once

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace quorvane::test {

struct EngineRun {
  std::string output;  // everything written to standard output
  int status = -1;     // exit status (124 when it had to be killed for taking too long)
  std::string dir;     // the working directory it ran in
  // Removes dir with all it holds when the last copy of the run goes; a test that has failed
  // by then keeps it for a look, and says where it is.
  std::shared_ptr<const std::string> owner;
};

// Runs the quorvane binary with input on standard input in a new temporary directory that
// holds the given files (name -> content). Unless the files name "quorvane.book", an empty
// one is written, so an installed book never reaches a test.
EngineRun RunEngine(const std::string& input, const std::vector<std::string>& args = {},
                    const std::map<std::string, std::string>& files = {},
                    int timeout_seconds = 120);

// Runs program (a copy of the engine, or a link to it) as RunEngine runs the built one, in a
// new temporary directory that holds the given files and nothing else: without a
// "quorvane.book" among them the engine looks for its book elsewhere.
EngineRun RunProgram(const std::string& program, const std::string& input,
                     const std::map<std::string, std::string>& files = {},
                     int timeout_seconds = 120);

// A new empty temporary directory ("" when none can be made); the caller removes it.
std::string MakeTempDir();

// Removes dir with all it holds, unless the running test has failed: then it stays for a look
// and its path is printed.
void RemoveTempDir(const std::string& dir);

// Reads a file of a run's directory ("" when it is missing).
std::string ReadRunFile(const EngineRun& run, const std::string& name);

std::string ShippedBookPath();

// The move of the last "bestmove" line of an engine's output (empty when there is none).
std::string BestMove(const std::string& out);

// The engine as a live process behind two pipes, for conversations that depend on its
// replies (a game under the xboard protocol, an interrupt while it waits). Every read waits
// at most timeout_seconds, so a silent engine fails the test instead of hanging it.
class EngineProcess {
 public:
  explicit EngineProcess(const std::vector<std::string>& args = {},
                         const std::map<std::string, std::string>& files = {});
  ~EngineProcess();
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Writes text and a newline to the engine's standard input.
  void Send(const std::string& line);
  // Reads until the output after the cursor holds text; the cursor moves past it.
  bool WaitFor(const std::string& text, int timeout_seconds = 60);
  // The next complete output line after the cursor (without its newline).
  bool NextLine(std::string* line, int timeout_seconds = 60);
  void CloseInput();
  void Interrupt();
  // Waits for the end of the process (killing it after the timeout); its exit status or -1.
  int Wait(int timeout_seconds = 60);

  const std::string& output() const { return out_; }
  const std::string& dir() const { return dir_; }  // removed with the process, as a run's is

 private:
  bool ReadMore(int timeout_seconds);

  pid_t pid_ = -1;
  int in_ = -1;
  int out_fd_ = -1;
  std::string dir_;
  std::string out_;
  size_t cursor_ = 0;
  int status_ = -1;
};

}  // namespace quorvane::test
