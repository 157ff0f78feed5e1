/*
 * Hands a node's moves to the search one at a time, likely best first, doing each piece of work
 * only when a move from it is asked for. Next runs a state machine over stage_: a stage that still
 * has moves gives one and stays, a stage that runs dry names its successor and the loop goes round
 * again. The stages share one array, list_, with next_ as the cursor, so captures, quiet moves and
 * losing captures must be worked through in that order. Moves given ahead of generation are
 * rebuilt by MoveFromPacked and skipped when the generators produce them again.
 */
#include "strong/move_picker.h"

#include "strong/eval_masks.h"
#include "strong/movegen.h"

namespace quorvane::strong {

namespace {

// The keys of evasions fall in bands: captures around +1000000000 or -1000000000, refutations from
// 898000000 to 900000000, other quiet moves at their plain history, which must stay below
// 898000000 to be told apart.
constexpr int kGoodCaptureKey = 1000000000;
constexpr int kRefutationKey = 898000000;  // the counter-move; killers just above it
constexpr int kCheckBonus = 16000;         // a quiet move that gives check, among the quiets

// Captures by the most valuable victim, then the least valuable attacker.
int CaptureKey(const StrongPosition& p, const Move& m) {
  // One point of victim value weighs 16, more than the 5 between the piece codes of a pawn (1) and
  // a king (6), so the attacker only breaks ties between equal victims.
  const int victim = kSeeValue[CapturedPiece(p, m)] + (m.IsPromotion() ? 900 : 0);
  return 16 * victim - p.board[m.from];
}

}  // namespace

// Derives the flags from what stands on the two squares now, because a stored pair may come from
// another position. On false, out is left untouched.
bool MoveFromPacked(const StrongPosition& p, int16_t side, uint16_t packed, Move* out) {
  if (packed == 0) return false;
  const int from = MoveFrom(packed), to = MoveTo(packed);
  if (from < 0 || from > 63 || to < 0 || to > 63 || from == to) return false;
  if (p.color[from] != side) return false;
  const int piece = p.board[from];
  // Castling's squares are never an ordinary king move's (the two-square step, or in Chess960
  // the king onto its own rook).
  for (int wing = 0; wing < 2 && piece == PieceKing; ++wing) {
    if (!(p.castling & (1 << (2 * side + wing)))) continue;
    const Move castle = p.CastlingMove(wing);
    if (castle.Packed() != packed) continue;
    if (!p.CanCastle(wing)) return false;
    *out = castle;
    return true;
  }
  // Stands after the castling loop because a Chess960 castling move ends on the king's own rook.
  if (p.color[to] == side) return false;
  const bool capture = p.color[to] == otherside[side];
  uint16_t flags = capture ? MoveCapture : 0;
  if (piece == PiecePawn) {
    const int step = side == ColorWhite ? 8 : -8;
    const bool diagonal = (PawnSets[side][from] & Bit(to)) != 0;
    if (capture) {
      if (!diagonal) return false;
    } else if (diagonal && to == p.epsquare && EpSquareLive(p, side)) {
      flags = MoveEnPassant;
    } else if (to == from + 2 * step) {
      // From square 12 White steps 8, so a double step to 28 needs square 20 empty; 28 is known to
      // be empty from the tests above.
      if (RelativeRank(side, from) != 1 || p.color[from + step] != ColorNone) return false;
    } else if (to != from + step) {
      return false;
    }
    if (to < 8 || to >= 56) flags |= MovePromote;
  } else if (piece == PieceKing && (to == from + 2 || to == from - 2)) {
    return false;  // castling that is not allowed here
  } else {
    const SquareSet occ = p.occupied[ColorWhite] | p.occupied[ColorBlack];
    if (!(PieceReach(piece, side, from, occ) & Bit(to))) return false;
  }
  *out = Move{static_cast<uint8_t>(from), static_cast<uint8_t>(to), flags};
  return true;
}

int QuietOrder::Score(const StrongPosition& p, int16_t side, const Move& m) const {
  const int piece = PieceIndex(side, p.board[m.from]);
  int s = history->butterfly[side][m.from][m.to];
  if (before1) s += (*before1)[piece][m.to];
  if (before2) s += (*before2)[piece][m.to];
  return s;
}

// The position is held by reference and read while Next runs, so it must be back at this node by
// then. The killers and the counter-move are copied.
MovePicker::MovePicker(const StrongPosition& p, int16_t side, bool inCheck, uint16_t tableMove,
                       const Move killers[2], const Move& counter, const QuietOrder& order)
    : p_(p),
      side_(side),
      stage_(PickStage::kTable),
      quiescence_(false),
      inCheck_(inCheck),
      tableMove_(tableMove),
      killers_{killers[0], killers[1]},
      counter_(counter),
      order_(order) {}

// The killers and the counter-move stay at from 0, to 0, a pair that no generated move matches.
MovePicker::MovePicker(const StrongPosition& p, int16_t side, bool inCheck, uint16_t tableMove,
                       const QuietOrder& order)
    : p_(p),
      side_(side),
      stage_(PickStage::kTable),
      quiescence_(true),
      inCheck_(inCheck),
      tableMove_(tableMove),
      order_(order) {}

bool MovePicker::Fresh(const Move& m) const {
  if (m.Packed() == tableMove_) return false;
  for (int i = 0; i < given_; ++i) {
    if (refutations_[i] == m) return false;
  }
  return true;
}

// A killer may stem from another node, so it can be impossible here or have become a capture.
// Captures are refused because the capture stages deal with them; equal from and to mark an empty
// slot.
bool MovePicker::TakeRefutation(const Move& wanted, Move* out) {
  Move m;
  if (wanted.from == wanted.to || !MoveFromPacked(p_, side_, wanted.Packed(), &m)) return false;
  if (!m.IsQuiet() || !Fresh(m)) return false;
  refutations_[given_++] = m;
  *out = m;
  return true;
}

void MovePicker::ScoreCaptures() {
  for (int i = 0; i < list_.count; ++i) list_.items[i].key = CaptureKey(p_, list_.items[i].move);
}

void MovePicker::ScoreQuiets(int first) {
  // Safe direct checks come early: the squares each kind gives check from.
  const int king = LowestSquare(p_.kinds[PieceKing] & p_.occupied[otherside[side_]]);
  const SquareSet occ = p_.occupied[ColorWhite] | p_.occupied[ColorBlack];
  const SquareSet bishopLines = BishopReach(king, occ), rookLines = RookReach(king, occ);
  // Indexed by piece code. The pawn entry uses the other side's pawn set from the king's square,
  // which gives the squares from which a pawn of side_ attacks that king. A king gives no direct
  // check, so its entry is empty.
  const SquareSet checks[7] = {0,
                               PawnSets[otherside[side_]][king],
                               KnightSets[king],
                               bishopLines,
                               rookLines,
                               bishopLines | rookLines,
                               0};
  for (int i = first; i < list_.count; ++i) {
    const Move& m = list_.items[i].move;
    const bool check = (checks[p_.board[m.from]] & Bit(m.to)) != 0 && SeeAtLeast(p_, m, 0);
    list_.items[i].key = order_.Score(p_, side_, m) + (check ? kCheckBonus : 0);
  }
}

// Only the first call counts. Before the quiet moves exist it just stores the set, and Next
// filters them once they are generated.
void MovePicker::KeepOnlyQuietChecks(const CheckSquares* checks) {
  if (onlyChecks_ != nullptr) return;
  onlyChecks_ = checks;
  // Outside the quiet stage next_ counts through other moves, so filtering from it there could
  // drop captures.
  if (quietsGenerated_ && stage_ == PickStage::kQuiets) DropQuietsButChecks(next_);
}

// Compacts in place: kept is never ahead of i, so no unread entry is overwritten, and a list
// already sorted stays sorted.
void MovePicker::DropQuietsButChecks(int first) {
  int kept = first;
  for (int i = first; i < list_.count; ++i) {
    if (p_.GivesCheck(list_.items[i].move, *onlyChecks_)) list_.items[kept++] = list_.items[i];
  }
  list_.count = kept;
}

// The first of the highest keys from next_ on, found without branches: which key is higher is
// hard to foretell.
inline int MovePicker::HighestFromNext() const {
  int best = next_;
  int32_t bestKey = list_.items[next_].key;
  for (int k = next_ + 1; k < list_.count; ++k) {
    const int32_t key = list_.items[k].key;
    const bool higher = key > bestKey;
    best = higher ? k : best;
    bestKey = higher ? key : bestKey;
  }
  return best;
}

// The quiet moves come highest key first, equal keys in the order generated. The first few are
// taken by selection (a node is often cut by one of them), the rest sorted once.
const ScoredMove& MovePicker::NextQuiet() {
  if (quietsSorted_) return list_.items[next_++];
  // With kQuietsSelected at 3, the first three calls select and the fourth sorts what is left.
  // Moves that Next then skips as already given count too.
  if (++quietsPicked_ > kQuietsSelected) {
    SortQuiets(next_);
    quietsSorted_ = true;
    return list_.items[next_++];
  }
  const int best = HighestFromNext();
  // The one taken goes to the front, the ones it passes keep their order behind it.
  const ScoredMove x = list_.items[best];
  // Keys 4a, 4b, 9 become 9, 4a, 4b; a plain swap would give 9, 4b, 4a and break the order of
  // equal keys.
  for (int k = best; k > next_; --k) list_.items[k] = list_.items[k - 1];
  list_.items[next_] = x;
  return list_.items[next_++];
}

void MovePicker::SortQuiets(int first) {
  // Insertion sort, highest first: the list is short and often nearly in order.
  for (int i = first + 1; i < list_.count; ++i) {
    const ScoredMove x = list_.items[i];
    int j = i - 1;
    // The strict comparison keeps equal keys in their order, and j stops at first, so moves
    // already given are not disturbed.
    while (j >= first && list_.items[j].key < x.key) {
      list_.items[j + 1] = list_.items[j];
      --j;
    }
    list_.items[j + 1] = x;
  }
}

void MovePicker::ScoreEvasions() {
  for (int i = 0; i < list_.count; ++i) {
    ScoredMove& sm = list_.items[i];
    const Move& m = sm.move;
    if (!m.IsQuiet()) {
      // In the quiescence search every capture of an evasion comes before the quiet ones.
      sm.key = (quiescence_ || SeeAtLeast(p_, m, 0) ? kGoodCaptureKey : -kGoodCaptureKey) +
               CaptureKey(p_, m);
    } else if (m == killers_[0]) {
      sm.key = kRefutationKey + 2000000;
    } else if (m == killers_[1]) {
      sm.key = kRefutationKey + 1000000;
    } else if (m == counter_) {
      sm.key = kRefutationKey;
    } else {
      sm.key = order_.Score(p_, side_, m);
    }
  }
}

// Brings the highest key of the rest to the front and takes it.
bool MovePicker::PickBest(Move* out) {
  if (next_ >= list_.count) return false;
  const int best = HighestFromNext();
  if (best != next_) std::swap(list_.items[next_], list_.items[best]);
  *out = list_.items[next_++].move;
  return true;
}

bool MovePicker::Next(Move* out) {
  for (;;) {
    switch (stage_) {
      case PickStage::kTable: {
        stage_ = inCheck_ ? PickStage::kEvasions : PickStage::kCaptures;
        Move m;
        if (MoveFromPacked(p_, side_, tableMove_, &m) &&
            (!quiescence_ || inCheck_ || !m.IsQuiet())) {
          last_ = PickStage::kTable;
          lastBad_ = false;
          lastHistory_ = m.IsQuiet() ? order_.Score(p_, side_, m) : 0;
          *out = m;
          return true;
        }
        tableMove_ = 0;  // nothing to skip later
        break;
      }
      case PickStage::kCaptures: {
        if (!generated_) {
          GenerateNoisy(p_, side_, list_);
          ScoreCaptures();
          generated_ = true;
        }
        Move m;
        while (PickBest(&m)) {
          if (m.Packed() == tableMove_) continue;
          // The exchange is counted only when the move's turn comes, so a cut spares the captures
          // behind it.
          if (!quiescence_ && !SeeAtLeast(p_, m, 0)) {
            // Each losing capture has itself been passed by next_, so this overwrites nothing
            // unread. If the first of three captures wins and the second loses, the second is
            // copied from slot 1 to slot 0.
            list_.items[badCount_++] = list_.items[next_ - 1];
            continue;
          }
          last_ = PickStage::kCaptures;
          lastBad_ = false;
          lastHistory_ = 0;
          *out = m;
          return true;
        }
        if (quiescence_) {
          stage_ = PickStage::kDone;
          break;
        }
        stage_ = PickStage::kKiller1;
        break;
      }
      case PickStage::kKiller1:
      case PickStage::kKiller2:
      case PickStage::kCounter: {
        const PickStage here = stage_;
        // Relies on the enum placing the killers, the counter-move and the quiet stage in a row.
        stage_ = static_cast<PickStage>(static_cast<int>(stage_) + 1);
        if (skipQuiets_) break;
        const Move& wanted = here == PickStage::kKiller1   ? killers_[0]
                             : here == PickStage::kKiller2 ? killers_[1]
                                                           : counter_;
        if (TakeRefutation(wanted, out)) {
          last_ = here;
          lastBad_ = false;
          lastHistory_ = order_.Score(p_, side_, *out);
          return true;
        }
        break;
      }
      case PickStage::kQuiets: {
        if (!quietsGenerated_) {
          if (skipQuiets_) {
            stage_ = PickStage::kBadCaptures;
            next_ = 0;
            break;
          }
          // The quiet moves go behind the captures, so the losing ones saved at the front survive.
          quietStart_ = next_ = list_.count;
          GenerateQuiets(p_, list_);
          if (onlyChecks_ != nullptr) DropQuietsButChecks(quietStart_);
          ScoreQuiets(quietStart_);
          quietsGenerated_ = true;
        }
        while (!skipQuiets_ && next_ < list_.count) {
          const ScoredMove& sm = NextQuiet();
          if (!Fresh(sm.move)) continue;
          last_ = PickStage::kQuiets;
          lastBad_ = false;
          // A key from ScoreQuiets, so it includes kCheckBonus where that was added: history 500
          // with a good check reports 16500.
          lastHistory_ = sm.key;
          *out = sm.move;
          return true;
        }
        stage_ = PickStage::kBadCaptures;
        next_ = 0;
        break;
      }
      case PickStage::kBadCaptures: {
        if (next_ < badCount_) {
          last_ = PickStage::kBadCaptures;
          lastBad_ = true;
          lastHistory_ = 0;
          *out = list_.items[next_++].move;
          return true;
        }
        stage_ = PickStage::kDone;
        break;
      }
      case PickStage::kEvasions: {
        // This stage reads neither skipQuiets_ nor onlyChecks_, so those requests change nothing
        // in check.
        if (!generated_) {
          GenerateNoisy(p_, side_, list_);
          GenerateQuiets(p_, list_);
          ScoreEvasions();
          generated_ = true;
        }
        Move m;
        while (PickBest(&m)) {
          if (m.Packed() == tableMove_) continue;
          const int key = list_.items[next_ - 1].key;
          // A killer or the counter-move is known by its band and reported as kKiller1 whichever
          // it was.
          last_ = m.IsQuiet() && key >= kRefutationKey ? PickStage::kKiller1 : PickStage::kEvasions;
          // A quiet move may have negative history, so the sign marks a loss only for the other
          // moves.
          lastBad_ = !m.IsQuiet() && key < 0;
          lastHistory_ =
              m.IsQuiet() ? (key >= kRefutationKey ? order_.Score(p_, side_, m) : key) : 0;
          *out = m;
          return true;
        }
        stage_ = PickStage::kDone;
        break;
      }
      case PickStage::kDone: return false;
    }
  }
}

}  // namespace quorvane::strong
