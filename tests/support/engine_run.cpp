#include "support/engine_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace quorvane::test {

namespace {

std::string MakeTempDir() {
  const char* base = std::getenv("TMPDIR");
  std::string templ = std::string(base && *base ? base : "/tmp") + "/quorvane-test-XXXXXX";
  std::string buf = templ;
  if (mkdtemp(buf.data()) == nullptr) return {};
  return buf;
}

void WriteFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary);
  out << content;
}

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

}  // namespace

EngineRun RunEngine(const std::string& input, const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& files, int timeout_seconds) {
  EngineRun run;
  run.dir = MakeTempDir();
  if (run.dir.empty()) return run;
  if (files.find("quorvane.book") == files.end()) WriteFile(run.dir + "/quorvane.book", "");
  for (const auto& [name, content] : files) WriteFile(run.dir + "/" + name, content);
  WriteFile(run.dir + "/stdin.txt", input);
  std::string cmd = "cd " + Quote(run.dir) + " && timeout -s KILL " +
                    std::to_string(timeout_seconds) + " " + Quote(QUORVANE_BINARY);
  for (const auto& a : args) cmd += " " + Quote(a);
  cmd += " < stdin.txt > stdout.txt 2> stderr.txt";
  const int rc = std::system(cmd.c_str());
  if (rc != -1 && WIFEXITED(rc)) {
    run.status = WEXITSTATUS(rc);
    if (run.status == 137) run.status = 124;
  }
  run.output = ReadRunFile(run, "stdout.txt");
  return run;
}

std::string ReadRunFile(const EngineRun& run, const std::string& name) {
  std::ifstream in(run.dir + "/" + name, std::ios::binary);
  if (!in) return {};
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::string ShippedBookPath() { return std::string(QUORVANE_SOURCE_DIR) + "/book/quorvane.book"; }

}  // namespace quorvane::test
