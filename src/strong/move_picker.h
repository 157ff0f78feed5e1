// The strong search's moves at a node, in stages, each generated only when the one before it
// has not cut the node off: the table move (checked, not generated), captures that win or
// hold by static exchange, the killers and the counter-move, the quiet moves by history, and
// the losing captures last. In check every evasion comes at once, ordered alike. The
// quiescence search takes the captures and promotions only.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "strong/history.h"
#include "strong/move.h"
#include "strong/position.h"

namespace quorvane::strong {

// The move a packed from-to pair stands for here, with its flags, if side (to move) may play
// it by the rules of movement (its king's safety aside); false otherwise. Promotions make
// queens.
bool MoveFromPacked(const StrongPosition& p, int16_t side, uint16_t packed, Move* out);

// The history that orders the quiet moves: butterfly, and the continuation rows of the two
// moves before (null where there was none).
struct QuietOrder {
  const MoveHistory* history = nullptr;
  const ContinuationRow* before1 = nullptr;
  const ContinuationRow* before2 = nullptr;
  int Score(const StrongPosition& p, int16_t side, const Move& m) const;
};

enum class PickStage : uint8_t {
  kTable,
  kCaptures,
  kKiller1,
  kKiller2,
  kCounter,
  kQuiets,
  kBadCaptures,
  kEvasions,
  kDone
};

class MovePicker {
 public:
  // A node of the main search.
  MovePicker(const StrongPosition& p, int16_t side, bool inCheck, uint16_t tableMove,
             const Move killers[2], const Move& counter, const QuietOrder& order);
  // A node of the quiescence search: captures and promotions, or every evasion in check.
  MovePicker(const StrongPosition& p, int16_t side, bool inCheck, uint16_t tableMove,
             const QuietOrder& order);

  // The next move, or false when there is none left.
  bool Next(Move* out);
  // The rest of the quiet moves are not wanted (late move pruning).
  void SkipQuiets() { skipQuiets_ = true; }
  // Of the rest of the quiet moves only those that give check are wanted (the others would all
  // be pruned): the rest are left out before they are scored and sorted. The checks must
  // outlive the picker.
  void KeepOnlyQuietChecks(const CheckSquares* checks);

  // What the last move given was: a killer or the counter-move, a losing capture, its history.
  bool LastWasRefutation() const {
    return last_ >= PickStage::kKiller1 && last_ <= PickStage::kCounter;
  }
  bool LastWasBadCapture() const { return lastBad_; }
  int LastHistory() const { return lastHistory_; }

 private:
  bool Fresh(const Move& m) const;  // not given by an earlier stage
  bool TakeRefutation(const Move& m, Move* out);
  void ScoreCaptures();
  void ScoreQuiets(int first);
  void SortQuiets(int first);
  int HighestFromNext() const;          // next_ < list_.count
  void DropQuietsButChecks(int first);  // from first on, keeping their order
  const ScoredMove& NextQuiet();        // the next quiet move by key (next_ < list_.count)
  void ScoreEvasions();
  bool PickBest(Move* out);

  const StrongPosition& p_;
  int16_t side_;
  PickStage stage_;
  bool quiescence_;
  bool inCheck_ = false;
  bool skipQuiets_ = false;
  bool generated_ = false;  // the stage's list is made
  bool quietsGenerated_ = false;
  bool quietsSorted_ = false;
  const CheckSquares* onlyChecks_ = nullptr;
  int quietsPicked_ = 0;
  static constexpr int kQuietsSelected = 3;
  uint16_t tableMove_;
  Move killers_[2];
  Move counter_;
  Move refutations_[3];  // the killers and counter-move given, not to be given again
  int given_ = 0;
  QuietOrder order_;
  // The captures, then the quiet moves after them; the losing captures are put aside at the
  // front, over captures already given.
  MoveList list_;
  int next_ = 0;
  int quietStart_ = 0;
  int badCount_ = 0;
  PickStage last_ = PickStage::kTable;
  bool lastBad_ = false;
  int lastHistory_ = 0;
};

}  // namespace quorvane::strong
