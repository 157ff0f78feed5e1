/*
 * Runs a whole turn for a front end: a book move if there is one, then a draw by repetition, then
 * a search whose result becomes a MoveDecision. TakeTurn drives it and ends a played turn through
 * Play or NoMove, which both close with Finish to charge the clock and pass the move. The move
 * generators also give moves that leave the king in check, so legality is tested by making the
 * move and taking it back.
 */
#include "strong/engine.h"

#include <algorithm>

#include "search/report.h"
#include "strong/movegen.h"
#include "strong/strength.h"

namespace quorvane::strong {

StrongEngine::StrongEngine(BoardAccess board)
    : board_(board), threads_(table_), search_(board, table_) {
  if (!table_.Resize(kDefaultTableMb)) table_.Resize(1);
  search_.AttachThreads(&threads_, &threads_.Control());
}

bool StrongEngine::SetTableSize(int64_t megabytes) {
  return table_.Resize(megabytes > 0 ? megabytes : kDefaultTableMb);
}

void StrongEngine::Clear() {
  table_.Clear();
  search_.ClearHistory();
  threads_.ClearHistory();
}

bool StrongEngine::SetThreads(int threads) {
  if (threads < 1 || threads > kMaxThreads) return false;
  // The count includes the main thread: 4 threads are 3 helpers, and 1 is none.
  return threads_.Resize(threads - 1);
}

// A packed move carries no flags, so the generated move with the same packing is looked up and
// returned whole. The first match decides; out is left untouched when the answer is false.
bool StrongEngine::FindLegal(int16_t side, uint16_t packed, Move* out) {
  MoveList list;
  GenerateNoisy(board_.pos(), side, list);
  GenerateQuiets(board_, side, list);
  for (int i = 0; i < list.count; ++i) {
    const Move& m = list.items[i].move;
    if (m.Packed() != packed) continue;
    StrongUndo undo;
    board_.Make(side, m.Node(), undo);
    const bool legal = !board_.InCheck(side);
    board_.Unmake(side, m.Node(), undo);
    if (!legal) return false;
    *out = m;
    return true;
  }
  return false;
}

bool StrongEngine::SideCanMove(int16_t side) {
  MoveList list;
  GenerateNoisy(board_.pos(), side, list);
  GenerateQuiets(board_, side, list);
  for (int i = 0; i < list.count; ++i) {
    const MoveNode node = list.items[i].move.Node();
    StrongUndo undo;
    board_.Make(side, node, undo);
    const bool legal = !board_.InCheck(side);
    board_.Unmake(side, node, undo);
    if (legal) return true;
  }
  return false;
}

// After side's move: is the game now drawn by the rules?
DrawKind StrongEngine::DrawAfter(int16_t side) {
  // Expects side's move on the board and recorded, with opp to move. The stalemate test comes
  // last, as it may try each of opp's moves. Checkmate gives None, because opp is then in check.
  const int16_t opp = otherside[side];
  if (board_.Occurrences(opp) >= 3) return DrawKind::Repetition;
  if (board_.FiftyMovesPassed()) return DrawKind::FiftyMoves;
  if (!board_.InCheck(opp) && !SideCanMove(opp)) return DrawKind::Stalemate;
  return DrawKind::None;
}

MoveStatistics StrongEngine::Statistics() const {
  const SearchStats& s = search_.Totals();
  // At least 1, since it divides below: 3000000 nodes in 1500 ms make a rate of 2000000 a second.
  const int64_t ms = std::max<int64_t>(turnMs_, 1);
  MoveStatistics m;
  m.nodes = static_cast<uint32_t>(std::min<uint64_t>(s.nodes, UINT32_MAX));
  m.evalNodes = static_cast<uint32_t>(std::min<uint64_t>(s.evaluations, UINT32_MAX));
  m.hashHits = static_cast<uint32_t>(std::min<uint64_t>(s.tableHits, UINT32_MAX));
  m.rate = static_cast<int32_t>(std::min<uint64_t>(s.nodes * 1000 / ms, INT32_MAX));
  m.cpu = static_cast<int32_t>(std::min<int64_t>(turnMs_ / 10, INT32_MAX));
  return m;
}

void StrongEngine::Finish(int16_t side, MoveDecision& decision) {
  board_.ChargeClock(side, decision);
  board_.FinishTurn();
  board_.SetPlayer(otherside[side]);
}

MoveDecision StrongEngine::Play(int16_t side, const Move& move, int score, int depth, bool book) {
  MoveDecision d;
  d.score = static_cast<int16_t>(score);
  if (!book) d.stats = Statistics();  // a book move searched nothing
  StrongUndo undo;
  board_.Make(side, move.Node(), undo);
  // Comes before DrawAfter because an irreversible move restarts the fifty-move count that
  // DrawAfter reads. The move is not taken back: it is now part of the game.
  board_.RecordMove(move.Node(), d.score, static_cast<int16_t>(depth), d.stats.nodes);
  d.played = true;
  d.move = move.Packed();
  d.flags = move.flags;
  d.draw = DrawAfter(side);
  if (d.score < kResignBelow) {
    d.outcome = MoveOutcome::Resigned;
  } else if (d.draw != DrawKind::None) {
    d.outcome = MoveOutcome::Drawn;
  } else {
    d.outcome = MoveOutcome::Moved;
  }
  Finish(side, d);
  return d;
}

MoveDecision StrongEngine::NoMove(int16_t side, MoveOutcome outcome, DrawKind draw, int score) {
  MoveDecision d;
  d.outcome = outcome;
  d.draw = draw;
  d.score = static_cast<int16_t>(score);
  d.stats = Statistics();
  Finish(side, d);
  return d;
}

MoveDecision StrongEngine::TakeTurn(int16_t side, int16_t mode, const TurnOptions& options) {
  board_.ClearInterrupt();
  if (mode != kPonder) board_.SetPlayer(side);
  const TurnBudget budget = board_.StartTurn(side, mode, options);
  board_.Reporter().SearchStarted(side);
  const bool playing = mode != kPonder && options.play;
  last_ = SearchResult{};
  turnMs_ = 0;
  if (playing && board_.HasBook()) {
    Move m;
    const uint16_t packed = board_.BookMove(side);
    if (packed != 0 && FindLegal(side, packed, &m)) {
      // The elapsed time must be fixed before Play, which records it and charges it to the clock.
      board_.EndTurnTiming();
      return Play(side, m, 0, 0, true);
    }
  }
  // A root that stands for the third time: the game is drawn, unless a move is wanted anyway.
  if (playing && !options.alwaysMove && board_.Occurrences(side) >= 3) {
    board_.EndTurnTiming();
    return NoMove(side, MoveOutcome::Drawn, DrawKind::Repetition, 0);
  }

  SearchLimits limits;
  // The classic limit of 29 plies stands for "no limit"; below it, a depth asked for.
  const int asked = board_.MaxDepth();
  // A setting of 12 searches 12 plies, 0 is raised to 1, and 29 or more becomes kMaxDepth.
  limits.maxDepth = asked >= 29 ? kMaxDepth : std::max(asked, 1);
  limits.budget = budget;
  limits.listen = options.listen;
  limits.rootMoves = options.rootMoves;
  limits.rootMoveCount = options.rootMoveCount;
  limits.mateMoves = options.mateMoves;
  limits.multiPv = options.multiPv;
  limits.maxNodes = options.maxNodes;
  const StrengthLimit weaker = LimitForElo(options.limitElo);
  if (options.limitElo > 0) {
    // A few lines to choose among, and the nodes a player of that strength might see.
    limits.shownLines = options.multiPv;
    // If the caller wants 1 line and the weaker player needs 4, 4 are searched while shownLines
    // stays 1. Of two node limits the smaller holds; a maxNodes of 0 sets none.
    limits.multiPv = std::max(options.multiPv, weaker.lines);
    limits.maxNodes =
        options.maxNodes > 0 ? std::min(options.maxNodes, weaker.nodes) : weaker.nodes;
  }
  last_ = search_.Run(side, limits);
  turnMs_ = search_.ElapsedMs();
  // Pondering returns here without ending the turn's timing, charging a clock or changing the
  // player.
  if (mode == kPonder) return MoveDecision{};
  if (!options.play) {
    board_.EndTurnTiming();
    board_.FinishTurn();
    return MoveDecision{};
  }
  // line[1] is the move to play and line[2] the expected reply; an empty line gives no hint.
  board_.SetHint(last_.line[1] != 0 ? last_.line[2] : 0);
  board_.EndTurnTiming();
  if (!last_.hasMove) {
    if (board_.InCheck(side)) return NoMove(side, MoveOutcome::Mated, DrawKind::None, kMated);
    return NoMove(side, MoveOutcome::Drawn, DrawKind::Stalemate, 0);
  }
  if (options.limitElo > 0) {
    const int k = ChooseLine(last_.lineScores.data(), last_.lineCount, weaker, rng_);
    if (k > 0) {
      board_.SetHint(0);  // the reply expected was to another move
      return Play(side, last_.lineMoves[k], last_.lineScores[k], last_.depth, false);
    }
  }
  return Play(side, last_.best, last_.score, last_.depth, false);
}

}  // namespace quorvane::strong
