#include "search/select.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "board/attacks.h"
#include "board/board.h"
#include "board/gamemove.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/repetition.h"
#include "board/state.h"
#include "eval/score.h"
#include "eval/weights.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/engine.h"
#include "search/report.h"
#include "search/search.h"
#include "search/tt.h"

namespace quorvane {

namespace {

// Sorts Tree[from..to-1] by key, highest first; of equal keys the earlier stays ahead.
void SortMoves(Search& s, int from, int to) {
  for (int i = from; i < to; ++i) {
    int best = i;
    for (int k = i + 1; k < to; ++k) {
      if (s.Tree[k].moveScore > s.Tree[best].moveScore) best = k;
    }
    if (best != i) std::swap(s.Tree[i], s.Tree[best]);
  }
}

int RootMoveCount(const Search& s) { return s.TrPnt[2] - s.TrPnt[1]; }

// With a single root move there is no second score: it counts as lost, so the first
// completed iteration ends the search.
int16_t SecondRootScore(const Search& s) {
  return RootMoveCount(s) > 1 ? s.Tree[s.TrPnt[1] + 1].moveScore : kNoSecondMove;
}

// Taking the king is never a move. A position where it is possible only comes from an edit
// or a loaded game with the wrong side to move, and the search then scores no root move.
bool TakesKing(const Search& s, const MoveNode& node) {
  return s.pos.board[node.toSq] == PieceKing;
}

// Index of the first root move, in list order, that does not leave the king attacked and
// does not take the king; -1 when there is none.
int FirstLegalRootMove(Search& s, int16_t side) {
  for (int i = s.TrPnt[1]; i < s.TrPnt[2]; ++i) {
    if (IsLegal(s.pos, s.game(), side, s.Tree[i])) return i;
  }
  return -1;
}

// Drops the root moves the front end did not list.
void KeepListedRootMoves(Search& s, const TurnOptions& options) {
  if (options.rootMoveCount <= 0) return;
  const uint16_t* const listed = options.rootMoves;
  const uint16_t* const end = listed + options.rootMoveCount;
  int kept = s.TrPnt[1];
  for (int i = s.TrPnt[1]; i < s.TrPnt[2]; ++i) {
    if (std::find(listed, end, PackMove(s.Tree[i].fromSq, s.Tree[i].toSq)) != end) {
      s.Tree[kept++] = s.Tree[i];
    }
  }
  s.TrPnt[2] = static_cast<int16_t>(kept);
}

void StartFreshSearch(Search& s, int16_t side, int16_t mode, const TurnOptions& options) {
  AgeHashTable(s.table(), s.pos.hashflag);
  Reporter(s).SearchStarted(side);
  s.history.fill(0);
  s.pos.TOsquare = -1;
  s.PV = 0;
  if (mode != kPonder) s.hint = 0;
  s.killr0.fill(0);
  s.killr1.fill(0);
  s.killr2.fill(0);
  s.killr3.fill(0);
  s.PrVar.fill(0);
  s.turn.alpha = -kMateRange;
  s.turn.beta = kMateRange;
  s.turn.rpt = 0;
  s.TrPnt[1] = 0;
  MoveList(s.pos, s.tree(), s.memory(), side, 1);
  KeepListedRootMoves(s, options);
  SortMoves(s, s.TrPnt[1], s.TrPnt[2]);
  // Nothing to search: a head that reads as "no legal move".
  if (RootMoveCount(s) == 0) s.Tree[0] = MoveNode{0, 0, kMated, 0, 0};
  // Consulted even without a root move, so a book with nothing to offer is dropped.
  if (s.Book != nullptr) PickBookMove(s);
  s.NodeCnt = s.ETnodes = s.EvalNodes = s.HashCnt = 0;
  s.Zscore = 0;
  s.zwndw = 20;
}

void CopyLineToKillers(Search& s) {
  for (int i = 1; i <= s.Sdepth && i < kMaxPly; ++i) s.killr0[i] = s.PrVar[i];
}

#ifdef QUORVANE_FUZZING
// Fuzzing builds only: searches stay shallow, so one input runs in milliseconds.
constexpr int16_t kFuzzingDepthCap = 2;
#endif

bool DeeperAllowed(const Search& s) {
#ifdef QUORVANE_FUZZING
  if (s.Sdepth >= kFuzzingDepthCap) return false;
#endif
  return s.Sdepth < s.MaxSearchDepth;
}

void Deepen(Search& s, int16_t side, const TurnOptions& options) {
  // A single move the front end listed is searched on; a single legal move is played.
  const bool aloneByChoice = options.rootMoveCount > 0 && RootMoveCount(s) == 1;
  while (!s.timeout && DeeperAllowed(s) && RootMoveCount(s) > 0) {
    ++s.Sdepth;
    s.SelDepth = 0;
    s.turn.score =
        search(s, side, 1, s.Sdepth, s.turn.alpha, s.turn.beta, s.PrVar.data(), &s.turn.rpt);
    CopyLineToKillers(s);
    if (s.turn.score < s.turn.alpha && !s.timeout) {
      s.ExtraTime = 10 * s.ResponseTime;
      AgeHashTable(s.table(), s.pos.hashflag);
      s.turn.score =
          search(s, side, 1, s.Sdepth, -kMateRange, s.turn.beta, s.PrVar.data(), &s.turn.rpt);
    }
    if (s.turn.score > s.turn.beta && !s.timeout && !(s.Tree[s.TrPnt[1]].moveFlags & MoveExact)) {
      s.ExtraTime = 0;
      AgeHashTable(s.table(), s.pos.hashflag);
      search(s, side, 1, s.Sdepth, s.turn.alpha, kMateRange, s.PrVar.data(), &s.turn.rpt);
    }
    s.turn.score = s.Tree[s.TrPnt[1]].moveScore;
    if (!s.timeout) SortMoves(s, s.TrPnt[1] + 1, s.TrPnt[2]);
    Reporter(s).Iteration(s.turn.score, s.PrVar.data(), '.');
    CopyLineToKillers(s);

    const int v = s.turn.score;
    const int z = s.zwndw;
    const int16_t second = SecondRootScore(s);
    if (v > s.Zscore - z && v > second + 250) {
      s.ExtraTime = 0;
    } else if (v > s.Zscore - 3 * z) {
      s.ExtraTime = s.ResponseTime;
    } else {
      s.ExtraTime = 3 * s.ResponseTime;
    }
    if (s.Tree[s.TrPnt[1]].moveFlags & MoveExact) s.timeout = 1;
    if (second < -kMateRange && !aloneByChoice) s.timeout = 1;
    if (options.mateMoves > 0 && MateInMoves(s.turn.score) > 0 &&
        MateInMoves(s.turn.score) <= options.mateMoves) {
      s.timeout = 1;
    }
    if (4 * StopRuleElapsed(s.clocks()) > 2LL * s.ResponseTime + s.ExtraTime) s.timeout = 1;
    if (!s.timeout) {
      s.Tscore[0] = s.turn.score;
      s.Zscore = static_cast<int16_t>(s.Zscore == 0 ? v : (s.Zscore + v) / 2);
    }
    s.zwndw = static_cast<int16_t>(20 + std::abs(s.Zscore / 12));
    s.turn.beta = static_cast<int16_t>(v + s.Bwindow);
    s.turn.alpha = static_cast<int16_t>((v < s.Zscore ? v : s.Zscore) - s.Awindow - s.zwndw);
  }
}

enum class Verdict { Played, Repetition, Stalemate, NoMove };

// Decides what the search result allows: a move, a draw by repetition or stalemate, or
// none at all. May bring a legal move to the head when the search scored nothing.
Verdict Decide(Search& s, int16_t side) {
  if (s.turn.rpt > 1 && s.RootRepeatsByRule) return Verdict::Repetition;
  MoveNode& head = s.Tree[s.TrPnt[1]];
  if (s.turn.score < kUnsearched || TakesKing(s, head)) {
    const int k = FirstLegalRootMove(s, side);
    if (k >= 0) {
      MoveNode chosen = s.Tree[k];
      for (int i = k; i > s.TrPnt[1]; --i) s.Tree[i] = s.Tree[i - 1];
      chosen.moveScore = 0;
      chosen.moveFlags &= static_cast<uint16_t>(~(MoveDraw | MoveExact));
      head = chosen;
      s.turn.score = 0;
    } else if (s.turn.score > kMated) {
      s.turn.score = kMated;  // taking the king was all the head offered
    }
  } else if (s.turn.score > kMated && LeavesKingAttacked(s.pos, s.game(), side, head)) {
    // A move into check can pass for a draw: the search finds that the position it leads to
    // has occurred before sooner than it finds the king en prise. The best legal move plays.
    const int k = FirstLegalRootMove(s, side);
    if (k >= 0) {
      MoveNode chosen = s.Tree[k];
      for (int i = k; i > s.TrPnt[1]; --i) s.Tree[i] = s.Tree[i - 1];
      if (chosen.moveScore < kUnsearched) chosen.moveScore = 0;  // never searched
      head = chosen;
      s.turn.score = chosen.moveScore;
      s.hint = 0;  // the line searched was that of the move into check
    } else {
      s.turn.score = kMated;
    }
  }
  if (s.turn.score > kMated) return Verdict::Played;
  if (RootMoveCount(s) == 0 || FirstLegalRootMove(s, side) < 0) {
    if (!InCheck(s.pos, side)) return Verdict::Stalemate;
  }
  return Verdict::NoMove;
}

// A capture, pawn move (promotions included) or castling: the fifty-move count starts again.
bool Irreversible(const Search& s, const MoveNode& played) {
  return (played.moveFlags & (MoveCastle | MoveCapture | MovePromote)) != 0 ||
         s.pos.board[played.toSq] == PiecePawn;
}

// After the engine's move: is the game now drawn by the rules? A search score of a draw is
// not enough (its repetition count also matches positions with the other side to move).
DrawKind DrawByRule(Search& s, const MoveNode& played, int16_t side) {
  const int16_t opp = otherside[side];
  if (PositionOccurrences(s.pos, s.game(), opp) >= 3) return DrawKind::Repetition;
  if (!Irreversible(s, played) && FiftyMovesPassed(s.game())) return DrawKind::FiftyMoves;
  if (!InCheck(s.pos, opp) && !HasLegalMove(s.pos, s.tree(), s.game(), s.memory(), opp, 2))
    return DrawKind::Stalemate;
  return DrawKind::None;
}

// The game record of the move made, and the fifty-move base.
void RecordMove(Search& s, const MoveNode& head, Score score) {
  if (Irreversible(s, head)) s.Game50 = s.GameCnt;
  GameRecord& rec = s.GameList[s.GameCnt];
  rec.gameScore = score;
  rec.searchDepth = static_cast<uint16_t>(s.Sdepth);
  rec.elapsed = static_cast<uint16_t>(s.et);
  rec.nodeCount = s.NodeCnt;
}

// What the turn came to, as the front end announces it.
MoveDecision Conclude(Search& s, Verdict verdict, const MoveNode& head, Score score,
                      DrawKind draw) {
  MoveDecision d;
  d.score = score;
  d.stats = {s.NodeCnt, s.EvalNodes, s.HashCnt, s.evrate, s.cputimer};
  switch (verdict) {
    case Verdict::Played:
      d.played = true;
      d.move = PackMove(head.fromSq, head.toSq);
      d.flags = head.moveFlags;
      d.draw = draw;
      if (score < kResignBelow) {
        d.outcome = MoveOutcome::Resigned;
      } else if ((head.moveFlags & MoveDraw) && draw != DrawKind::None) {
        d.outcome = MoveOutcome::Drawn;
      } else {
        d.outcome = MoveOutcome::Moved;
      }
      break;
    case Verdict::Repetition:
      d.outcome = MoveOutcome::Drawn;
      d.draw = DrawKind::Repetition;
      break;
    case Verdict::Stalemate:
      d.outcome = MoveOutcome::Drawn;
      d.draw = DrawKind::Stalemate;
      break;
    case Verdict::NoMove: d.outcome = MoveOutcome::Mated; break;
  }
  return d;
}

// When every legal move failed low below the first window (all lose to a quick mate), the head
// can stay an illegal move scored as "no move"; a front end that must always move gets the
// best-scored legal move instead.
Verdict PlayAnyLegalMove(Search& s, int16_t side) {
  const int k = FirstLegalRootMove(s, side);
  if (k < 0) return Verdict::NoMove;
  MoveNode chosen = s.Tree[k];
  for (int i = k; i > s.TrPnt[1]; --i) s.Tree[i] = s.Tree[i - 1];
  if (chosen.moveScore < kUnsearched) chosen.moveScore = 0;  // never searched
  s.Tree[s.TrPnt[1]] = chosen;
  s.turn.score = chosen.moveScore;
  return Verdict::Played;
}

// The time target of the turn, in milliseconds under an interface's clock.
void SetTarget(Search& s, int16_t side, int16_t mode, const TurnOptions& options) {
  s.MsTiming = options.msTiming && mode == kPlayMove;
  if (s.MsTiming && options.budgetMs > 0) {
    s.ResponseTime = static_cast<int32_t>(std::min<int64_t>(options.budgetMs, 100000000));
    s.HardLimitMs = options.hardMs;
    s.ExtraTime = 0;
  } else if (s.MsTiming) {
    ApplyReportedClocks(s.clocks(), side);
    ComputeMsTarget(s.clocks(), s.control(), side);
  } else {
    const bool continued = s.Sdepth > 0;
    ComputeResponseTime(s.clocks(), s.control(), side, mode, continued,
                        s.Tree[s.TrPnt[1]].moveScore > s.Zscore - s.zwndw);
  }
}

// The engine's clock after its move: the increment (not for a resignation), the time spent,
// and a new period when this one's moves are done.
void ChargeClock(Search& s, int16_t side, const MoveDecision& decision) {
  if (decision.played && decision.outcome != MoveOutcome::Resigned) {
    s.TimeControl.clockSeconds[s.computer] += s.increment;
    s.TimeControl.clockMs[s.computer] += 1000LL * s.increment;
  }
  if (!s.TCflag) return;
  if (s.MsTiming) {
    ChargeMs(s.clocks(), side, s.etMs + 1000LL * s.OperatorTime);
  } else {
    SetClockSeconds(s.clocks(), side, s.TimeControl.clockSeconds[side] - (s.et + s.OperatorTime));
  }
  if (--s.TimeControl.movesLeft[side] == 0) SetTimeControl(s);
}

}  // namespace

int MateInMoves(Score score) {
  constexpr int kMatePlies = 2 * kMaxPly;
  if (score >= kNoReply - kMatePlies) return std::max((kNoReply - score + 1) / 2, 1);
  if (score <= -(kNoReply - kMatePlies)) return -std::max((kNoReply + score + 1) / 2, 1);
  return 0;
}

MoveDecision SelectMove(Search& s, int16_t side, int16_t mode, const TurnOptions& options) {
  s.timeout = 0;
  s.turn.xside = otherside[side];
  if (mode != kPonder) s.player = side;
  SetTarget(s, side, mode, options);

  ExaminePosition(s.eval, s.pos);
  s.turn.score = ScorePosition(s.eval, s.pos, side, s.dither);
  s.eval.Pscore[0] = static_cast<int16_t>(-s.turn.score);
  if (s.Sdepth == 0) StartFreshSearch(s, side, mode, options);
  s.RootRepeatsByRule = !options.alwaysMove && PositionOccurrences(s.pos, s.game(), side) >= 3;
  s.StopOnInput = options.listen;
  Deepen(s, side, options);
  s.StopOnInput = false;

  MoveNode& head = s.Tree[s.TrPnt[1]];
  s.turn.score = head.moveScore;
  if (s.turn.rpt > 1 || s.turn.score < kUnsearched) head.moveFlags |= MoveDraw;
  if (mode == kPonder) return MoveDecision{};
  if (!options.play) {
    // The position belongs to the interface: report only, play nothing.
    ElapsedTime(s, kTurnBoundary);
    s.Sdepth = 0;
    s.MsTiming = false;
    return MoveDecision{};
  }

  if (s.Book == nullptr) s.hint = s.PrVar[2];
  ElapsedTime(s, kTurnBoundary);
  Verdict verdict = Decide(s, side);
  if (verdict == Verdict::NoMove && options.alwaysMove) verdict = PlayAnyLegalMove(s, side);
  DrawKind draw = DrawKind::None;
  if (verdict == Verdict::Played) {
    MakeMove(s.pos, s.game(), side, head, s.turn.undo);
    if (head.moveFlags & MoveDraw) draw = DrawByRule(s, head, side);
  }
  const MoveDecision decision = Conclude(s, verdict, head, s.turn.score, draw);
  if (decision.played) RecordMove(s, head, s.turn.score);
  ChargeClock(s, side, decision);
  s.MsTiming = false;
  s.player = s.turn.xside;
  s.Sdepth = 0;
  return decision;
}

}  // namespace quorvane
