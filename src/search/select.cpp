#include "search/select.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

#include "board/attacks.h"
#include "board/board.h"
#include "board/globals.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/repetition.h"
#include "board/state.h"
#include "eval/globals.h"
#include "eval/score.h"
#include "eval/weights.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/report.h"
#include "search/search.h"
#include "search/tt.h"

namespace quorvane {

RootEstimate rootEstimate;

namespace {

// Kept across calls, so a search continued after pondering resumes where it stopped.
struct TurnState {
  int16_t alpha = -kMateRange, beta = kMateRange;  // the aspiration window of the next iteration
  int16_t score = 0;
  int16_t rpt = 0;  // repetition count of the root, from the root search
  int16_t xside = ColorWhite;
  MoveUndo undo;  // what making the chosen move saved
};
TurnState turn;
inline constexpr auto& alpha = turn.alpha;
inline constexpr auto& beta = turn.beta;
inline constexpr auto& score = turn.score;
inline constexpr auto& rpt = turn.rpt;
inline constexpr auto& xside = turn.xside;

// Sorts Tree[from..to-1] by key, highest first; of equal keys the earlier stays ahead.
void SortMoves(int from, int to) {
  for (int i = from; i < to; ++i) {
    int best = i;
    for (int k = i + 1; k < to; ++k) {
      if (Tree[k].moveScore > Tree[best].moveScore) best = k;
    }
    if (best != i) std::swap(Tree[i], Tree[best]);
  }
}

int RootMoveCount() { return TrPnt[2] - TrPnt[1]; }

// With a single root move there is no second score: it counts as lost, so the first
// completed iteration ends the search.
int16_t SecondRootScore() {
  return RootMoveCount() > 1 ? Tree[TrPnt[1] + 1].moveScore : kNoSecondMove;
}

// Taking the king is never a move. A position where it is possible only comes from an edit
// or a loaded game with the wrong side to move, and the search then scores no root move.
bool TakesKing(const MoveNode& node) { return board[node.toSq] == PieceKing; }

// Index of the first root move, in list order, that does not leave the king attacked and
// does not take the king; -1 when there is none.
int FirstLegalRootMove(int16_t side) {
  for (int i = TrPnt[1]; i < TrPnt[2]; ++i) {
    if (!TakesKing(Tree[i]) && !LeavesKingAttacked(position, gameHistory, side, Tree[i])) return i;
  }
  return -1;
}

// Drops the root moves the front end did not list.
void KeepListedRootMoves(const TurnOptions& options) {
  if (options.rootMoveCount <= 0) return;
  const uint16_t* const listed = options.rootMoves;
  const uint16_t* const end = listed + options.rootMoveCount;
  int kept = TrPnt[1];
  for (int i = TrPnt[1]; i < TrPnt[2]; ++i) {
    if (std::find(listed, end, PackMove(Tree[i].fromSq, Tree[i].toSq)) != end) {
      Tree[kept++] = Tree[i];
    }
  }
  TrPnt[2] = static_cast<int16_t>(kept);
}

void StartFreshSearch(int16_t side, int16_t mode, const TurnOptions& options) {
  AgeHashTable();
  Reporter().SearchStarted(side);
  history.fill(0);
  TOsquare = -1;
  PV = 0;
  if (mode != kPonder) hint = 0;
  killr0.fill(0);
  killr1.fill(0);
  killr2.fill(0);
  killr3.fill(0);
  PrVar.fill(0);
  alpha = -kMateRange;
  beta = kMateRange;
  rpt = 0;
  TrPnt[1] = 0;
  MoveList(position, moveTree, searchMemory, side, 1);
  KeepListedRootMoves(options);
  SortMoves(TrPnt[1], TrPnt[2]);
  // Nothing to search: a head that reads as "no legal move".
  if (RootMoveCount() == 0) Tree[0] = MoveNode{0, 0, kMated, 0, 0};
  // Consulted even without a root move, so a book with nothing to offer is dropped.
  if (Book != nullptr) PickBookMove();
  NodeCnt = ETnodes = EvalNodes = HashCnt = 0;
  Zscore = 0;
  zwndw = 20;
}

void CopyLineToKillers() {
  for (int i = 1; i <= Sdepth && i < kMaxPly; ++i) killr0[i] = PrVar[i];
}

#ifdef QUORVANE_FUZZING
// Fuzzing builds only: searches stay shallow, so one input runs in milliseconds.
constexpr int16_t kFuzzingDepthCap = 2;
#endif

bool DeeperAllowed() {
#ifdef QUORVANE_FUZZING
  if (Sdepth >= kFuzzingDepthCap) return false;
#endif
  return Sdepth < MaxSearchDepth;
}

void Deepen(int16_t side, const TurnOptions& options) {
  // A single move the front end listed is searched on; a single legal move is played.
  const bool aloneByChoice = options.rootMoveCount > 0 && RootMoveCount() == 1;
  while (!timeout && DeeperAllowed() && RootMoveCount() > 0) {
    ++Sdepth;
    SelDepth = 0;
    score = search(side, 1, Sdepth, alpha, beta, PrVar.data(), &rpt);
    CopyLineToKillers();
    if (score < alpha && !timeout) {
      ExtraTime = 10 * ResponseTime;
      AgeHashTable();
      score = search(side, 1, Sdepth, -kMateRange, beta, PrVar.data(), &rpt);
    }
    if (score > beta && !timeout && !(Tree[TrPnt[1]].moveFlags & MoveExact)) {
      ExtraTime = 0;
      AgeHashTable();
      search(side, 1, Sdepth, alpha, kMateRange, PrVar.data(), &rpt);
    }
    score = Tree[TrPnt[1]].moveScore;
    if (!timeout) SortMoves(TrPnt[1] + 1, TrPnt[2]);
    Reporter().Iteration(score, PrVar.data(), '.');
    CopyLineToKillers();

    const int s = score;
    const int z = zwndw;
    const int16_t second = SecondRootScore();
    if (s > Zscore - z && s > second + 250) {
      ExtraTime = 0;
    } else if (s > Zscore - 3 * z) {
      ExtraTime = ResponseTime;
    } else {
      ExtraTime = 3 * ResponseTime;
    }
    if (Tree[TrPnt[1]].moveFlags & MoveExact) timeout = 1;
    if (second < -kMateRange && !aloneByChoice) timeout = 1;
    if (options.mateMoves > 0 && MateInMoves(score) > 0 &&
        MateInMoves(score) <= options.mateMoves) {
      timeout = 1;
    }
    if (4 * StopRuleElapsed() > 2LL * ResponseTime + ExtraTime) timeout = 1;
    if (!timeout) {
      Tscore[0] = score;
      Zscore = static_cast<int16_t>(Zscore == 0 ? s : (Zscore + s) / 2);
    }
    zwndw = static_cast<int16_t>(20 + std::abs(Zscore / 12));
    beta = static_cast<int16_t>(s + Bwindow);
    alpha = static_cast<int16_t>((s < Zscore ? s : Zscore) - Awindow - zwndw);
  }
}

enum class Verdict { Played, Repetition, Stalemate, NoMove };

// Decides what the search result allows: a move, a draw by repetition or stalemate, or
// none at all. May bring a legal move to the head when the search scored nothing.
Verdict Decide(int16_t side) {
  if (rpt > 1 && RootRepeatsByRule) return Verdict::Repetition;
  MoveNode& head = Tree[TrPnt[1]];
  if (score < kUnsearched || TakesKing(head)) {
    const int k = FirstLegalRootMove(side);
    if (k >= 0) {
      MoveNode chosen = Tree[k];
      for (int i = k; i > TrPnt[1]; --i) Tree[i] = Tree[i - 1];
      chosen.moveScore = 0;
      chosen.moveFlags &= static_cast<uint16_t>(~(MoveDraw | MoveExact));
      head = chosen;
      score = 0;
    } else if (score > kMated) {
      score = kMated;  // taking the king was all the head offered
    }
  } else if (score > kMated && LeavesKingAttacked(position, gameHistory, side, head)) {
    // A move into check can pass for a draw: the search finds that the position it leads to
    // has occurred before sooner than it finds the king en prise. The best legal move plays.
    const int k = FirstLegalRootMove(side);
    if (k >= 0) {
      MoveNode chosen = Tree[k];
      for (int i = k; i > TrPnt[1]; --i) Tree[i] = Tree[i - 1];
      if (chosen.moveScore < kUnsearched) chosen.moveScore = 0;  // never searched
      head = chosen;
      score = chosen.moveScore;
      hint = 0;  // the line searched was that of the move into check
    } else {
      score = kMated;
    }
  }
  if (score > kMated) return Verdict::Played;
  if (RootMoveCount() == 0 || FirstLegalRootMove(side) < 0) {
    if (!SqAtakd(position, PieceList[side][0], otherside[side])) return Verdict::Stalemate;
  }
  return Verdict::NoMove;
}

// A capture, pawn move (promotions included) or castling: the fifty-move count starts again.
bool Irreversible(const MoveNode& played) {
  return (played.moveFlags & (MoveCastle | MoveCapture | MovePromote)) != 0 ||
         board[played.toSq] == PiecePawn;
}

// True when side has a legal move; the position and the last-move state are left as they were.
bool HasLegalMove(int16_t side) {
  MoveList(position, moveTree, searchMemory, side, 2);
  for (int i = TrPnt[2]; i < TrPnt[3]; ++i) {
    if (!TakesKing(Tree[i]) && !LeavesKingAttacked(position, gameHistory, side, Tree[i]))
      return true;
  }
  return false;
}

// After the engine's move: is the game now drawn by the rules? A search score of a draw is
// not enough (its repetition count also matches positions with the other side to move).
DrawKind DrawByRule(const MoveNode& played, int16_t side) {
  const int16_t opp = otherside[side];
  if (PositionOccurrences(position, gameHistory, opp) >= 3) return DrawKind::Repetition;
  if (!Irreversible(played) && FiftyMovesPassed(gameHistory)) return DrawKind::FiftyMoves;
  if (!SqAtakd(position, PieceList[opp][0], side) && !HasLegalMove(opp)) return DrawKind::Stalemate;
  return DrawKind::None;
}

// The game record of the move made, and the fifty-move base.
void RecordMove(const MoveNode& head, int16_t score) {
  if (Irreversible(head)) Game50 = GameCnt;
  GameRecord& rec = GameList[GameCnt];
  rec.gameScore = score;
  rec.searchDepth = static_cast<uint16_t>(Sdepth);
  rec.elapsed = static_cast<uint16_t>(et);
  rec.nodeCount = NodeCnt;
}

// What the turn came to, as the front end announces it.
MoveDecision Conclude(Verdict verdict, const MoveNode& head, int16_t score, DrawKind draw) {
  MoveDecision d;
  d.score = score;
  d.stats = {NodeCnt, EvalNodes, HashCnt, evrate, cputimer};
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
Verdict PlayAnyLegalMove(int16_t side) {
  const int k = FirstLegalRootMove(side);
  if (k < 0) return Verdict::NoMove;
  MoveNode chosen = Tree[k];
  for (int i = k; i > TrPnt[1]; --i) Tree[i] = Tree[i - 1];
  if (chosen.moveScore < kUnsearched) chosen.moveScore = 0;  // never searched
  Tree[TrPnt[1]] = chosen;
  score = chosen.moveScore;
  return Verdict::Played;
}

// The time target of the turn, in milliseconds under an interface's clock.
void SetTarget(int16_t side, int16_t mode, const TurnOptions& options) {
  MsTiming = options.msTiming && mode == kPlayMove;
  if (MsTiming && options.budgetMs > 0) {
    ResponseTime = static_cast<int32_t>(std::min<int64_t>(options.budgetMs, 100000000));
    HardLimitMs = options.hardMs;
    ExtraTime = 0;
  } else if (MsTiming) {
    ApplyReportedClocks(side);
    ComputeMsTarget(side);
  } else {
    const bool continued = Sdepth > 0;
    ComputeResponseTime(side, mode, continued, Tree[TrPnt[1]].moveScore > Zscore - zwndw);
  }
}

// The engine's clock after its move: the increment (not for a resignation), the time spent,
// and a new period when this one's moves are done.
void ChargeClock(int16_t side, const MoveDecision& decision) {
  if (decision.played && decision.outcome != MoveOutcome::Resigned) {
    TimeControl.clockSeconds[computer] += increment;
    TimeControl.clockMs[computer] += 1000LL * increment;
  }
  if (!TCflag) return;
  if (MsTiming) {
    ChargeMs(side, etMs + 1000LL * OperatorTime);
  } else {
    SetClockSeconds(side, TimeControl.clockSeconds[side] - (et + OperatorTime));
  }
  if (--TimeControl.movesLeft[side] == 0) SetTimeControl();
}

}  // namespace

int MateInMoves(int16_t score) {
  constexpr int kMatePlies = 2 * kMaxPly;
  if (score >= kNoReply - kMatePlies) return std::max((kNoReply - score + 1) / 2, 1);
  if (score <= -(kNoReply - kMatePlies)) return -std::max((kNoReply + score + 1) / 2, 1);
  return 0;
}

MoveDecision SelectMove(int16_t side, int16_t mode, const TurnOptions& options) {
  timeout = 0;
  xside = otherside[side];
  if (mode != kPonder) player = side;
  SetTarget(side, mode, options);

  ExaminePosition(evalContext, position);
  score = ScorePosition(evalContext, position, side, dither);
  Pscore[0] = static_cast<int16_t>(-score);
  if (Sdepth == 0) StartFreshSearch(side, mode, options);
  RootRepeatsByRule = !options.alwaysMove && PositionOccurrences(position, gameHistory, side) >= 3;
  StopOnInput = options.listen;
  Deepen(side, options);
  StopOnInput = false;

  MoveNode& head = Tree[TrPnt[1]];
  score = head.moveScore;
  if (rpt > 1 || score < kUnsearched) head.moveFlags |= MoveDraw;
  if (mode == kPonder) return MoveDecision{};
  if (!options.play) {
    // The position belongs to the interface: report only, play nothing.
    ElapsedTime(kTurnBoundary);
    Sdepth = 0;
    MsTiming = false;
    return MoveDecision{};
  }

  if (Book == nullptr) hint = PrVar[2];
  ElapsedTime(kTurnBoundary);
  Verdict verdict = Decide(side);
  if (verdict == Verdict::NoMove && options.alwaysMove) verdict = PlayAnyLegalMove(side);
  DrawKind draw = DrawKind::None;
  if (verdict == Verdict::Played) {
    MakeMove(position, gameHistory, side, head, turn.undo);
    if (head.moveFlags & MoveDraw) draw = DrawByRule(head, side);
  }
  const MoveDecision decision = Conclude(verdict, head, score, draw);
  if (decision.played) RecordMove(head, score);
  ChargeClock(side, decision);
  MsTiming = false;
  player = xside;
  Sdepth = 0;
  return decision;
}

}  // namespace quorvane
