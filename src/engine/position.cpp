/*
 * Turns a start position or FEN plus a list of coordinate moves into the session's current
 * position. SetUpPosition takes one of two paths: the standard one plays each move on the classic
 * board, while the Chess960 one plays them on a StrongPosition and copies only the end result to
 * the classic board. Both leave the side to move in s.setUp, where SetChess960 and PerftFromSetUp
 * read it. A request that fails at any point goes through Refuse, so no half-played game is left
 * on the classic board.
 */
#include "engine/position.h"

#include <memory>

#include "board/board.h"
#include "board/fen.h"
#include "board/gamemove.h"
#include "board/letters.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "engine/options.h"
#include "engine/session.h"
#include "search/book.h"
#include "search/engine.h"
#include "strong/position_key.h"

namespace quorvane {

namespace {

constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The piece a fifth letter asks for, either case as GUIs write it; PieceNone for any other.
int16_t PromotionPiece(char letter) {
  const int16_t piece = PieceOfLetter(letter);
  return piece == PiecePawn || piece == PieceKing ? PieceNone : piece;
}

// Must run after the move is made, since board[toSq] has to hold the moved piece. A promoted pawn
// is no longer a pawn there, which is why MovePromote is tested as well.
void RecordPlayedMove(Search& s, const MoveNode& node) {
  // A capture, pawn move or castling starts the fifty-move count afresh.
  if ((node.moveFlags & (MoveCapture | MoveCastle | MovePromote)) ||
      s.pos.board[node.toSq] == PiecePawn) {
    s.Game50 = s.GameCnt;
  }
  GameRecord& rec = s.GameList[s.GameCnt];
  rec.gameScore = 0;
  rec.searchDepth = 0;
  rec.nodeCount = 0;
  rec.elapsed = 0;
}

// Plays a move given as coordinates; false when it is not a legal move here, and then nothing
// changes.
bool PlayCoordinateMove(EngineSession& s, const std::string& text) {
  if (text.size() < 4 || text.size() > 5) return false;
  // Four letters, as in "e7e8", mean a queen if the move promotes; "e7e8n" asks for a knight.
  const int16_t piece = text.size() == 5 ? PromotionPiece(text[4]) : PieceQueen;
  if (piece == PieceNone) return false;
  const int16_t side = s.setUp.sideToMove;
  s.TrPnt[2] = 0;
  MoveList(s.pos, s.tree(), s.memory(), side, 2);
  for (int i = s.TrPnt[2]; i < s.TrPnt[3]; ++i) {
    const MoveNode node = s.Tree[i];
    if (text.compare(0, 4, CoordinateText(PackMove(node.fromSq, node.toSq)).mvstr1) != 0) {
      continue;
    }
    const bool promotes = (node.moveFlags & MovePromote) != 0;
    // A fifth letter on a move that does not promote, as in "e2e4q", makes the whole text illegal.
    if (text.size() == 5 && !promotes) return false;
    MoveUndo undo;
    if (!MakeIfLegal(s.pos, s.game(), side, node, undo)) return false;
    if (promotes && piece != PieceQueen) {
      s.pos.board[node.toSq] = piece;  // the interface's choice; the lists follow
      InitializeStats(s.pos);
    }
    RecordPlayedMove(s, node);
    s.setUp.sideToMove = otherside[side];
    return true;
  }
  return false;
}

// The board goes back to the start position, but hasPosition is false, so it does not pass for one
// that was asked for. The result comes in as a copy, so a note set earlier is kept.
PositionResult Refuse(EngineSession& s, PositionResult result, const std::string& why) {
  SetupStartingPosition(s.pos, s.game());
  s.setUp.sideToMove = ColorWhite;
  s.setUp.fromStart = false;
  s.setUp.hasPosition = false;
  result.ok = false;
  result.fault = why;
  return result;
}

bool SetFen(EngineSession& s, const std::string& fen, PositionResult* result) {
  FenPosition p;
  std::string fault;
  if (!ParseFen(fen, &p, &fault, FenCastling::Drop) ||
      !SetFenPosition(s.pos, s.game(), p, &fault)) {
    // This second reading only serves the message: when the text is valid as Chess960 the fault
    // gains a hint, but the position is refused either way.
    strong::StrongPosition c960;
    std::string ignored;
    if (c960.SetFen(fen, true, &ignored)) fault += "; it is a Chess960 position: set UCI_Chess960";
    *result = Refuse(s, *result, "bad FEN (" + fault + ")");
    return false;
  }
  if (!p.droppedCastling.empty()) {
    result->note =
        "castling rights " + p.droppedCastling + " dropped: their king or rook is not at home";
  }
  s.setUp.sideToMove = p.sideToMove;
  s.setUp.fromStart = false;
  return true;
}

PositionResult SetStandardPosition(EngineSession& s, const PositionRequest& r) {
  PositionResult result;
  if (r.base == PositionRequest::Start) {
    SetupStartingPosition(s.pos, s.game());
    s.setUp.sideToMove = ColorWhite;
    s.setUp.fromStart = true;
  } else if (r.base == PositionRequest::Fen) {
    if (!SetFen(s, r.fen, &result)) return result;
  } else {
    return Refuse(s, result, "position needs startpos or fen");
  }
  // Set before the moves are played; Refuse clears it again if a stray word or a move fails.
  s.setUp.hasPosition = true;
  if (!r.unexpected.empty()) {
    return Refuse(s, result, "unexpected word " + r.unexpected + " in position");
  }
  for (const std::string& move : r.moves) {
    if (s.GameCnt >= kMaxGamePlies - 1) {
      return Refuse(s, result, "game record full at move " + move);
    }
    if (!PlayCoordinateMove(s, move)) return Refuse(s, result, "illegal move " + move);
  }
  return result;
}

// The classic board takes the Chess960 position's pieces, side, en passant and fifty-move count,
// without its castling, which it cannot hold; the search reads the Chess960 position itself.
bool MirrorOnBoard(Search& s, const strong::StrongPosition& p) {
  std::string fen = p.Fen();
  // The castling field starts after the second space: in a FEN ending "w HAha - 0 1", "HAha" is
  // swapped for "-" and the rest stays.
  const size_t rights = fen.find(' ', fen.find(' ') + 1) + 1;
  fen.replace(rights, fen.find(' ', rights) - rights, "-");
  FenPosition f;
  std::string fault;
  return ParseFen(fen, &f, &fault) && SetFenPosition(s.pos, s.game(), f, &fault);
}

// Shredder-FEN and X-FEN castling, castling sent as the king taking its own rook.
PositionResult SetChess960Position(EngineSession& s, const PositionRequest& r) {
  PositionResult result;
  if (r.base == PositionRequest::None) return Refuse(s, result, "position needs startpos or fen");
  strong::StrongPosition& p = s.setUp.chess960Position;
  std::string fault;
  if (!p.SetFen(r.base == PositionRequest::Start ? kStartFen : r.fen, true, &fault)) {
    return Refuse(s, result, "bad FEN (" + fault + ")");
  }
  if (!r.unexpected.empty()) {
    return Refuse(s, result, "unexpected word " + r.unexpected + " in position");
  }
  for (const std::string& text : r.moves) {
    strong::Move m;
    if (p.HistoryCount() > kMaxGamePlies) {
      return Refuse(s, result, "game record full at move " + text);
    }
    if (!strong::FindUciMove(p, text, &m)) return Refuse(s, result, "illegal move " + text);
    strong::Undo undo;
    p.Make(m, undo);
  }
  // Copied once, after the last move, so the classic board is given only the final position and
  // not the moves that led to it.
  if (!MirrorOnBoard(s, p)) return Refuse(s, result, "a position the classic board cannot hold");
  s.setUp.sideToMove = p.side;
  s.setUp.fromStart = false;  // no book in Chess960
  s.setUp.hasPosition = true;
  return result;
}

}  // namespace

void NewGame(EngineSession& s, const NewGameReset& reset) {
  if (reset.settings) {
    ResetSettings(s);
    s.et0 = 0;
    s.NodeCnt = 0;
    s.CptrFlag[0] = 0;
    s.PawnThreat[0] = 0;
    s.eval.Pscore[0] = kNoScoreYet;
    s.Tscore[0] = kNoScoreYet;
    s.ReportedEngineCs = s.ReportedOpponentCs = -1;
  } else {
    // Assigns only the GameFacts part of eval; its other fields keep their values.
    static_cast<GameFacts&>(s.eval) = GameFacts{};
  }
  if (reset.learned) {
    s.memory() = SearchMemory{};
    ClearHash(s);
  }
  SetupStartingPosition(s.pos, s.game());
  s.setUp.sideToMove = ColorWhite;
  s.setUp.fromStart = true;
  s.setUp.hasPosition = true;
  GetOpenings(s.book());
}

PositionResult SetUpPosition(EngineSession& s, const PositionRequest& request) {
  return s.setUp.chess960 ? SetChess960Position(s, request) : SetStandardPosition(s, request);
}

void SetChess960(EngineSession& s, bool on) {
  // Converts the board only when the mode goes from off to on; a repeated "on" keeps the Chess960
  // position already held, with its castling rights.
  if (on && !s.setUp.chess960) {
    s.setUp.chess960Position = strong::FromBoard(s.pos, s.setUp.sideToMove);
    s.setUp.chess960Position.chess960 = true;
  }
  s.setUp.chess960 = on;
}

std::vector<MoveNode> LegalMovesWithoutTrace(EngineSession& s, int16_t side) {
  // LegalMoves works on the session's own tree, memory and board, so all three are copied first
  // and put back afterwards; the moves found survive in their own vector.
  const auto tree = std::make_unique<MoveTree>(s.tree());
  const auto memory = std::make_unique<SearchMemory>(s.memory());
  const Position pos = s.pos;
  s.TrPnt[2] = 0;
  std::vector<MoveNode> legal = LegalMoves(s.pos, s.tree(), s.game(), s.memory(), side, 2);
  s.tree() = *tree;
  s.memory() = *memory;
  s.pos = pos;
  return legal;
}

// The only promotion letter written is q: a promoting e7e8 becomes "e7e8q".
std::string CoordinateMoveText(PackedMove move, uint16_t flags) {
  std::string text = CoordinateText(move).mvstr1;
  if (flags & MovePromote) text += 'q';
  return text;
}

std::vector<strong::PerftLine> PerftFromSetUp(const EngineSession& s, int depth) {
  strong::StrongPosition p;
  if (s.setUp.chess960) {
    p = s.setUp.chess960Position;
  } else {
    // Game50 holds the GameCnt of the last capture, pawn move or castling, so the difference is
    // the fifty-move count: 20 - 17 gives 3.
    p.SetFromBoard(s.pos, s.setUp.sideToMove, strong::CastlingRights(s.pos), s.GameCnt - s.Game50);
  }
  return strong::PerftDivide(p, depth);
}

}  // namespace quorvane
