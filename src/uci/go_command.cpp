#include "uci/go_command.h"

#include <algorithm>

#include "board/types.h"
#include "uci/lines.h"

namespace quorvane::uci {

namespace {

constexpr int64_t kBig = 1000000000000LL;

struct Limit {
  const char* word;
  int64_t lo, hi;
  const char* takes;  // what the limit takes, for the fault's text
};

// The limits that take a number, with the numbers they accept.
constexpr Limit kLimits[] = {
    {"wtime", -kBig, kBig, "milliseconds"},        {"btime", -kBig, kBig, "milliseconds"},
    {"winc", -kBig, kBig, "milliseconds"},         {"binc", -kBig, kBig, "milliseconds"},
    {"movestogo", 0, 100000, "0 to 100000 moves"}, {"movetime", 0, kBig, "0 or more milliseconds"},
    {"depth", 1, 1000, "1 to 1000 plies"},         {"nodes", 1, kBig, "1 or more nodes"},
    {"mate", 1, 1000, "1 to 1000 moves"},
};

const Limit* FindLimit(const std::string& word) {
  for (const Limit& l : kLimits) {
    if (word == l.word) return &l;
  }
  return nullptr;
}

bool IsKeyword(const std::string& word) {
  return FindLimit(word) != nullptr || word == "infinite" || word == "ponder" ||
         word == "searchmoves";
}

// The clocks as given, before the side to move picks its own.
struct GivenClocks {
  int64_t time[2] = {-1, -1};
  int64_t inc[2] = {0, 0};
};

void Store(const std::string& word, int64_t v, GoLimits* go, GivenClocks* clocks) {
  if (word == "wtime" || word == "btime") {
    clocks->time[word[0] == 'b'] = std::max<int64_t>(v, 0);
  } else if (word == "winc" || word == "binc") {
    clocks->inc[word[0] == 'b'] = std::max<int64_t>(v, 0);
  } else if (word == "movestogo") {
    go->movesToGo = v;
  } else if (word == "movetime") {
    go->moveTime = v;
  } else if (word == "depth") {
    go->depth = v;
  } else if (word == "nodes") {
    go->nodes = v;
  } else if (word == "mate") {
    go->mate = v;
  }
}

// The mover's clock; a clock given for the other side only means the mover has none left.
void PickClock(const GivenClocks& clocks, int16_t side, GoCommand* cmd) {
  GoLimits& go = cmd->limits;
  go.time = clocks.time[side];
  go.inc = go.time >= 0 ? clocks.inc[side] : 0;
  const bool otherClock = clocks.time[otherside[side]] >= 0;
  const bool decidedElsewhere =
      go.infinite || go.depth > 0 || go.nodes > 0 || go.moveTime >= 0 || go.mate > 0;
  if (go.time < 0 && otherClock && !decidedElsewhere) {
    go.depth = 1;  // the first iteration alone: a sound move in a fraction of a millisecond
    cmd->faults.push_back(std::string("go gives no clock for ") +
                          (side == ColorWhite ? "white" : "black") +
                          ", the side to move: it moves at once");
  }
}

}  // namespace

GoCommand ParseGo(const std::vector<std::string>& w, int16_t sideToMove) {
  GoCommand cmd;
  GoLimits& go = cmd.limits;
  GivenClocks clocks;
  for (size_t i = 1; i < w.size(); ++i) {
    const std::string& k = w[i];
    if (k == "infinite") {
      go.infinite = true;
    } else if (k == "ponder") {
      go.ponder = true;
    } else if (k == "searchmoves") {
      while (i + 1 < w.size() && !IsKeyword(w[i + 1])) cmd.searchMoves.push_back(w[++i]);
    } else if (const Limit* limit = FindLimit(k)) {
      int64_t v = 0;
      if (i + 1 == w.size() || IsKeyword(w[i + 1])) {
        cmd.faults.push_back("malformed go: " + k + " without a value ignored");
      } else if (!ReadNumber(w[++i], limit->lo, limit->hi, &v)) {
        cmd.faults.push_back("malformed go: " + k + " " + w[i] + " ignored (" + k + " takes " +
                             limit->takes + ")");
      } else {
        Store(k, v, &go, &clocks);
      }
    } else {
      cmd.faults.push_back("malformed go: unknown word " + k + " ignored");
    }
  }
  PickClock(clocks, sideToMove, &cmd);
  // With nothing to end it, a search runs until told to stop.
  if (go.time < 0 && go.moveTime < 0 && go.depth == 0 && go.nodes == 0 && go.mate == 0) {
    go.infinite = true;
  }
  return cmd;
}

}  // namespace quorvane::uci
