#include "ui/notation.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/board.h"
#include "board/gamemove.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/state.h"
#include "search/clock.h"
#include "search/engine.h"
#include "ui/console.h"
#include "ui/display.h"
#include "ui/flags.h"

namespace quorvane {

namespace {

// The move that text names: none, one (node), or several (node is the last of them).
struct Match {
  enum Count { None, One, Several };
  Count count = None;
  MoveNode node{};
};

// Finds the move of the side to move that one of whose notations is text, exactly. Ambiguity
// is judged before any legality test.
Match FindTypedMove(Console& s, const char* text) {
  Match match;
  int cnt = 0;
  MoveList(s.pos, s.tree(), s.memory(), s.opponent, 2);
  for (int pnt = s.TrPnt[2]; pnt < s.TrPnt[3]; ++pnt) {
    const MoveNode& node = s.Tree[pnt];
    s.notation() = algbr(s.pos, static_cast<int16_t>(node.fromSq), static_cast<int16_t>(node.toSq),
                         static_cast<int16_t>(node.moveFlags & MoveCastle));
    if (std::strcmp(text, s.mvstr1) == 0 || std::strcmp(text, s.mvstr2) == 0 ||
        std::strcmp(text, s.mvstr3) == 0) {
      ++cnt;
      match.node = node;
    }
  }
  match.count = cnt == 0 ? Match::None : cnt == 1 ? Match::One : Match::Several;
  return match;
}

// The record must keep room for the search line behind the last move of the game. The
// console keeps its short record; under an interface long games play on.
bool RecordFull(Console& s, const char* text) {
  if (!s.xboard_mode && s.GameCnt >= kMaxGameRecords - 1) {
    ShowMessage(s, "Game record full");
    return true;
  }
  if (s.xboard_mode && s.GameCnt >= kMaxGamePlies - 1) {
    std::printf("Error (game record full): %s\n", text);
    return true;
  }
  return false;
}

// Plays the found move for the side to move; false, with the move taken back and refused,
// when it takes the king or leaves the mover's own king attacked.
bool PlayIfLegal(Console& s, const MoveNode& node, MoveUndo& undo) {
  const int16_t from = static_cast<int16_t>(node.fromSq);
  const int16_t to = static_cast<int16_t>(node.toSq);
  // Taking the king is never legal: an edited or loaded position may offer it when the
  // wrong side is to move, and the game would go on without a king. A refused move changes
  // nothing, not even the right to take en passant.
  if (MakeIfLegal(s.pos, s.game(), s.opponent, node, undo)) return true;
  if (s.xboard_mode) {
    s.notation() = algbr(s.pos, from, to, static_cast<int16_t>(node.moveFlags & MoveCastle));
    std::printf("Illegal move %s\n", s.mvstr2);
  } else {
    ShowMessage(s, "Illegal Move!!");
  }
  return false;
}

// A typed move that was played goes into the game: the display, the fifty-move base, the
// record and the mover's clock.
void RecordTypedMove(Console& s, const MoveNode& x) {
  const int16_t to = static_cast<int16_t>(x.toSq);
  if (x.moveFlags & MoveEnPassant) {
    UpdateDisplay(s, 0, 0, 1, 0);
  } else {
    UpdateDisplay(s, static_cast<int16_t>(x.fromSq), to, 0,
                  static_cast<int16_t>(x.moveFlags & MoveCastle));
  }
  // A promotion is a pawn move too.
  if ((x.moveFlags & (MoveCastle | MoveCapture | MovePromote)) || s.pos.board[to] == PiecePawn) {
    s.Game50 = s.GameCnt;
  }
  GameRecord& rec = s.GameList[s.GameCnt];
  rec.gameScore = 0;
  rec.searchDepth = 0;
  rec.nodeCount = 0;
  ElapsedTime(s, kTurnBoundary);
  rec.elapsed = static_cast<uint16_t>(s.et);
  if (s.xboard_mode && s.TCflag != 0) {
    ChargeMs(s.clocks(), s.opponent, s.etMs);  // the interface's clock runs in milliseconds
  } else {
    SetClockSeconds(s.clocks(), s.opponent, s.TimeControl.clockSeconds[s.opponent] - s.et);
  }
  s.TimeControl.movesLeft[s.opponent] -= 1;
}

}  // namespace

int16_t VerifyMove(Console& s, const char* text, int16_t mode, PackedMove* packed) {
  *packed = 0;
  PonderedMove& pondered = s.pondered;
  if (mode == kTakeBackPonderMove) {
    UnmakeMove(s.pos, s.game(), s.opponent, pondered.node, pondered.undo);
    return 0;
  }
  const Match match = FindTypedMove(s, text);
  if (match.count == Match::None) return 0;
  if (match.count == Match::Several) {
    ShowMessage(s, "Ambiguous Move!");
    return 0;
  }
  if (mode == kTypedMove && RecordFull(s, text)) return 0;
  const int16_t from = static_cast<int16_t>(match.node.fromSq);
  const int16_t to = static_cast<int16_t>(match.node.toSq);
  // The notation of the move as played (a castling move as the king's move), written while
  // the piece still stands on its square.
  const MoveText played = algbr(s.pos, from, to, 0);
  s.notation() = played;
  // A pondering move stays in the object until the reply's search is over and it is taken
  // back; a typed move's undo record is not needed again.
  MoveUndo undo;
  if (!PlayIfLegal(s, match.node, mode == kPonderMove ? pondered.undo : undo)) return 0;
  if (mode == kPonderMove) {
    pondered.node = match.node;
    return 1;
  }
  RecordTypedMove(s, match.node);
  *packed = PackMove(from, to);
  s.notation() = played;
  return 1;
}

}  // namespace quorvane
