#include "ui/gamefile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

#include "board/board.h"
#include "board/placement.h"
#include "board/state.h"
#include "search/clock.h"
#include "search/engine.h"
#include "ui/console.h"
#include "ui/display.h"
#include "ui/edit.h"
#include "ui/game.h"
#include "ui/input.h"
#include "ui/notation.h"
#include "ui/safefile.h"

namespace quorvane {

namespace {

constexpr const char* kDefaultName = "chess.000";
constexpr int kNameSize = 256;

// Colours in the file are shifted by one so that 0 can mean "none".
int FileColor(int c) { return c == ColorWhite || c == ColorBlack ? c + 1 : 0; }
int16_t ColorOfFile(long code) { return code == 0 ? ColorNone : static_cast<int16_t>(code - 1); }

enum class Field { Number, End, NotNumber };

// Reads decimal numbers separated by any white space, as a scanf of "%d" would: a sign,
// then digits. Huge numbers saturate, so they fail the range checks instead of wrapping.
class NumberReader {
 public:
  explicit NumberReader(std::FILE* f) : f_(f) {}

  Field Next(long long* value) {
    int ch = std::getc(f_);
    while (ch != EOF && std::isspace(ch)) ch = std::getc(f_);
    if (ch == EOF) return Field::End;
    const bool negative = ch == '-';
    if (ch == '-' || ch == '+') ch = std::getc(f_);
    if (ch == EOF || !std::isdigit(ch)) return Field::NotNumber;
    long long v = 0;
    while (ch != EOF && std::isdigit(ch)) {
      if (v < 1000000000000LL) v = v * 10 + (ch - '0');
      ch = std::getc(f_);
    }
    if (ch != EOF) std::ungetc(ch, f_);
    *value = negative ? -v : v;
    return Field::Number;
  }

