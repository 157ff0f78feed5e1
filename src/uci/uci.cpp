#include "uci/uci.h"

#include <string>
#include <vector>

#include "engine/bench.h"
#include "engine/platform.h"
#include "engine/position.h"
#include "engine/session.h"
#include "search/book.h"
#include "search/engine.h"
#include "search/tt.h"
#include "uci/go.h"
#include "uci/lines.h"
#include "uci/options.h"
#include "uci/session.h"
#include "uci/setup.h"

namespace quorvane::uci {

namespace {

// A new game forgets what the searches learned and keeps the settings, which each "go" sets.
constexpr NewGameReset kUciNewGame{false, true};

bool NextLine(Session& session, std::string* line) {
  if (!session.pending.empty()) {
    *line = session.pending.front();
    session.pending.pop_front();
    return true;
  }
  return ReadAnyLine(line);
}

// "bench ...": the command line's tool, on engines of its own (the session is left as it was).
void Bench(const std::vector<std::string>& w) {
  BenchSettings settings;
  std::string error;
  if (!ParseBenchArguments(std::vector<std::string>(w.begin() + 1, w.end()), &settings, &error)) {
    Tell("bench: " + error);
    return;
  }
  if (!RunBench(settings, Send, &error)) Tell("bench: " + error);
}

void Execute(EngineSession& s, Session& session, const std::string& line) {
  const std::vector<std::string> w = Words(line);
  if (w.empty()) return;
  const std::string& cmd = w[0];
  if (cmd == "uci") {
    Handshake(s);
  } else if (cmd == "isready") {
    Send("readyok");
  } else if (cmd == "ucinewgame") {
    NewGame(s, kUciNewGame);
  } else if (cmd == "setoption") {
    SetOption(s, session, w);
  } else if (cmd == "position") {
    SetPositionCommand(s, w);
  } else if (cmd == "go") {
    AnswerGo(s, session, w);
  } else if (cmd == "bench") {
    Bench(w);
  } else if (cmd == "quit") {
    session.quit = true;
  } else if (cmd == "debug" || cmd == "stop" || cmd == "ponderhit" || cmd == "register") {
    // Nothing to do: no search runs, and there is no debug output.
  }
  // Any other word is ignored, as the protocol asks.
}

}  // namespace

int RunUci(EngineSession& s) {
  Session session;                        // this run's, so nothing of it outlives the run
  InstallInterruptHandler(catch_sigint);  // an interface's interrupt does not end the program
  NewGame(s, kUciNewGame);
  Handshake(s);
  std::string line;
  while (!session.quit && NextLine(session, &line)) Execute(s, session, line);
  FreeBook(s.book());
  FreeHashTable(s.table());
  return 0;
}

}  // namespace quorvane::uci
