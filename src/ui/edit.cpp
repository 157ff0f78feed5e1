#include "ui/edit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

#include "board/attacks.h"
#include "board/board.h"
#include "board/letters.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/placement.h"
#include "board/state.h"
#include "eval/score.h"
#include "eval/sqvalue.h"
#include "eval/weights.h"
#include "search/clock.h"
#include "search/engine.h"
#include "ui/console.h"
#include "ui/display.h"
#include "ui/flags.h"
#include "ui/game.h"
#include "ui/input.h"

namespace quorvane {

namespace {

constexpr int kWordSize = 64;

bool IsFile(char c) { return c >= 'a' && c <= 'h'; }
bool IsRank(char c) { return c >= '1' && c <= '8'; }

// Puts the piece on sq unless the position could then never be played from: a pawn on
// the first or last rank, a second king, a 17th piece. A refused word leaves the square.
void PlacePiece(Console& s, int16_t sq, int16_t piece, int16_t side) {
  if (piece == PiecePawn && OnBackRank(sq)) return;
  int others = 0;
  bool kingElsewhere = false;
  for (int q = 0; q < 64; ++q) {
    if (q == sq || s.pos.color[q] != side) continue;
    ++others;
    if (s.pos.board[q] == PieceKing) kingElsewhere = true;
  }
  if (piece == PieceKing && kingElsewhere) return;
  if (others >= 16) return;
  s.pos.board[sq] = piece;
  s.pos.color[sq] = side;
}

void ClearBoard(Console& s) {
  s.pos.board.fill(PieceNone);
  s.pos.color.fill(ColorNone);
}

// True when some side to move could play the board as it stands (its counters then made
// anew); otherwise the position before comes back untouched and the console says so.
bool PlayableOrRestored(Console& s, const Position& before) {
  bool playable = PlacementIsSound(s.pos.board, s.pos.color);
  if (playable) {
    InitializeStats(s.pos);
    playable = !BothKingsAttacked(s.pos);
  }
  if (!playable) {
    s.pos = before;
    ShowMessage(s, "Illegal position");
  }
  return playable;
}

// Ends an edit: the new position starts a fresh game record, or, when no side to move
// could play it, the old position comes back untouched.
void FinishEdit(Console& s, const Position& before) {
  if (!PlayableOrRestored(s, before)) return;
  // A king away from home can no longer castle.
  if (s.pos.board[4] != PieceKing) s.pos.kingmoved[ColorWhite] = 10;
  if (s.pos.board[60] != PieceKing) s.pos.kingmoved[ColorBlack] = 10;
  s.pos.Mvboard.fill(0);
  s.GameCnt = -1;
  s.Game50 = 0;
  s.Sdepth = 0;
  InitializeStats(s.pos);
  RememberEditedStart(s);
  UpdateDisplay(s, 0, 0, 1, 0);
}

// A king that went two squares along its home rank, with its rook beside it and both
// home squares empty, is taken back as castling; anything else as an ordinary move.
bool IsCastlingTakeBack(Console& s, const GameRecord& rec, int16_t from, int16_t to) {
  if (s.pos.board[to] != PieceKing || SquareDistance(from, to) <= 1) return false;
  const int16_t side = s.pos.color[to];
  if (side != ColorWhite && side != ColorBlack) return false;
  if (rec.takenColor != static_cast<uint16_t>(side)) return false;
  const int16_t home = side == ColorWhite ? 4 : 60;
  if (from != home || (to != home + 2 && to != home - 2)) return false;
  const int16_t rookTo = to > from ? to - 1 : to + 1;
  const int16_t rookFrom = to > from ? from + 3 : from - 4;
  return s.pos.board[rookTo] == PieceRook && s.pos.color[rookTo] == side &&
         s.pos.color[from] == ColorNone && s.pos.color[rookFrom] == ColorNone;
}

// Puts the moved piece back and the taken one on its square; a pawn that promoted or
// captured en passant in this run gets its pawn back.
void TakeBackOrdinary(Console& s, const GameRecord& rec, int16_t from, int16_t to) {
  const int16_t mover = s.pos.color[to];
  s.pos.board[from] = s.pos.board[to];
  s.pos.color[from] = mover;
  int16_t taken = static_cast<int16_t>(rec.takenPiece);
  int16_t takenColor = static_cast<int16_t>(rec.takenColor);
  if (rec.takenColor > ColorBlack || rec.takenPiece < PiecePawn || rec.takenPiece > PieceKing) {
    taken = PieceNone;  // nothing was taken (or the record cannot say what)
    takenColor = ColorNone;
  }
  s.pos.board[to] = taken;
  s.pos.color[to] = takenColor;
  if (mover != ColorWhite && mover != ColorBlack) return;
  // The promoted piece, a queen or (under an interface) a knight, bishop or rook.
  if ((rec.moveFlags & MovePromote) && s.pos.board[from] >= PieceKnight &&
      s.pos.board[from] <= PieceQueen) {
    s.pos.board[from] = PiecePawn;
  }
  if ((rec.moveFlags & MoveEnPassant) && s.pos.board[from] == PiecePawn) {
    const int e = from < to ? to - 8 : to + 8;
    if (e >= 0 && e < 64 && s.pos.color[e] == ColorNone) {
      s.pos.board[e] = PiecePawn;
      s.pos.color[e] = otherside[mover];
    }
  }
}

int16_t Clamp(long v, long lo, long hi) { return static_cast<int16_t>(std::clamp(v, lo, hi)); }

}  // namespace

void EditBoard(Console& s) {
  const Position before = s.pos;
  UpdateDisplay(s, 0, 0, 1, 0);
  ShowMessage(s, ".   exit to main");
  ShowMessage(s, "#   clear board");
  ShowMessage(s, "enter piece & location: ");
  int16_t side = ColorWhite;
  char word[kWordSize];
  for (;;) {
    std::fflush(stdout);
    // The end of input (or an interrupt) ends the edit as a full stop would.
    if (!ReadWord(word, sizeof word)) break;
    const char c = word[0];
    if (c == '#') {
      ClearBoard(s);
      UpdateDisplay(s, 0, 0, 1, 0);
    }
    if (c == 'c' || c == 'C') side = otherside[side];
    if (IsFile(word[1]) && IsRank(word[2])) {
      const int16_t sq = static_cast<int16_t>((word[2] - '1') * 8 + (word[1] - 'a'));
      const int16_t piece = PieceOfLetter(c);
      if (piece != PieceNone) {
        PlacePiece(s, sq, piece, side);
      } else {
        s.pos.board[sq] = PieceNone;
        s.pos.color[sq] = ColorNone;
      }
    }
    if (c == '.') break;
  }
  FinishEdit(s, before);
}

int16_t Undo(Console& s) {
  if (s.GameCnt < 0) return ColorNone;
  const int16_t g = s.GameCnt;
  const GameRecord& rec = s.GameList[g];
  const int16_t from = MoveFrom(rec.packedMove);
  const int16_t to = MoveTo(rec.packedMove);
  if (from > 63 || to > 63) return ColorNone;

  const Position before = s.pos;
  const bool castling = IsCastlingTakeBack(s, rec, from, to);
  if (castling) {
    castle(s.pos, s.pos.color[to], from, to, kCastleUnmake);
  } else {
    TakeBackOrdinary(s, rec, from, to);
  }
  // Records read from a file need not fit the board they came with; a take-back that
  // would leave a position nobody can play from is refused.
  if (!PlayableOrRestored(s, before)) return ColorNone;
  if (!castling) {
    s.pos.Mvboard[from] -= 1;
    s.pos.Mvboard[to] -= 1;
    if (s.pos.board[from] == PieceKing) s.pos.kingmoved[s.pos.color[from]] -= 1;
  }
  const int16_t mover = s.pos.color[from];
  if (s.TCflag != 0 && (mover == ColorWhite || mover == ColorBlack)) {
    s.TimeControl.movesLeft[mover] += 1;
  }
  s.mate = 0;
  s.Sdepth = 0;
  s.GameCnt = static_cast<int16_t>(g - 1);
  UpdateDisplay(s, 0, 0, 1, 0);
  InitializeStats(s.pos);
  return mover;
}

void SetDepthCommand(Console& s) {
  std::printf("depth= ");
  std::fflush(stdout);
  long v = 0;
  // The search's per-ply tables end at ply 29.
  if (ReadNumber(&v)) s.MaxSearchDepth = Clamp(v, 1, 29);
}

void SetContemptCommand(Console& s) {
  std::printf("contempt= ");
  std::fflush(stdout);
  long v = 0;
  // Kept clear of the mate scores.
  if (ReadNumber(&v)) s.contempt = Clamp(v, -kMateRange, kMateRange);
}

void ShowPositionValues(Console& s) {
  ExaminePosition(s.eval, s.pos);
  for (int16_t sq = 0; sq < 64; ++sq) {
    if (s.pos.color[sq] == ColorNone) {
      std::printf("  - ");
    } else {
      SetScoringContext(s.eval, s.pos, s.pos.color[sq]);
      std::printf("%3d ", SqValue(s.eval, s.pos, sq, s.opponent));
    }
    if (sq % 8 == 7) std::printf("\n");
  }
  int16_t score = 0;
  score = ScorePosition(s.eval, s.pos, s.opponent, s.dither);
  std::printf("\nScore= %d\n", score);
}

void DebugValues(Console& s) {
  if (s.xboard_mode) return;
  ExaminePosition(s.eval, s.pos);
  ShowMessage(s, "Enter piece: ");
  std::fflush(stdout);
  char word[kWordSize];
  if (!ReadWord(word, sizeof word)) return;
  const int16_t side = (word[0] == 'W' || word[0] == 'w') ? ColorWhite : ColorBlack;
  const int16_t piece = PieceOfLetter(word[1]);
  for (int16_t sq = 0; sq < 64; ++sq) {
    const int16_t savedPiece = s.pos.board[sq];
    const int16_t savedColor = s.pos.color[sq];
    s.pos.board[sq] = piece;
    s.pos.color[sq] = side;
    SetScoringContext(s.eval, s.pos, side);
    // Square values are only defined for a piece where it can stand: an unknown letter, and
    // a pawn on the first or last rank, score nothing.
    const bool defined = piece != PieceNone && !(piece == PiecePawn && OnBackRank(sq));
    const int16_t v = defined ? SqValue(s.eval, s.pos, sq, s.opponent) : 0;
    std::printf("%3d ", v);
    s.pos.board[sq] = savedPiece;
    s.pos.color[sq] = savedColor;
  }
  int16_t score = 0;
  score = ScorePosition(s.eval, s.pos, s.opponent, s.dither);
  std::printf("Score= %d", score);
}

void TestSpeed(Console& s) {
  const auto t0 = std::chrono::steady_clock::now();
  long count = 0;
  for (int i = 0; i < 10000; ++i) {
    MoveList(s.pos, s.tree(), s.memory(), s.opponent, 2);
    count += s.TrPnt[3] - s.TrPnt[2];
  }
  const auto us =
      std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0)
          .count();
  // Timed in microseconds; under one counts as one, so the rate never divides by 0.
  const long rate = static_cast<long>(count * 1000000LL / std::max<long long>(us, 1));
  std::printf("cnt= %ld  rate= %ld\n", count, rate);
}

}  // namespace quorvane