 private:
  std::FILE* f_;
};

bool InRange(long long v, long long lo, long long hi) { return v >= lo && v <= hi; }
constexpr long long kInt16Min = -32768, kInt16Max = 32767, kUint16Max = 65535;
constexpr long long kInt32Min = -2147483647LL - 1;
constexpr long long kUint32Max = 4294967295LL;
constexpr long long kClockLimit = 1000000000LL;  // seconds: some thirty years

// Everything a saved game holds, read and checked before any of it is used.
struct SavedGame {
  long long computerCode = 0, opponentCode = 0, game50 = 0;
  std::array<long long, 2> castled{}, kingMoves{};
  long long tcFlag = 0, operatorTime = 0;
  std::array<long long, 2> clockSeconds{}, movesLeft{};
  std::array<int16_t, 64> pieces{}, colors{};
  std::array<GameRecord, kMaxGamePlies> records{};
  int recordCount = 0;
};

// The fixed part: 13 numbers of the header, then 64 squares. All of it must be there.
bool ReadHeader(NumberReader& in, SavedGame& g) {
  long long* header[] = {&g.computerCode, &g.opponentCode,    &g.game50,          &g.castled[0],
                         &g.castled[1],   &g.kingMoves[0],    &g.kingMoves[1],    &g.tcFlag,
                         &g.operatorTime, &g.clockSeconds[0], &g.clockSeconds[1], &g.movesLeft[0],
                         &g.movesLeft[1]};
  for (long long* field : header) {
    if (in.Next(field) != Field::Number) return false;
  }
  for (int sq = 0; sq < 64; ++sq) {
    long long v = 0;
    if (in.Next(&v) != Field::Number) return false;
    const long long piece = v / 256;
    const long long code = v % 256;
    if (v < 0 || piece > PieceKing || code > 2) return false;
    g.pieces[sq] = static_cast<int16_t>(piece);
    g.colors[sq] = ColorOfFile(code);
  }
  return true;
}

enum class RecordRead { Complete, Ended, Bad };

// One record's fields after its move. A field that is missing or not a number ends the
// records there, the fields not read keeping what the record held before; a number that
// cannot be what its field holds makes the file bad.
RecordRead ReadRecordRest(NumberReader& in, GameRecord& rec) {
  long long v = 0;
  for (int field = 0; field < 6; ++field) {
    if (in.Next(&v) != Field::Number) return RecordRead::Ended;
    switch (field) {
      case 0:
        if (!InRange(v, kInt16Min, kInt16Max)) return RecordRead::Bad;
        rec.gameScore = static_cast<int16_t>(v);
        break;
      case 1:
        if (!InRange(v, kInt16Min, kUint16Max)) return RecordRead::Bad;
        rec.searchDepth = static_cast<uint16_t>(v);
        break;
      case 2:
        if (!InRange(v, kInt32Min, kUint32Max)) return RecordRead::Bad;
        rec.nodeCount = static_cast<uint32_t>(v);
        break;
      case 3:
        if (!InRange(v, kInt16Min, kUint16Max)) return RecordRead::Bad;
        rec.elapsed = static_cast<uint16_t>(v);
        break;
      case 4:
        if (!InRange(v, PieceNone, PieceKing)) return RecordRead::Bad;
        rec.takenPiece = static_cast<uint16_t>(v);
        break;
      case 5:
        if (!InRange(v, 0, 2)) return RecordRead::Bad;
        rec.takenColor = static_cast<uint16_t>(ColorOfFile(v));
        break;
    }
  }
  return RecordRead::Complete;
}

// Reads the records into g; false when one is impossible or there are more than a game
// holds.
bool ReadRecords(Console& s, NumberReader& in, SavedGame& g) {
  for (;;) {
    long long move = 0;
    if (in.Next(&move) != Field::Number) return true;
    if (g.recordCount == kMaxGamePlies) return false;
    // Both squares of the move must be on the board.
    if (!InRange(move, 0, 63 * 256 + 63) || move % 256 > 63) return false;
    GameRecord& rec = g.records[g.recordCount];
    rec = s.GameList[g.recordCount];
    rec.packedMove = static_cast<uint16_t>(move);
    rec.moveFlags = 0;  // not kept in the file
    ++g.recordCount;
    const RecordRead r = ReadRecordRest(in, rec);
    if (r == RecordRead::Bad) return false;
    if (r == RecordRead::Ended) return true;
  }
}

bool ValidGame(const SavedGame& g) {
  const bool sidesOk =
      (g.computerCode == 1 && g.opponentCode == 2) || (g.computerCode == 2 && g.opponentCode == 1);
  if (!sidesOk || !InRange(g.game50, 0, kInt16Max)) return false;
  for (int c = 0; c < 2; ++c) {
    if (!InRange(g.castled[c], kInt16Min, kInt16Max)) return false;
    if (!InRange(g.kingMoves[c], kInt16Min, kInt16Max)) return false;
    // Far from the ends of 32 bits, so a game of increments and moves cannot overflow it.
    if (!InRange(g.clockSeconds[c], -kClockLimit, kClockLimit)) return false;
    if (!InRange(g.movesLeft[c], kInt16Min, kInt16Max)) return false;
  }
  if (!InRange(g.tcFlag, kInt16Min, kInt16Max)) return false;
  if (!InRange(g.operatorTime, kInt16Min, kInt16Max)) return false;
  if (!PlacementIsSound(g.pieces, g.colors)) return false;
  for (int i = 0; i < g.recordCount; ++i) {
    const GameRecord& rec = g.records[i];
    if (MoveFrom(rec.packedMove) > 63 || MoveTo(rec.packedMove) > 63) return false;
    if (rec.takenPiece > PieceKing || rec.takenColor > ColorNone) return false;
  }
  return true;
}

// Puts the checked game in place of the current one.
void InstallGame(Console& s, const SavedGame& g) {
  s.computer = static_cast<int16_t>(g.computerCode - 1);
  s.opponent = static_cast<int16_t>(g.opponentCode - 1);
  s.Game50 = static_cast<int16_t>(g.game50);
  for (int c = 0; c < 2; ++c) {
    s.pos.castld[c] = static_cast<int16_t>(g.castled[c]);
    s.pos.kingmoved[c] = static_cast<int16_t>(g.kingMoves[c]);
    SetClockSeconds(s.clocks(), static_cast<int16_t>(c), static_cast<int32_t>(g.clockSeconds[c]));
    s.TimeControl.movesLeft[c] = static_cast<int16_t>(g.movesLeft[c]);
  }
  s.TCflag = static_cast<int16_t>(g.tcFlag);
  s.OperatorTime = static_cast<int16_t>(g.operatorTime);
  if (s.TimeControl.clockSeconds[ColorWhite] > 0) s.TCflag = kMovesInMinutes;
  // A square that has seen a move no longer lets its king or rook castle.
  s.pos.Mvboard.fill(0);
  for (int i = 0; i < g.recordCount; ++i) {
    const GameRecord& rec = g.records[i];
    const int16_t from = MoveFrom(rec.packedMove);
    const int16_t to = MoveTo(rec.packedMove);
    s.GameList[i] = rec;
    s.pos.Mvboard[from] += 1;
    if (to != from) s.pos.Mvboard[to] += 1;
  }
  s.GameCnt = static_cast<int16_t>(g.recordCount - 1);
}

}  // namespace

bool SaveGameTo(Console& s, const char* path, int* error, std::string* note) {
  SafeFile f(path);
  f.Print("%d %d %d\n", s.computer + 1, s.opponent + 1, s.Game50);
  f.Print("%d %d %d %d\n", s.pos.castld[ColorWhite], s.pos.castld[ColorBlack],
          s.pos.kingmoved[ColorWhite], s.pos.kingmoved[ColorBlack]);
  f.Print("%d %d\n", s.TCflag, s.OperatorTime);
  f.Print("%ld %ld %d %d\n", static_cast<long>(s.TimeControl.clockSeconds[ColorWhite]),
          static_cast<long>(s.TimeControl.clockSeconds[ColorBlack]),
          s.TimeControl.movesLeft[ColorWhite], s.TimeControl.movesLeft[ColorBlack]);
  for (int sq = 0; sq < 64; ++sq)
    f.Print("%d\n", 256 * s.pos.board[sq] + FileColor(s.pos.color[sq]));
  const int last = std::min<int>(s.GameCnt, kGameListSize - 1);
  for (int i = 0; i <= last; ++i) {
    const GameRecord& rec = s.GameList[i];
    f.Print("%d %d %d %ld %d %d %d\n", rec.packedMove, rec.gameScore, rec.searchDepth,
            static_cast<long>(rec.nodeCount), rec.elapsed, rec.takenPiece,
            FileColor(rec.takenColor));
  }
  const bool ok = f.Commit();
  if (error != nullptr) *error = f.error();
  if (note != nullptr) *note = f.note();
  return ok;
}

bool LoadGameFrom(Console& s, const char* path, int* error) {
  errno = 0;
  std::FILE* f = std::fopen(path, "r");
  if (error != nullptr) *error = f == nullptr ? (errno != 0 ? errno : EIO) : 0;
  if (f == nullptr) {
    InitializeStats(s.pos);
    UpdateDisplay(s, 0, 0, 1, 0);
    s.Sdepth = 0;
    return false;
  }
  const auto saved = std::make_unique<SavedGame>();  // large: kept off the stack
  SavedGame& g = *saved;
  NumberReader in(f);
  bool ok = ReadHeader(in, g) && ReadRecords(s, in, g) && ValidGame(g);
  std::fclose(f);
  if (ok) {
    // The position must also be playable by one of the sides: try it on the board.
    const Position before = s.pos;
    s.pos.board = g.pieces;
    s.pos.color = g.colors;
    InitializeStats(s.pos);
    ok = !BothKingsAttacked(s.pos);
    if (!ok) s.pos = before;
  }
  if (!ok) {
    ShowMessage(s, "Bad game file");
    return false;
  }
  InstallGame(s, g);
  InitializeStats(s.pos);
  RememberLoadedStart(s);
  UpdateDisplay(s, 0, 0, 1, 0);
  s.Sdepth = 0;
  return true;
}

void SaveGame(Console& s, const char* name) {
  char path[kNameSize];
  if (!ChooseFileName(s, "save", name, path, sizeof path, kDefaultName)) return;
  int error = 0;
  std::string note;
  if (!SaveGameTo(s, path, &error, &note)) ShowFileFault(s, "save", "write", path, error, note);
}

void GetGame(Console& s, const char* name) {
  char path[kNameSize];
  if (!ChooseFileName(s, "get", name, path, sizeof path, kDefaultName)) return;
  int error = 0;
  if (!LoadGameFrom(s, path, &error) && error != 0) ShowFileFault(s, "get", "open", path, error);
}

bool ListGame(Console& s, int* error, std::string* note) {
  SafeFile f("chess.lst");
  f.Print("\n");
  f.Print("       score  depth  nodes  time         ");
  f.Print("       score  depth  nodes  time\n");
  const int last = std::min<int>(s.GameCnt, kGameListSize - 1);
  for (int i = 0; i <= last; ++i) {
    const GameRecord& rec = s.GameList[i];
    f.Put(i % 2 == 0 ? "\n" : "         ");
    s.notation() = algbr(s.pos, MoveFrom(rec.packedMove), MoveTo(rec.packedMove), 0);
    f.Print("%5s  %5d     %2d %6ld %5d", s.mvstr1, rec.gameScore, rec.searchDepth,
            static_cast<long>(rec.nodeCount), rec.elapsed);
  }
  f.Print("\n\n");
  const bool ok = f.Commit();
  if (error != nullptr) *error = f.error();
  if (note != nullptr) *note = f.note();
  return ok;
}

void ListCommand(Console& s) {
  int error = 0;
  std::string note;
  if (!ListGame(s, &error, &note)) ShowFileFault(s, "list", "write", "chess.lst", error, note);
}

}  // namespace quorvane
