/*
 * Announces the engine's options to the GUI and applies the setoption lines that come back.
 * SetOption splits a line into name and value, then either hands the value to a helper that acts
 * on the engine session or stores it in session.options, where the next go reads it. A refused
 * value is answered with an info string and the setting stays as it was. Some settings matter to
 * only one of the two searches, so changes to them, and a change of search, also report what the
 * classic search will not use.
 */
#include "uci/options.h"

#include <thread>

#include "board/letters.h"
#include "engine/options.h"
#include "engine/position.h"
#include "engine/session.h"
#include "search/engine.h"
#include "search/tt.h"
#include "strong/nnue.h"
#include "strong/strength.h"
#include "strong/threads.h"
#include "uci/lines.h"
#include "uci/session.h"

namespace quorvane::uci {

namespace {

// Used both for the range announced in Handshake and for the check in SetOption, so the two agree.
constexpr int64_t kMaxMultiPv = 256;

// The name and the value of a setoption line; both may hold blanks.
void SplitOption(const std::vector<std::string>& w, std::string* name, std::string* value) {
  // Words before the first "value" form the name and those after it the value, each joined by
  // single blanks: "setoption name Clear Hash" gives "Clear Hash" and an empty value. A second
  // "value" is part of the value itself.
  bool inValue = false;
  for (size_t i = 1; i < w.size(); ++i) {
    // Skipped only in this place, so the word "name" can still occur later in a name or value.
    if (i == 1 && w[i] == "name") continue;
    if (!inValue && w[i] == "value") {
      inValue = true;
      continue;
    }
    std::string& to = inValue ? *value : *name;
    if (!to.empty()) to += ' ';
    to += w[i];
  }
}

// Accepts true and false in any letter case. On anything else the target is not written, so the
// option keeps its setting.
bool ReadCheck(const std::string& value, bool* to) {
  const std::string v = LowerCase(value);
  if (v != "true" && v != "false") return false;
  *to = v == "true";
  return true;
}

// A refused allocation keeps the table there was.
void SetHash(EngineSession& s, const std::string& value) {
  // Zero is a valid size here and is also the default that Handshake announces.
  int64_t mb = 0;
  if (!ReadNumber(value, 0, kMaxHashMegabytes, &mb)) {
    Tell("bad value for Hash: " + value);
    return;
  }
  if (!SetHashSize(s, mb)) {
    // HashSize is asked after the failed attempt, so the message gives the size still in force.
    Tell("no memory for a Hash of " + value + " MB; the table stays as it was (Hash " +
         std::to_string(HashSize(s)) + ")");
  }
}

// Threads above one while the classic search plays: it says that it uses one.
void TellClassicThreads(const EngineSession& s) {
  // Silent when the strong search plays or one thread is set, since nothing is being ignored then.
  if (StrongSearchChosen(s) || StrongThreads(s) <= 1) return;
  Tell("the classic search uses one thread; Threads " + std::to_string(StrongThreads(s)) +
       " applies to the strong search");
}

// The strong search's options that the classic search has no use for, while it plays: each
// one set is named, and the classic search's reports and moves stay as they are.
void TellClassicIgnores(const EngineSession& s, const Session& session) {
  // Goes by the current settings, not by what has just changed, so setting one option names again
  // the others that are still on.
  if (StrongSearchChosen(s)) return;
  if (session.options.showWdl) {
    Tell("UCI_ShowWDL applies to the strong search; the classic search's lines stay as they are");
  }
  if (session.options.multiPv > 1) {
    Tell("MultiPV applies to the strong search; the classic search reports its one line");
  }
  if (session.options.limitStrength) {
    Tell(
        "UCI_LimitStrength applies to the strong search; the classic search plays as it always "
        "has");
  }
}

// The search that plays; the Hash size moves to its table.
void SetSearch(EngineSession& s, const Session& session, const std::string& value) {
  const std::string v = LowerCase(value);
  if (v != "classic" && v != "strong") {
    Tell("bad value for Search: " + value);
    return;
  }
  const bool tableMoved = SwitchSearch(s, v == "strong" ? SearchKind::Strong : SearchKind::Classic);
  // These notes ask which search is chosen, so they have to follow the switch.
  TellClassicThreads(s);
  TellClassicIgnores(s, session);
  // The search has changed even so; only the resizing of its table failed.
  if (!tableMoved) {
    Tell("no memory for a Hash of " + std::to_string(HashSize(s)) +
         " MB for this search; its table stays as it was");
  }
}

// Set between searches (a setoption that arrives during one waits for its end).
void SetThreads(EngineSession& s, const std::string& value) {
  int64_t n = 0;
  if (!ReadNumber(value, 1, strong::kMaxThreads, &n)) {
    Tell("bad value for Threads: " + value + " (1 to " + std::to_string(strong::kMaxThreads) +
         "); Threads stays " + std::to_string(StrongThreads(s)));
    return;
  }
  // The count includes the main search's thread. On failure the old count stays, and StrongThreads
  // reports it.
  if (!SetStrongThreads(s, static_cast<int>(n))) {
    Tell("could not start " + value + " threads; Threads stays " +
         std::to_string(StrongThreads(s)));
    return;
  }
  TellClassicThreads(s);
  const unsigned cores = std::thread::hardware_concurrency();
  // hardware_concurrency may return 0 when the number is unknown, and then nothing is said. Too
  // many threads bring a note, not a refusal.
  if (cores > 0 && n > static_cast<int64_t>(cores)) {
    Tell("Threads " + std::to_string(n) + " is more than the " + std::to_string(cores) +
         " cores of this machine: the threads take turns on them, each searching slower");
  }
}

// The strong search's evaluation: the built-in network, another from a file, or the hand-made
// one. A file that is no network leaves the evaluation as it was.
void SetEvalFile(EngineSession& s, const std::string& value) {
  std::string fault;
  // The name in either message is read back from the session after the attempt, so it tells which
  // evaluation is really in use.
  if (!SetStrongEvalFile(s, value, &fault)) {
    Tell("EvalFile refused: " + fault + "; the evaluation stays " + StrongEvalFileName(s));
    return;
  }
  Tell("EvalFile: the strong search evaluates with " + StrongEvalFileName(s));
}

}  // namespace

// Answers "uci": the id lines, the options, and uciok last, which tells the GUI that the list is
// complete. The ranges of Contempt and Move Overhead are written out here and again in SetOption,
// so a change to one needs the same change in the other.
void Handshake(const EngineSession& s) {
  Send("id name " + EngineName(s));
  Send("id author the Quorvane developers");
  Send("option name Hash type spin default 0 min 0 max " + std::to_string(kMaxHashMegabytes));
  Send("option name Clear Hash type button");
  Send("option name OwnBook type check default true");
  Send("option name Ponder type check default false");
  Send("option name Contempt type spin default 0 min -9000 max 9000");
  Send("option name Move Overhead type spin default 30 min 0 max 5000");
  // Started with --search=strong, the search in use is the default a GUI is told of.
  Send(std::string("option name Search type combo default ") +
       (StrongSearchChosen(s) ? "Strong" : "Classic") + " var Classic var Strong");
  Send("option name Threads type spin default 1 min 1 max " + std::to_string(strong::kMaxThreads));
  Send(std::string("option name EvalFile type string default ") + strong::nnue::kDefaultEvalFile);
  Send("option name UCI_AnalyseMode type check default false");
  Send("option name MultiPV type spin default 1 min 1 max " + std::to_string(kMaxMultiPv));
  Send("option name UCI_ShowWDL type check default false");
  Send("option name UCI_Chess960 type check default false");
  Send("option name UCI_LimitStrength type check default false");
  Send("option name UCI_Elo type spin default " + std::to_string(strong::kMinElo) + " min " +
       std::to_string(strong::kMinElo) + " max " + std::to_string(strong::kMaxElo));
  Send("uciok");
}

void SetOption(EngineSession& s, Session& session, const std::vector<std::string>& words) {
  std::string name, value;
  SplitOption(words, &name, &value);
  // Option names are matched without regard to case, so the names compared below must be in lower
  // case; the messages keep the GUI's spelling.
  const std::string id = LowerCase(name);
  Options& o = session.options;
  int64_t v = 0;
  // Stays true in branches that report their own faults, so the general message at the end does
  // not repeat them.
  bool ok = true;
  if (id == "hash") {
    SetHash(s, value);
  } else if (id == "clear hash") {
    ClearHash(s);
  } else if (id == "search") {
    SetSearch(s, session, value);
  } else if (id == "threads") {
    SetThreads(s, value);
  } else if (id == "evalfile") {
    SetEvalFile(s, value);
  } else if (id == "ownbook") {
    ok = ReadCheck(value, &o.ownBook);
  } else if (id == "ponder") {
    ok = ReadCheck(value, &o.ponder);
  } else if (id == "uci_analysemode") {
    ok = ReadCheck(value, &o.analyseMode);
  } else if (id == "contempt") {
    ok = ReadNumber(value, -9000, 9000, &v);
    // Kept with the UCI sign, positive to avoid draws; AnswerGo negates it for the search.
    if (ok) o.contempt = v;
  } else if (id == "multipv") {
    // Returns early because its message also gives the range and the value kept, which the general
    // one does not.
    if (!ReadNumber(value, 1, kMaxMultiPv, &v)) {
      Tell("bad value for MultiPV: " + value + " (1 to " + std::to_string(kMaxMultiPv) +
           "); MultiPV stays " + std::to_string(o.multiPv));
      return;
    }
    o.multiPv = v;
    TellClassicIgnores(s, session);
  } else if (id == "uci_chess960") {
    bool chess960 = false;
    ok = ReadCheck(value, &chess960);
    // The mode is set even while the classic search is chosen; go then answers "bestmove 0000"
    // until the strong search is selected.
    if (ok) SetChess960(s, chess960);
    if (ok && chess960 && !StrongSearchChosen(s)) {
      Tell("the classic search plays standard chess only: Chess960 needs Search Strong");
    }
  } else if (id == "uci_limitstrength") {
    ok = ReadCheck(value, &o.limitStrength);
    if (ok) TellClassicIgnores(s, session);
  } else if (id == "uci_elo") {
    if (!ReadNumber(value, strong::kMinElo, strong::kMaxElo, &v)) {
      Tell("bad value for UCI_Elo: " + value + " (" + std::to_string(strong::kMinElo) + " to " +
           std::to_string(strong::kMaxElo) + "); UCI_Elo stays " + std::to_string(o.uciElo));
      return;
    }
    // Stored whether or not UCI_LimitStrength is on, so the two can come in either order; the
    // search gets a limit of 0 while it is off.
    o.uciElo = v;
  } else if (id == "uci_showwdl") {
    ok = ReadCheck(value, &o.showWdl);
    if (ok) TellClassicIgnores(s, session);
  } else if (id == "move overhead") {
    ok = ReadNumber(value, 0, 5000, &v);
    // In milliseconds; AnswerGo passes it to ComputeBudget at each search, so a change counts from
    // the next go.
    if (ok) o.moveOverhead = v;
  } else {
    Tell("no such option: " + name);
    return;
  }
  if (!ok) Tell("bad value for " + name + ": " + value);
}

}  // namespace quorvane::uci
