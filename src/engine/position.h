// The session's game: a new game, and a position set up from the start position or a FEN and
// the moves played from it. The front ends read the words of their commands and print; what
// the commands do to the game is done here, once.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"
#include "strong/perft.h"

namespace quorvane {

struct EngineSession;

// What a new game forgets besides the position, the record, the facts of the game and the book
// (read again). The console's new game puts back the settings and keeps what the searches
// learned, as it always did; UCI's "ucinewgame" keeps the settings (each "go" sets its own)
// and forgets what the searches learned. Either way each front end searches as it always has.
struct NewGameReset {
  // The settings (the table on, no noise, no contempt, depth 29), the sides and the figures
  // the last turn left.
  bool settings = false;
  // The classic search's move-ordering memory and table (aged: every entry reads as empty),
  // the strong search's table and histories.
  bool learned = false;
};
void NewGame(EngineSession& s, const NewGameReset& reset);

// A position to set: the start position or a FEN, then moves in coordinates (e7e8n or e7e8N
// makes a knight; with Chess960, castling is the king taking its own rook).
struct PositionRequest {
  enum Base { None, Start, Fen };
  Base base = None;
  std::string fen;
  std::string unexpected;  // a word where "moves" was due ("": none)
  std::vector<std::string> moves;
};

struct PositionResult {
  bool ok = true;
  std::string note;   // said even when the position is taken (castling rights dropped)
  std::string fault;  // why the position was refused
};

// Sets the position, or refuses it (a bad FEN, an illegal move, a record too long): then there
// is none until the next one set ("go" has nothing to search), and the board is the start
// position again, so that whatever reads it finds a sound one.
PositionResult SetUpPosition(EngineSession& s, const PositionRequest& request);

// Positions and moves read as Chess960's (UCI_Chess960). Switched on, the position set stays,
// now read as Chess960's.
void SetChess960(EngineSession& s, bool on);

// The legal moves of side on the board, packed, with their flags. Found without a trace: the
// generation and the trial moves write the tree, the move-ordering memory and the piece lists'
// order, which the search reads, so those are put back and the next search starts from the
// very state it would have without the look.
std::vector<MoveNode> LegalMovesWithoutTrace(EngineSession& s, int16_t side);

// A move as coordinates, as UCI writes it; the classic search's promotions make queens.
std::string CoordinateMoveText(PackedMove move, uint16_t flags);

// "perft": each root move's count of move sequences of depth plies from the position set up.
std::vector<strong::PerftLine> PerftFromSetUp(const EngineSession& s, int depth);

}  // namespace quorvane
