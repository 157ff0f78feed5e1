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
#include "ui/display.h"
#include "ui/flags.h"

namespace quorvane {

namespace {

// Kept between calls so that a take-back can undo what the pondering move played.
struct Verified {
  MoveNode xnode{};
  MoveUndo undo;
};
Verified verified;

enum class Match { None, One, Several };

// Finds the move of the side to move that one of whose notations is text, exactly; the last
// match is kept in verified.xnode. Ambiguity is judged before any legality test.
Match FindTypedMove(Search& s, const char* text) {
  int cnt = 0;
  MoveList(s.pos, s.tree(), s.memory(), s.opponent, 2);
  for (int pnt = s.TrPnt[2]; pnt < s.TrPnt[3]; ++pnt) {
    const MoveNode& node = s.Tree[pnt];
    notation = algbr(s.pos, static_cast<int16_t>(node.fromSq), static_cast<int16_t>(node.toSq),
                     static_cast<int16_t>(node.moveFlags & MoveCastle));
    if (std::strcmp(text, mvstr1) == 0 || std::strcmp(text, mvstr2) == 0 ||
        std::strcmp(text, mvstr3) == 0) {
      ++cnt;
      verified.xnode = node;
    }
  }
  return cnt == 0 ? Match::None : cnt == 1 ? Match::One : Match::Several;
}

// The record must keep room for the search line behind the last move of the game. The
// console keeps its short record; under an interface long games play on.
bool RecordFull(Search& s, const char* text) {
  if (!xboard_mode && s.GameCnt >= kMaxGameRecords - 1) {
    ShowMessage("Game record full");
    return true;
  }
  if (xboard_mode && s.GameCnt >= kMaxGamePlies - 1) {
    std::printf("Error (game record full): %s\n", text);
    return true;
  }
  return false;
}

// Plays the found move for the side to move; false, with the move taken back and refused,
// when it takes the king or leaves the mover's own king attacked.
bool PlayIfLegal(Search& s) {
  Verified& v = verified;
  const int16_t from = static_cast<int16_t>(v.xnode.fromSq);
  const int16_t to = static_cast<int16_t>(v.xnode.toSq);
  // Taking the king is never legal: an edited or loaded position may offer it when the
  // wrong side is to move, and the game would go on without a king. A refused move changes
  // nothing, not even the right to take en passant.
  if (MakeIfLegal(s.pos, s.game(), s.opponent, v.xnode, v.undo)) return true;
  if (xboard_mode) {
    notation = algbr(s.pos, from, to, static_cast<int16_t>(v.xnode.moveFlags & MoveCastle));
    std::printf("Illegal move %s\n", mvstr2);
  } else {
    ShowMessage("Illegal Move!!");
  }
  return false;
}

// A typed move that was played goes into the game: the display, the fifty-move base, the
// record and the mover's clock.
void RecordTypedMove(Search& s) {
  const MoveNode& x = verified.xnode;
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
  if (xboard_mode && s.TCflag != 0) {
    ChargeMs(s.clocks(), s.opponent, s.etMs);  // the interface's clock runs in milliseconds
  } else {
    SetClockSeconds(s.clocks(), s.opponent, s.TimeControl.clockSeconds[s.opponent] - s.et);
  }
  s.TimeControl.movesLeft[s.opponent] -= 1;
}

}  // namespace

int16_t VerifyMove(Search& s, const char* text, int16_t mode, PackedMove* packed) {
  *packed = 0;
  Verified& v = verified;
  if (mode == kTakeBackPonderMove) {
    UnmakeMove(s.pos, s.game(), s.opponent, v.xnode, v.undo);
    return 0;
  }
  const Match match = FindTypedMove(s, text);
  if (match == Match::None) return 0;
  if (match == Match::Several) {
    ShowMessage("Ambiguous Move!");
    return 0;
  }
  if (mode == kTypedMove && RecordFull(s, text)) return 0;
  const int16_t from = static_cast<int16_t>(v.xnode.fromSq);
  const int16_t to = static_cast<int16_t>(v.xnode.toSq);
  // The notation of the move as played (a castling move as the king's move), written while
  // the piece still stands on its square.
  const MoveText played = algbr(s.pos, from, to, 0);
  notation = played;
  if (!PlayIfLegal(s)) return 0;
  if (mode == kPonderMove) return 1;
  RecordTypedMove(s);
  *packed = PackMove(from, to);
  notation = played;
  return 1;
}

}  // namespace quorvane
