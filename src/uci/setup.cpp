#include "uci/setup.h"

#include <cctype>

#include "board/attacks.h"
#include "board/board.h"
#include "board/fen.h"
#include "board/gamemove.h"
#include "board/letters.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/state.h"
#include "engine/session.h"
#include "eval/weights.h"
#include "search/book.h"
#include "search/engine.h"
#include "search/tt.h"
#include "strong/perft.h"
#include "uci/io.h"
#include "uci/session.h"

namespace quorvane::uci {

namespace {

// The piece a fifth letter asks for, either case as GUIs write it; PieceNone for any other.
int16_t PromotionPiece(char letter) {
  const int16_t piece = PieceOfLetter(letter);
  return piece == PiecePawn || piece == PieceKing ? PieceNone : piece;
}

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

// Plays a move given as coordinates (e7e8n or e7e8N makes a knight); false when it is not a
// legal move here, and then nothing changes.
bool PlayUciMove(Search& s, Session& session, const std::string& text) {
  if (text.size() < 4 || text.size() > 5) return false;
  const int16_t piece = text.size() == 5 ? PromotionPiece(text[4]) : PieceQueen;
  if (piece == PieceNone) return false;
  const int16_t side = session.sideToMove;
  s.TrPnt[2] = 0;
  MoveList(s.pos, s.tree(), s.memory(), side, 2);
  for (int i = s.TrPnt[2]; i < s.TrPnt[3]; ++i) {
    const MoveNode node = s.Tree[i];
    if (text.compare(0, 4, CoordinateText(PackMove(node.fromSq, node.toSq)).mvstr1) != 0) {
      continue;
    }
    const bool promotes = (node.moveFlags & MovePromote) != 0;
    if (text.size() == 5 && !promotes) return false;
    MoveUndo undo;
    if (!MakeIfLegal(s.pos, s.game(), side, node, undo)) return false;
    if (promotes && piece != PieceQueen) {
      s.pos.board[node.toSq] = piece;  // the interface's choice; the lists follow
      InitializeStats(s.pos);
    }
    RecordPlayedMove(s, node);
    session.sideToMove = otherside[side];
    return true;
  }
  return false;
}

// Nothing to search until the next valid position; the board is the start position again so
// that whatever reads it finds a sound one.
void Refuse(Search& s, Session& session, const std::string& why) {
  SetupStartingPosition(s.pos, s.game());
  session.sideToMove = ColorWhite;
  session.fromStart = false;
  session.hasPosition = false;
  Tell(why + "; no position until the next valid one");
}

bool SetFen(Search& s, Session& session, const std::string& fen) {
  FenPosition p;
  std::string fault;
  if (!ParseFen(fen, &p, &fault, FenCastling::Drop) ||
      !SetFenPosition(s.pos, s.game(), p, &fault)) {
    strong::StrongPosition c960;
    std::string ignored;
    if (c960.SetFen(fen, true, &ignored)) fault += "; it is a Chess960 position: set UCI_Chess960";
    Refuse(s, session, "bad FEN (" + fault + ")");
    return false;
  }
  if (!p.droppedCastling.empty()) {
    Tell("castling rights " + p.droppedCastling + " dropped: their king or rook is not at home");
  }
  session.sideToMove = p.sideToMove;
  session.fromStart = false;
  return true;
}

constexpr const char* kStartFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The classic board takes the Chess960 position's pieces, side, en passant and fifty-move count,
// without its castling, which it cannot hold; the search reads the Chess960 position itself.
bool MirrorOnBoard(Search& s, const strong::StrongPosition& p) {
  std::string fen = p.Fen();
  const size_t rights = fen.find(' ', fen.find(' ') + 1) + 1;
  fen.replace(rights, fen.find(' ', rights) - rights, "-");
  FenPosition f;
  std::string fault;
  return ParseFen(fen, &f, &fault) && SetFenPosition(s.pos, s.game(), f, &fault);
}

// "position ..." with UCI_Chess960: Shredder-FEN and X-FEN castling, castling sent as the king
// taking its own rook.
void SetChess960Position(Search& s, Session& session, const std::vector<std::string>& w) {
  size_t i = 1;
  std::string fen;
  if (i < w.size() && w[i] == "startpos") {
    fen = kStartFen;
    ++i;
  } else if (i < w.size() && w[i] == "fen") {
    for (++i; i < w.size() && w[i] != "moves"; ++i) fen += w[i] + " ";
  } else {
    Refuse(s, session, "position needs startpos or fen");
    return;
  }
  strong::StrongPosition& p = session.chess960Position;
  std::string fault;
  if (!p.SetFen(fen, true, &fault)) {
    Refuse(s, session, "bad FEN (" + fault + ")");
    return;
  }
  if (i < w.size() && w[i] != "moves") {
    Refuse(s, session, "unexpected word " + w[i] + " in position");
    return;
  }
  for (++i; i < w.size(); ++i) {
    strong::Move m;
    if (p.HistoryCount() > kMaxGamePlies) {
      Refuse(s, session, "game record full at move " + w[i]);
      return;
    }
    if (!strong::FindUciMove(p, w[i], &m)) {
      Refuse(s, session, "illegal move " + w[i]);
      return;
    }
    strong::Undo undo;
    p.Make(m, undo);
  }
  if (!MirrorOnBoard(s, p)) {
    Refuse(s, session, "a position the classic board cannot hold");
    return;
  }
  session.sideToMove = p.side;
  session.fromStart = false;  // no book in Chess960
  session.hasPosition = true;
}

}  // namespace

void NewGame(EngineSession& s, Session& session) {
  SetupStartingPosition(s.pos, s.game());
  s.memory() = SearchMemory{};
  static_cast<GameFacts&>(s.eval) = GameFacts{};
  AgeHashTable(s.table(), s.pos.hashflag);
  ClearStrongSearch(s);
  GetOpenings(s.book());
  session.sideToMove = ColorWhite;
  session.fromStart = true;
  session.hasPosition = true;
}

void SetPositionCommand(Search& s, Session& session, const std::vector<std::string>& w) {
  if (session.options.chess960) {
    SetChess960Position(s, session, w);
    return;
  }
  size_t i = 1;
  if (i < w.size() && w[i] == "startpos") {
    SetupStartingPosition(s.pos, s.game());
    session.sideToMove = ColorWhite;
    session.fromStart = true;
    ++i;
  } else if (i < w.size() && w[i] == "fen") {
    std::string fen;
    for (++i; i < w.size() && w[i] != "moves"; ++i) fen += w[i] + " ";
    if (!SetFen(s, session, fen)) return;
  } else {
    Refuse(s, session, "position needs startpos or fen");
    return;
  }
  session.hasPosition = true;
  if (i < w.size() && w[i] != "moves") {
    Refuse(s, session, "unexpected word " + w[i] + " in position");
    return;
  }
  for (++i; i < w.size(); ++i) {
    if (s.GameCnt >= kMaxGamePlies - 1) {
      Refuse(s, session, "game record full at move " + w[i]);
      return;
    }
    if (!PlayUciMove(s, session, w[i])) {
      Refuse(s, session, "illegal move " + w[i]);
      return;
    }
  }
}

}  // namespace quorvane::uci
