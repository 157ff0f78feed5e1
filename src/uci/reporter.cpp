#include "uci/reporter.h"

#include <algorithm>

#include "board/attacks.h"
#include "board/board.h"
#include "board/gamemove.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/state.h"
#include "engine/go.h"
#include "engine/platform.h"
#include "engine/position.h"
#include "engine/session.h"
#include "search/clock.h"
#include "search/engine.h"
#include "search/search.h"
#include "search/select.h"
#include "search/tt.h"
#include "strong/perft.h"
#include "strong/wdl.h"
#include "uci/lines.h"
#include "uci/session.h"

namespace quorvane::uci {

namespace {

constexpr int64_t kCurrMoveEveryMs = 1000;

// The principal variation as the GUI reads it: played out on the board, each move checked
// legal (the line stops at the first that is not: past a mate the search's line can hold a
// move of the mated king), promotions with their letter. The position is left as it was.
std::string PvText(Search& s, const PackedMove* line, int16_t side) {
  const Position saved = s.pos;
  const int16_t savedCnt = s.GameCnt;
  const GameRecord savedNext = s.GameList[s.GameCnt + 1];
  const int16_t savedTrPnt = s.TrPnt[kMaxPly - 1], savedBase = s.TrPnt[kMaxPly - 2];
  // The last ply segments of the tree, beyond any the search uses for its line.
  constexpr int16_t kPly = kMaxPly - 2;
  s.TrPnt[kPly] = static_cast<int16_t>(kTreeLimit);
  std::string text;
  for (int i = 1; i < kMaxPly && line[i] != 0 && s.GameCnt + 1 < kGameListSize - 1; ++i) {
    MoveList(s.pos, s.tree(), s.memory(), side, kPly);
    bool played = false;
    for (int k = s.TrPnt[kPly]; k < s.TrPnt[kPly + 1]; ++k) {
      const MoveNode node = s.Tree[k];
      if (PackMove(node.fromSq, node.toSq) != line[i]) continue;
      MoveUndo undo;
      if (!MakeIfLegal(s.pos, s.game(), side, node, undo)) break;
      text += ' ';
      text += CoordinateMoveText(line[i], node.moveFlags);
      played = true;
      break;
    }
    if (!played) break;
    side = otherside[side];
  }
  s.pos = saved;
  s.GameCnt = savedCnt;
  s.GameList[s.GameCnt + 1] = savedNext;
  s.TrPnt[kMaxPly - 1] = savedTrPnt;
  s.TrPnt[kMaxPly - 2] = savedBase;
  return text;
}

}  // namespace

std::string ScoreText(Score score) {
  const int mate = MateInMoves(score);
  return mate != 0 ? "mate " + std::to_string(mate) : "cp " + std::to_string(score);
}

std::string StrongScoreText(Score score) {
  constexpr int kMatePlies = 128;  // beyond the strong search's deepest line
  if (score >= kNoReply - kMatePlies) {
    return "mate " + std::to_string(std::max((kNoReply - score + 1) / 2, 1));
  }
  if (score <= -(kNoReply - kMatePlies)) {
    return "mate -" + std::to_string(std::max((kNoReply + score + 1) / 2, 1));
  }
  return "cp " + std::to_string(score);
}

std::string WdlText(Score score, int material) {
  const std::string mate = StrongScoreText(score);
  if (mate.compare(0, 5, "mate ") == 0) return mate[5] == '-' ? "wdl 0 0 1000" : "wdl 1000 0 0";
  const strong::Wdl w = strong::WdlOfScore(score, material);
  return "wdl " + std::to_string(w.win) + " " + std::to_string(w.draw) + " " +
         std::to_string(w.loss);
}

UciReporter::UciReporter(EngineSession& s, Session& session, const GoLimits& go,
                         const Budget& ponderBudget, int16_t side)
    : s_(s),
      session_(session),
      go_(go),
      ponderBudget_(ponderBudget),
      side_(side),
      rootCount_(s_.GameCnt),
      startMs_(CurrentTimeMs()),
      lastCurrMoveMs_(startMs_),
      pondering_(go.ponder),
      strong_(StrongSearchChosen(s)),
      material_(strong::WdlMaterial(s.pos.board)) {}

void UciReporter::SendLine(const Line& line) const {
  const int64_t ms = std::max<int64_t>(CurrentTimeMs() - startMs_, 0);
  std::string text = "info depth " + std::to_string(line.depth);
  text += " seldepth " + std::to_string(line.selDepth);
  text += " score " + ScoreText(line.score);
  if (line.mark == '+') text += " lowerbound";
  if (line.mark == '-') text += " upperbound";
  text += " nodes " + std::to_string(s_.NodeCnt);
  text +=
      " nps " + std::to_string(static_cast<int64_t>(s_.NodeCnt) * 1000 / std::max<int64_t>(ms, 1));
  text += " hashfull " + std::to_string(HashFullPermille(s_.table()));
  text += " time " + std::to_string(ms);
  text += " pv" + line.pv;
  Send(text);
}

void UciReporter::Iteration(Score score, const PackedMove* line, char mark) {
  // A root whose moves were not scored yet (a search stopped at once) has nothing to say.
  if (score < kUnsearched || score > kKingCapture) return;
  lastDepth_ = s_.Sdepth;
  // A depth cut short: its score and line may be a fragment. The best line found is sent
  // once the search has ended.
  unfinished_ = mark == '.' && s_.timeout;
  if (unfinished_) return;
  Line l;
  l.depth = s_.Sdepth;
  l.selDepth = std::max<int>(s_.SelDepth - 1, s_.Sdepth);
  l.score = score;
  l.mark = mark;
  l.move = line[1];
  l.pv = PvText(s_, line, side_);
  if (l.pv.empty()) return;  // a score goes out only with its line
  l.valid = true;
  // A new best move ('&', '+') or a finished depth leads the root list; a move that failed
  // low ('-') does not.
  if (mark != '-') best_ = l;
  SendLine(l);
}

void UciReporter::FinishReport(PackedMove bestMove, uint16_t flags, Score score) {
  if (!unfinished_ || bestMove == 0) return;
  if (best_.valid && best_.move == bestMove) {
    SendLine(best_);
    return;
  }
  // Nothing finished led with the move chosen: the move alone, with its score.
  Line l;
  l.depth = std::max(lastDepth_ - 1, 0);
  l.selDepth = l.depth;
  l.score = score;
  l.pv = " " + CoordinateMoveText(bestMove, flags);
  SendLine(l);
}

bool UciReporter::StopNow() {
  // The classic search asks every 500 nodes; a look at the input every fourth time costs
  // nothing measurable and still answers within a couple of milliseconds. The strong search
  // asks every 1024 nodes at most, and its main thread may share its core with many helpers:
  // it looks every time.
  if (strong_ || ++calls_ % 4 == 0) ServeInput();
  if (!strong_) ReportCurrentMove();
  if (go_.nodes > 0 && static_cast<int64_t>(s_.NodeCnt) >= go_.nodes) RequestStop(s_);
  return session_.quit;
}

// Once a second in a long search: the root move being searched and its place in the list.
// The root move searched is the record's entry just above the root's.
void UciReporter::ReportCurrentMove() {
  const int64_t now = CurrentTimeMs();
  if (now - lastCurrMoveMs_ < kCurrMoveEveryMs || s_.GameCnt <= rootCount_) return;
  lastCurrMoveMs_ = now;
  const uint16_t move = s_.GameList[rootCount_ + 1].packedMove;
  for (int i = s_.TrPnt[1]; i < s_.TrPnt[2]; ++i) {
    if (PackMove(s_.Tree[i].fromSq, s_.Tree[i].toSq) != move) continue;
    Send("info depth " + std::to_string(s_.Sdepth) + " currmove " +
         CoordinateMoveText(move, s_.Tree[i].moveFlags) + " currmovenumber " +
         std::to_string(i - s_.TrPnt[1] + 1));
    return;
  }
}

void UciReporter::Progress(const SearchProgress& p) {
  const int64_t ms = std::max<int64_t>(CurrentTimeMs() - startMs_, 0);
  // A Chess960 game's line is played out on its own position (the board cannot castle so).
  const std::string pv = s_.setUp.chess960
                             ? strong::LineText(s_.setUp.chess960Position, p.line, kMaxPly - 1)
                             : PvText(s_, p.line, side_);
  if (pv.empty()) return;  // a score goes out only with its line
  std::string text = "info depth " + std::to_string(p.depth);
  text += " seldepth " + std::to_string(std::max(p.seldepth, p.depth));
  if (p.multipv > 0) text += " multipv " + std::to_string(p.multipv);
  text += " score " + StrongScoreText(p.score);
  if (p.mark == '+') text += " lowerbound";
  if (p.mark == '-') text += " upperbound";
  if (session_.options.showWdl) text += " " + WdlText(p.score, material_);
  text += " nodes " + std::to_string(p.nodes);
  text +=
      " nps " + std::to_string(p.nodes * 1000 / static_cast<uint64_t>(std::max<int64_t>(ms, 1)));
  text += " hashfull " + std::to_string(p.hashfull);
  text += " time " + std::to_string(ms);
  Send(text + " pv" + pv);
}

// As the classic search's: once a second in a long search.
void UciReporter::CurrentMove(int depth, uint16_t move, uint16_t flags, int number) {
  const int64_t now = CurrentTimeMs();
  if (now - lastCurrMoveMs_ < kCurrMoveEveryMs) return;
  lastCurrMoveMs_ = now;
  Send("info depth " + std::to_string(depth) + " currmove " + CoordinateMoveText(move, flags) +
       " currmovenumber " + std::to_string(number));
}

// Lines that arrive while the search runs: some are answered at once, the rest wait.
void UciReporter::ServeInput() {
  while (!StopRequested(s_) && !session_.quit &&
         quorvane::InputWaiting()) {  // the platform's, not ours
    std::string line;
    if (!ReadAnyLine(&line)) {
      session_.quit = true;  // the end of input is a quit
      return;
    }
    Serve(line);
  }
}

void UciReporter::Serve(const std::string& line) {
  const std::vector<std::string> w = Words(line);
  const std::string cmd = w.empty() ? "" : w[0];
  if (cmd == "isready") {
    Send("readyok");
  } else if (cmd == "stop") {
    RequestStop(s_);
  } else if (cmd == "quit") {
    session_.quit = true;
  } else if (cmd == "ponderhit") {
    ServePonderHit();
  } else if (!cmd.empty()) {
    session_.pending.push_back(line);
  }
}

// The opponent played the expected move: the search goes on, now on the clock (which starts
// now), while its reports count time from "go ponder".
void UciReporter::ServePonderHit() {
  if (!pondering_) return;
  pondering_ = false;
  quorvane::PonderHit(s_, ponderBudget_.targetMs, ponderBudget_.hardMs);
}

void UciReporter::WaitForRelease() {
  while ((go_.infinite || pondering_) && !StopRequested(s_) && !session_.quit) {
    std::string line;
    if (!ReadAnyLine(&line)) {
      session_.quit = true;
      return;
    }
    Serve(line);
  }
}

}  // namespace quorvane::uci
