#include "ui/notation.h"

#include <cstdio>
#include <cstring>

#include "board/attacks.h"
#include "board/board.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/state.h"
#include "search/clock.h"
#include "ui/display.h"
#include "ui/flags.h"

namespace quorvane {

MoveText notation{};

int16_t VerifyMove(const char* text, int16_t mode, uint16_t* packed) {
  // Kept between calls so that a take-back can undo what the pondering move played.
  static MoveNode xnode;
  static int16_t tempb, tempc, tempsf, tempst;
  static int16_t cnt, pnt;

  *packed = 0;
  if (mode == kTakeBackPonderMove) {
    UnmakeMove(opponent, &xnode, tempb, tempc, tempsf, tempst);
    return 0;
  }
  cnt = 0;
  MoveList(opponent, 2);
  for (pnt = TrPnt[2]; pnt < TrPnt[3]; ++pnt) {
    const MoveNode& node = Tree[pnt];
    notation = algbr(static_cast<int16_t>(node.fromSq), static_cast<int16_t>(node.toSq),
                     static_cast<int16_t>(node.moveFlags & MoveCastle));
    if (std::strcmp(text, mvstr1) == 0 || std::strcmp(text, mvstr2) == 0 ||
        std::strcmp(text, mvstr3) == 0) {
      ++cnt;
      xnode = node;
    }
  }
  if (cnt == 0) return 0;
  if (cnt > 1) {
    ShowMessage("Ambiguous Move!");
    return 0;
  }
  // The record must keep room for the search line behind the last move of the game. The
  // console keeps its short record; under an interface long games play on.
  if (mode == kTypedMove && !xboard_mode && GameCnt >= kMaxGameRecords - 1) {
    ShowMessage("Game record full");
    return 0;
  }
  if (mode == kTypedMove && xboard_mode && GameCnt >= kMaxGamePlies - 1) {
    std::printf("Error (game record full): %s\n", text);
    return 0;
  }

  const int16_t from = static_cast<int16_t>(xnode.fromSq);
  const int16_t to = static_cast<int16_t>(xnode.toSq);
  // The notation of the move as played (a castling move as the king's move), written while
  // the piece still stands on its square.
  char played[3][8];
  notation = algbr(from, to, 0);
  std::memcpy(played[0], mvstr1, sizeof mvstr1);
  std::memcpy(played[1], mvstr2, sizeof mvstr2);
  std::memcpy(played[2], mvstr3, sizeof mvstr3);
  const int16_t ep = epsquare;
  // Taking the king is never legal: an edited or loaded position may offer it when the
  // wrong side is to move, and the game would go on without a king.
  bool refused = board[to] == PieceKing;
  if (!refused) {
    MakeMove(opponent, &xnode, &tempb, &tempc, &tempsf, &tempst);
    refused = SqAtakd(PieceList[opponent][0], computer) != 0;
    if (refused) UnmakeMove(opponent, &xnode, tempb, tempc, tempsf, tempst);
  }
  if (refused) {
    epsquare = ep;  // a refused move must not cost the right to take en passant
    if (xboard_mode) {
      notation = algbr(from, to, static_cast<int16_t>(xnode.moveFlags & MoveCastle));
      std::printf("Illegal move %s\n", mvstr2);
    } else {
      ShowMessage("Illegal Move!!");
    }
    return 0;
  }
  if (mode == kPonderMove) return 1;

  if (xnode.moveFlags & MoveEnPassant) {
    UpdateDisplay(0, 0, 1, 0);
  } else {
    UpdateDisplay(from, to, 0, static_cast<int16_t>(xnode.moveFlags & MoveCastle));
  }
  // A promotion is a pawn move too.
  if ((xnode.moveFlags & (MoveCastle | MoveCapture | MovePromote)) || board[to] == PiecePawn) {
    Game50 = GameCnt;
  }
  GameRecord& rec = GameList[GameCnt];
  rec.gameScore = 0;
  rec.searchDepth = 0;
  rec.nodeCount = 0;
  ElapsedTime(kTurnBoundary);
  rec.elapsed = static_cast<uint16_t>(et);
  if (xboard_mode && TCflag != 0) {
    ChargeMs(opponent, etMs);  // the interface's clock runs in milliseconds
  } else {
    SetClockSeconds(opponent, TimeControl.clockSeconds[opponent] - et);
  }
  TimeControl.movesLeft[opponent] -= 1;
  *packed = PackMove(from, to);
  std::memcpy(mvstr1, played[0], sizeof mvstr1);
  std::memcpy(mvstr2, played[1], sizeof mvstr2);
  std::memcpy(mvstr3, played[2], sizeof mvstr3);
  return 1;
}

}  // namespace quorvane
