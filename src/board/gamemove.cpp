/*
 * Sifts generated moves down to legal ones by making each on the board and testing the mover's
 * king. The move lists come from MoveList, which fills the tree between TrPnt[ply] and TrPnt[ply +
 * 1].
 */
#include "board/gamemove.h"

#include "board/attacks.h"
#include "board/movegen.h"

namespace quorvane {

bool IsLegal(Position& pos, GameHistory& game, int16_t side, const MoveNode& node) {
  // The king test comes first: taking a king would close up the enemy list over slot 0, which
  // belongs to the king.
  return pos.board[node.toSq] != PieceKing && !LeavesKingAttacked(pos, game, side, node);
}

std::vector<MoveNode> LegalMoves(Position& pos, MoveTree& tree, GameHistory& game,
                                 SearchMemory& mem, int16_t side, int16_t ply) {
  MoveList(pos, tree, mem, side, ply);
  std::vector<MoveNode> legal;
  for (int i = tree.TrPnt[ply]; i < tree.TrPnt[ply + 1]; ++i) {
    const MoveNode node = tree.Tree[i];
    if (IsLegal(pos, game, side, node)) legal.push_back(node);
  }
  return legal;
}

bool HasLegalMove(Position& pos, MoveTree& tree, GameHistory& game, SearchMemory& mem, int16_t side,
                  int16_t ply) {
  MoveList(pos, tree, mem, side, ply);
  for (int i = tree.TrPnt[ply]; i < tree.TrPnt[ply + 1]; ++i) {
    if (IsLegal(pos, game, side, tree.Tree[i])) return true;
  }
  return false;
}

bool MakeIfLegal(Position& pos, GameHistory& game, int16_t side, const MoveNode& node,
                 MoveUndo& undo) {
  if (pos.board[node.toSq] == PieceKing) return false;
  // UnmakeMove clears epsquare and does not bring back the other two, so they are saved here.
  const int16_t savedEp = pos.epsquare, savedTo = pos.TOsquare, savedInc = pos.INCscore;
  const GameRecord savedRecord = game.GameList[game.GameCnt + 1];
  MakeMove(pos, game, side, node, undo);
  if (!InCheck(pos, side)) return true;
  UnmakeMove(pos, game, side, node, undo);
  // UnmakeMove has lowered GameCnt again, so this is the slot MakeMove overwrote.
  game.GameList[game.GameCnt + 1] = savedRecord;
  pos.epsquare = savedEp;
  pos.TOsquare = savedTo;
  pos.INCscore = savedInc;
  return false;
}

}  // namespace quorvane
