/*
 * Turns the words of a "position" command into a request, has the engine session set it up, and
 * tells the GUI about any note or refusal. Parsing judges neither the FEN nor the moves;
 * SetUpPosition's result decides what is reported.
 */
#include "uci/setup.h"

#include "engine/position.h"
#include "engine/session.h"
#include "uci/lines.h"

namespace quorvane::uci {

namespace {

// The words of "position": startpos, or fen and its fields up to "moves", then the moves.
PositionRequest ReadPosition(const std::vector<std::string>& w) {
  PositionRequest r;
  size_t i = 1;
  if (i < w.size() && w[i] == "startpos") {
    r.base = PositionRequest::Start;
    ++i;
  } else if (i < w.size() && w[i] == "fen") {
    r.base = PositionRequest::Fen;
    for (++i; i < w.size() && w[i] != "moves"; ++i) r.fen += w[i] + " ";
  } else {
    return r;
  }
  // Only startpos can get here with a stray word, since the FEN loop runs up to "moves" or the
  // end.
  if (i < w.size() && w[i] != "moves") {
    r.unexpected = w[i];
    return r;
  }
  for (++i; i < w.size(); ++i) r.moves.push_back(w[i]);
  return r;
}

}  // namespace

void SetPositionCommand(EngineSession& s, const std::vector<std::string>& words) {
  const PositionResult result = SetUpPosition(s, ReadPosition(words));
  if (!result.note.empty()) Tell(result.note);
  if (!result.ok) Tell(result.fault + "; no position until the next valid one");
}

}  // namespace quorvane::uci
