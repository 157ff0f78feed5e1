#include "ui/pgn.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "board/attacks.h"
#include "board/board.h"
#include "board/fen.h"
#include "board/gamemove.h"
#include "board/letters.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/placement.h"
#include "board/state.h"
#include "engine/version.h"
#include "search/engine.h"
#include "ui/console.h"
#include "ui/display.h"
#include "ui/edit.h"
#include "ui/flags.h"
#include "ui/game.h"
#include "ui/input.h"
#include "ui/safefile.h"

namespace quorvane {

namespace {

constexpr const char* kDefaultName = "chess.pgn";
constexpr int kNameSize = 256;
constexpr size_t kLineLimit = 79;  // movetext lines stay below 80 columns
constexpr const char* kStandardFen = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
constexpr const char* kLostMoves = "{The moves before this position cannot be recovered}";

// The root list lives at ply 1; these two segments lie above it.
constexpr int16_t kMovePly = 2;   // the mover's moves
constexpr int16_t kReplyPly = 3;  // the replies, which tell mate from check

// --- the engine state a replay uses -----------------------------------------------------

// Everything a replay changes. Putting a copy back restores the piece lists in their old order
// too, which decides the order of the moves the search generates next.
struct ReplayState {
  Position pos;
  MoveTree tree;
  GameHistory game;
  SearchMemory memory;  // the generator's preferred moves
};

void Capture(const Console& s, ReplayState* saved) {
  saved->pos = s.pos;
  saved->tree = s.tree();
  saved->game = s.game();
  saved->memory = s.memory();
}

void Restore(Console& s, const ReplayState& saved) {
  s.pos = saved.pos;
  s.tree() = saved.tree;
  s.game() = saved.game;
  s.memory() = saved.memory;
}

// Puts the remembered start on the board with an empty record; false when no side could
// play from it.
bool PlaceStart(Console& s) {
  if (!PlacementIsSound(GameBegan(s).board, GameBegan(s).color)) return false;
  s.pos.board = GameBegan(s).board;
  s.pos.color = GameBegan(s).color;
  s.pos.castld = GameBegan(s).castld;
  s.pos.kingmoved = GameBegan(s).kingmoved;
  s.pos.Mvboard.fill(0);
  s.GameCnt = -1;
  s.Game50 = 0;
  InitializeStats(s.pos);
  return !BothKingsAttacked(s.pos);
}

// --- legal moves and their notation -----------------------------------------------------

char FileChar(int sq) { return static_cast<char>('a' + sq % 8); }
char RankChar(int sq) { return static_cast<char>('1' + sq / 8); }
std::string SquareText(int sq) { return {FileChar(sq), RankChar(sq)}; }

// The move's notation up to its target square, written before it is made. Another piece of
// the same kind that may go to the same square calls for the file, else the rank, else both.
std::string SanBeforeMove(Console& s, const MoveNode& m, const std::vector<MoveNode>& legal) {
  const int from = m.fromSq;
  const int to = m.toSq;
  if (m.moveFlags & MoveCastle) return to > from ? "O-O" : "O-O-O";
  const int16_t piece = s.pos.board[from];
  std::string san;
  if (piece == PiecePawn) {
    if (from % 8 != to % 8) {  // a capture, en passant too
      san += FileChar(from);
      san += 'x';
    }
    return san + SquareText(to);
  }
  san += PieceLetter(piece);
  bool rival = false, sameFile = false, sameRank = false;
  for (const MoveNode& n : legal) {
    if (n.toSq != to || n.fromSq == from || s.pos.board[n.fromSq] != piece) continue;
    rival = true;
    sameFile = sameFile || n.fromSq % 8 == from % 8;
    sameRank = sameRank || n.fromSq / 8 == from / 8;
  }
  if (rival && !sameFile) {
    san += FileChar(from);
  } else if (rival && !sameRank) {
    san += RankChar(from);
  } else if (rival) {
    san += SquareText(from);
  }
  if (s.pos.color[to] != ColorNone) san += 'x';
  return san + SquareText(to);
}

// The rest, once the move is made: the piece a pawn became, then check or mate.
std::string SanAfterMove(Console& s, const MoveNode& m, int16_t side) {
  std::string san;
  if (m.moveFlags & MovePromote) {
    san += '=';
    san += PieceLetter(s.pos.board[m.toSq]);
  }
  const int16_t xside = otherside[side];
  if (InCheck(s.pos, xside))
    san += HasLegalMove(s.pos, s.tree(), s.game(), s.memory(), xside, kReplyPly) ? '+' : '#';
  return san;
}

// Plays the records from the position on the board, side first, and writes down each move.
// False at the first record that is no legal move where it stands.
bool ReplayRecords(Console& s, const std::vector<GameRecord>& records, int16_t side,
                   std::vector<std::string>* sans) {
  for (const GameRecord& rec : records) {
    const std::vector<MoveNode> legal =
        LegalMoves(s.pos, s.tree(), s.game(), s.memory(), side, kMovePly);
    const auto it = std::find_if(legal.begin(), legal.end(), [&](const MoveNode& n) {
      return PackMove(n.fromSq, n.toSq) == rec.packedMove;
    });
    if (it == legal.end()) return false;
    const MoveNode node = *it;
    std::string san = SanBeforeMove(s, node, legal);
    MoveUndo undo;
    MakeMove(s.pos, s.game(), side, node, undo);
    sans->push_back(san + SanAfterMove(s, node, side));
    side = otherside[side];
  }
  return true;
}

// The result as far as the position tells it. Resignation or repetition would be told here.
const char* GameResult(Console& s, int16_t toMove) {
  if (!HasLegalMove(s.pos, s.tree(), s.game(), s.memory(), toMove, kMovePly)) {
    if (!InCheck(s.pos, toMove)) return "1/2-1/2";
    return toMove == ColorWhite ? "0-1" : "1-0";
  }
  if (s.GameCnt - s.Game50 >= 100) return "1/2-1/2";
  return "*";
}

// --- the text ---------------------------------------------------------------------------

struct Game {
  std::string startFen;
  bool setUp = false;
  int16_t startSide = ColorWhite;
  int startNumber = 1;
  std::vector<std::string> sans;
  bool movesLost = false;
  const char* result = "*";
};

std::string Today() {
  const std::time_t now = std::time(nullptr);
  const std::tm* t = std::localtime(&now);
  char buf[32];
  if (t == nullptr || std::strftime(buf, sizeof buf, "%Y.%m.%d", t) == 0) return "????.??.??";
  return buf;
}

std::string Tag(const char* name, const std::string& value) {
  return std::string("[") + name + " \"" + value + "\"]\n";
}

std::string Tags(const Console& s, const Game& g) {
  const std::string engine = std::string("Quorvane ") + kVersion;
  std::string tags;
  tags += Tag("Event", "Casual game");
  tags += Tag("Site", "?");
  tags += Tag("Date", Today());
  tags += Tag("Round", "-");
  tags += Tag("White", s.computer == ColorWhite ? engine : "Player");
  tags += Tag("Black", s.computer == ColorBlack ? engine : "Player");
  tags += Tag("Result", g.result);
  if (g.setUp) {
    tags += Tag("SetUp", "1");
    tags += Tag("FEN", g.startFen);
  }
  return tags;
}

std::string Movetext(const Game& g) {
  std::vector<std::string> tokens;
  if (g.movesLost) tokens.push_back(kLostMoves);
  const int blackFirst = g.startSide == ColorBlack ? 1 : 0;
  for (size_t i = 0; i < g.sans.size(); ++i) {
    const int number = g.startNumber + static_cast<int>(i + blackFirst) / 2;
    const bool white = (i + blackFirst) % 2 == 0;
    // A move number stays on the line of its move.
    if (white) {
      tokens.push_back(std::to_string(number) + ". " + g.sans[i]);
    } else if (i == 0) {
      tokens.push_back(std::to_string(number) + "... " + g.sans[i]);
    } else {
      tokens.push_back(g.sans[i]);
    }
  }
  tokens.push_back(g.result);
  std::string text, line;
  for (const std::string& t : tokens) {
    if (!line.empty() && line.size() + 1 + t.size() > kLineLimit) {
      text += line + "\n";
      line.clear();
    }
    if (!line.empty()) line += ' ';
    line += t;
  }
  return text + line + "\n";
}

// Replays the game from its start on the engine's board and puts everything back after.
Game ReplayGame(Console& s, int16_t toMove) {
  Game g;
  const int plies = s.GameCnt + 1 > 0 ? s.GameCnt + 1 : 0;
  g.startSide = plies % 2 == 0 ? toMove : otherside[toMove];
  const bool fits = plies <= kMaxGamePlies;
  const std::vector<GameRecord> records(s.GameList.begin(),
                                        s.GameList.begin() + (fits ? plies : 0));
  const auto boardNow = s.pos.board;
  const auto colorNow = s.pos.color;

  const auto saved = std::make_unique<ReplayState>();  // large: kept off the stack
  Capture(s, saved.get());
  if (s.TrPnt[kMovePly] < 0 || s.TrPnt[kMovePly] > kTreeLimit) s.TrPnt[kMovePly] = 0;
  g.result = GameResult(s, toMove);
  bool replayed = fits && PlaceStart(s);
  if (replayed) {
    g.startFen = WriteFen(s.pos, g.startSide, 0, 1);
    replayed = ReplayRecords(s, records, g.startSide, &g.sans) && s.pos.board == boardNow &&
               s.pos.color == colorNow;
  }
  Restore(s, *saved);

  g.setUp = GameBegan(s).kind != GameStart::New || g.startFen != kStandardFen;
  if (!replayed) {
    // Only the position is left: the game is given from here, with no moves.
    g.sans.clear();
    g.movesLost = plies > 0;
    g.setUp = true;
    g.startNumber = 1 + (plies + (g.startSide == ColorBlack ? 1 : 0)) / 2;
    g.startSide = toMove;
    g.startFen = WriteFen(s.pos, toMove, std::max(0, s.GameCnt - s.Game50), g.startNumber);
  }
  return g;
}

}  // namespace

std::string GamePgn(Console& s) {
  const int16_t toMove = s.opponent == ColorBlack ? ColorBlack : ColorWhite;
  const Game g = ReplayGame(s, toMove);
  return Tags(s, g) + "\n" + Movetext(g);
}

bool WritePgnTo(Console& s, const char* path, int* error, std::string* note) {
  const std::string text = GamePgn(s);
  SafeFile f(path);
  f.Put(text);
  const bool ok = f.Commit();
  if (error != nullptr) *error = f.error();
  if (note != nullptr) *note = f.note();
  return ok;
}

void PgnCommand(Console& s, const char* name) {
  // Under xboard a prompted name would swallow the interface's next command.
  if (s.xboard_mode && name == nullptr) return;
  char path[kNameSize];
  if (!ChooseFileName(s, "pgn", name, path, sizeof path, kDefaultName)) return;
  int error = 0;
  std::string note;
  if (!WritePgnTo(s, path, &error, &note)) ShowFileFault(s, "pgn", "write", path, error, note);
}

}  // namespace quorvane
