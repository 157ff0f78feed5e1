/*
 * Measures a search by running a fixed list of positions through it and adding up the nodes and
 * the time. BenchCommand turns the words into BenchSettings and hands RunBench a function that
 * prints lines; RunBench calls RunClassic or RunStrong once for each position of the chosen list.
 * Both build a new Search for each position, so no position inherits a table or move memory from
 * the one before, and both report through a PositionRun. A failure comes back as false with its
 * text in *error, and it ends the run before the totals are written.
 */
#include "engine/bench.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <sstream>

#include "board/board.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "search/clock.h"
#include "search/engine.h"
#include "search/select.h"
#include "search/tt.h"
#include "strong/board_access.h"
#include "strong/engine.h"
#include "strong/threads.h"

namespace quorvane {

namespace {

// The classic search's fixed-depth positions: the start or a placement (only the FEN's pieces
// and side are read: no castling, as the classic search's own tests set them up), the moves
// played from there, and the depth. Their node count is the classic search's signature.
struct ClassicPosition {
  const char* fen;  // nullptr: the starting position
  // Coordinates separated by spaces, played in order by PlayMoves; the empty string plays none.
  const char* moves;
  // Used only while BenchSettings::depth is 0; a depth given on the command line replaces it for
  // every position.
  int16_t depth;
};

// Editing a position, its moves or its depth changes the node total, so totals from before and
// after such an edit cannot be compared.
constexpr ClassicPosition kClassicPositions[] = {
    {nullptr, "", 6},
    {nullptr, "e2e4 e7e5 g1f3 b8c6 f1c4 f8c5", 5},
    {nullptr, "e2e4 c7c5 g1f3 d7d6 d2d4 c5d4 f3d4 g8f6 b1c3", 5},
    {nullptr, "d2d4 d7d5 c2c4 e7e6 b1c3 g8f6 c1g5 f8e7", 5},
    {"3r1rk1/1bqnbppp/pp2pn2/2p5/1PP5/P1NBPN2/1B2QPPP/3R1RK1 w - - 0 1", "", 5},
    {"r1bq1rk1/ppp1bppp/2n5/3pP1B1/2B5/2N5/PPPQ1PPP/R3R1K1 b - - 0 1", "", 5},
    {"8/5pkp/p5p1/8/RP6/2r3P1/5PKP/8 w - - 0 1", "", 6},
    {"8/4k3/p1n3p1/1p2p2p/1P2P2P/P2B2P1/5K2/8 b - - 0 1", "", 6},
    {"8/8/1p2kp2/p5p1/P4PP1/1P2K3/8/8 w - - 0 1", "", 8},
    {"6k1/5r2/8/4Q3/3K4/8/8/8 w - - 0 1", "", 6},
};

// The strong search's positions: the classic ones, openings of the referee's set, and
// middlegames and endings of the strong search's own games (sampled from its self-play).
constexpr const char* kStrongPositions[] = {
    "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
    "r1bqk1nr/pppp1ppp/2n5/2b1p3/2B1P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 4 4",
    "rnbqkb1r/pp2pppp/3p1n2/8/3NP3/2N5/PPP2PPP/R1BQKB1R b KQkq - 2 5",
    "rnbqk2r/ppp1bppp/4pn2/3p2B1/2PP4/2N5/PP2PPPP/R2QKBNR w KQkq - 4 5",
    "3r1rk1/1bqnbppp/pp2pn2/2p5/1PP5/P1NBPN2/1B2QPPP/3R1RK1 w - - 0 1",
    "r1bq1rk1/ppp1bppp/2n5/3pP1B1/2B5/2N5/PPPQ1PPP/R3R1K1 b - - 0 1",
    "8/5pkp/p5p1/8/RP6/2r3P1/5PKP/8 w - - 0 1",
    "8/4k3/p1n3p1/1p2p2p/1P2P2P/P2B2P1/5K2/8 b - - 0 1",
    "8/8/1p2kp2/p5p1/P4PP1/1P2K3/8/8 w - - 0 1",
    "6k1/5r2/8/4Q3/3K4/8/8/8 w - - 0 1",
    "r1bqkbnr/1pp2ppp/p1p5/4p3/4P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 0 5",
    "rnbqkb1r/ppp2ppp/3p4/8/4n3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 0 5",
    "r1bqkbnr/pp1p1ppp/2n1p3/8/3NP3/8/PPP2PPP/RNBQKB1R w KQkq - 1 5",
    "rnbqk2r/ppp1bppp/4pn2/3p2B1/3PP3/2N5/PPP2PPP/R2QKBNR w KQkq - 4 5",
    "r1bqkbnr/pp2pppp/2n5/3p4/3P4/3B4/PPP2PPP/RNBQK1NR w KQkq - 2 5",
    "rnbqkb1r/ppp2ppp/4pn2/8/2pP4/4PN2/PP3PPP/RNBQKB1R w KQkq - 0 5",
    "rnbq1rk1/ppppppbp/5np1/8/2PP4/5NP1/PP2PP1P/RNBQKB1R w KQ - 1 5",
    "rnb1kb1r/pp1ppppp/8/q1p5/3PnB2/5P2/PPP1P1PP/RN1QKBNR w KQkq - 1 5",
    "r6r/p1ppqk2/1p1b4/8/3Pb1p1/P3P3/1PPN1P2/R1BQKB2 w Q - 2 19",
    "5k1r/1b3pp1/3q4/1Bn4P/N2P1b2/1PB4P/5P2/3Q1K2 w - - 0 29",
    "8/5k2/7R/3K4/5P2/8/8/4r3 w - - 88 111",
    "2kr3r/4bNpp/p3q3/8/Pp2n3/8/1PP1Q1PP/R1B2R1K w - - 0 21",
    "2r2k2/2p2pp1/4p2p/3q4/Pp1P4/6P1/1RQ2P1P/6K1 w - - 0 29",
    "8/3R1B1k/5bp1/p4p1p/1p3P1P/1P4PK/2r5/8 w - - 4 73",
    "3r1rk1/1bp1q3/pp4p1/3Ppp1p/NPP1p1nP/P3P1P1/2Q1BPK1/1R5R w - - 0 27",
    "r7/1p3qk1/2p1r2p/3pP1p1/PP1P4/2N1QP1P/6P1/2R3K1 w - - 0 38",
    "8/b3k3/8/2NKp3/B1P1P3/8/8/8 w - - 1 66",
    "3q1rk1/1p2bNpp/8/p1Pp1p2/Pn6/6P1/1P2QP1P/R1B2RK1 b - - 0 27",
    "5b1k/1p2r2p/p3P3/7R/5Qn1/8/PPP5/1K6 b - - 0 35",
    "8/4n3/1pp2R1P/4k1P1/P6r/3K4/3B4/8 w - - 16 82",
    "2kr3r/1pp1bp2/6n1/pP3p2/P1bP4/2N2PB1/4NK1P/R6R w - - 1 23",
    "3k4/n4r1p/P2p2p1/1p1Npp2/2r5/6P1/R5KP/3R4 w - - 0 41",
    "R7/8/1k1p4/3P4/7p/2p1K2P/p2r4/8 b - - 3 102",
    "rnbq1rk1/6pp/2p4n/p2p1p2/1b2P3/4P1P1/P1BPN2P/RNBQ1RK1 b - - 0 14",
    "4Qnk1/1q6/4pb2/5rN1/2p1NP1P/2P3P1/8/5RK1 w - - 1 37",
    "3n1R2/3k1p2/5P2/2B1P3/3PK3/1r6/8/8 w - - 9 63",
    "r1r5/1p2k2p/4p1p1/1N1pp3/P4n2/1PP4P/3P1PP1/R3K2R w KQ - 1 21",
    "8/2k2p2/2p1n3/4P1r1/p6B/2P1K3/P6P/5B2 b - - 0 42",
    "8/3b4/5kpp/3P4/p1BP4/4K3/8/8 b - - 3 43",
    "4rrk1/pppb3p/3p1q2/Q2Pn1p1/2P3p1/PP2N1N1/5PP1/2R3KR w - - 6 29",
};

constexpr int kMaxStrongBenchDepth = 28;  // 29 and above mean "no limit" to the search
// The same 29 as the default MaxSearchDepth, one below kMaxPly, the size of the per-ply tables.
constexpr int kMaxClassicBenchDepth = 29;
// The searches run to their depth: the clock never ends one.
constexpr int64_t kUnlimitedMs = int64_t{1} << 40;

// Microseconds, so that many short searches add up without each losing its fraction of a
// millisecond; the steady clock does not jump when the system time is set.
int64_t MicrosecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

// A packed move holds only its two squares, so a promotion appears here without its piece.
std::string Coordinates(uint16_t packed) { return CoordinateText(packed).mvstr1; }

// A whole number within [lo, hi], or false.
bool ReadWhole(const std::string& word, int64_t lo, int64_t hi, int64_t* value) {
  // Twelve digits make at most 999999999999, which fits in 64 bits, so the conversion below cannot
  // overflow. Leading zeros count towards the length.
  if (word.empty() || word.size() > 12) return false;
  for (char c : word) {
    // Digits only: "-1", "+4" and "1e3" all fail here, where strtoll alone would have accepted a
    // sign or stopped at the letter.
    if (c < '0' || c > '9') return false;
  }
  const int64_t v = std::strtoll(word.c_str(), nullptr, 10);
  if (v < lo || v > hi) return false;
  *value = v;
  return true;
}

// What every search of the bench starts from besides its position: nothing learned, the
// table empty, no book, a clock that never ends the search.
void QuietStart(Search& s) {
  // 12000 is kNoScoreYet, the value of the ply-0 entries before any search.
  s.eval.Pscore[0] = s.Tscore[0] = 12000;
  s.Level = 100000;
  s.time0 = CurrentTime();
  s.TrPnt[1] = 0;
}

// Plays the moves (coordinates, no promotions) from the board as it stands; false when one is
// not there to play.
bool PlayMoves(Search& s, const std::string& moves, int16_t* side) {
  // Each word is looked up among the moves generated for the side to move, and *side flips after
  // each one played. On failure the moves before the bad word stay made and *side is the side that
  // could not move, so the caller has to drop the Search.
  std::istringstream in(moves);
  std::string word;
  while (in >> word) {
    // The moves of ply 1 fill the tree from TrPnt[1] up to, but not including, TrPnt[2]; starting
    // at 0 again lets each list overwrite the last one.
    s.TrPnt[1] = 0;
    MoveList(s.pos, s.tree(), s.memory(), *side, 1);
    bool found = false;
    for (int i = s.TrPnt[1]; i < s.TrPnt[2] && !found; ++i) {
      const MoveNode node = s.Tree[i];
      // Only the two squares are compared, so a word with a promotion letter, such as "e7e8q",
      // matches nothing.
      if (Coordinates(PackMove(node.fromSq, node.toSq)) != word) continue;
      MoveUndo undo;
      // The undo record is dropped: these moves are part of the position to be searched and are
      // not taken back.
      MakeMove(s.pos, s.game(), *side, node, undo);
      found = true;
    }
    if (!found) return false;
    *side = otherside[*side];
  }
  s.TrPnt[1] = 0;
  return true;
}

struct PositionRun {
  uint64_t nodes = 0;
  int64_t us = 0;  // the search alone, without setting up the engine and its table
  uint16_t move = 0;
  int score = 0;
  int depth = 0;
};

// The order matters: the pieces are placed before InitializeStats, and the table and the quiet
// start come before the moves are played, since PlayMoves generates from the prepared state.
bool RunClassic(const ClassicPosition& p, const BenchSettings& settings, PositionRun* run,
                std::string* error) {
  const auto s = std::make_unique<Search>();  // large: kept off the stack
  int16_t side = ColorWhite;
  if (p.fen != nullptr) {
    FenPosition f;
    if (!ParseFen(p.fen, &f, error)) return false;
    s->pos.board = f.board;
    s->pos.color = f.color;
    side = f.sideToMove;
  } else {
    PlaceStartingPieces(s->pos);
  }
  InitializeStats(s->pos);
  // A size of 0 leaves the choice to AllocateHashTable; a positive one asks for that many
  // megabytes.
  const bool table = settings.hashMb > 0
                         ? ResizeHashTable(s->table(), static_cast<int>(settings.hashMb))
                         : AllocateHashTable(s->table());
  if (!table) {
    *error = "no memory for the classic search's table";
    return false;
  }
  QuietStart(*s);
  if (!PlayMoves(*s, p.moves, &side)) {
    *error = std::string("a move of \"") + p.moves + "\" cannot be played";
    return false;
  }
  s->Game50 = 0;
  // The engine plays whichever side is to move after the moves. The third entry has nine plies, so
  // Black is searched there; the second has six, so White is.
  s->computer = side;
  s->opponent = otherside[side];
  run->depth = settings.depth > 0 ? settings.depth : p.depth;
  s->MaxSearchDepth = static_cast<int16_t>(run->depth);
  const auto start = std::chrono::steady_clock::now();
  const MoveDecision d = SelectMove(*s, side, kPlayMove);
  run->us = MicrosecondsSince(start);
  run->nodes = s->NodeCnt;
  run->move = d.move;
  run->score = d.score;
  FreeHashTable(s->table());
  return true;
}

// Unlike RunClassic, this passes the whole parsed FEN and the game record to SetFenPosition.
bool RunStrong(const char* fen, const BenchSettings& settings, PositionRun* run,
               std::string* error) {
  const auto s = std::make_unique<Search>();
  FenPosition f;
  if (!ParseFen(fen, &f, error) || !SetFenPosition(s->pos, s->game(), f, error)) return false;
  const int16_t side = f.sideToMove;
  QuietStart(*s);
  s->computer = side;
  s->opponent = otherside[side];
  run->depth = settings.depth > 0 ? settings.depth : kStrongBenchDepth;
  s->MaxSearchDepth = static_cast<int16_t>(run->depth);
  // Built on the Search above and declared after it, so it is destroyed first, while that Search
  // still exists.
  auto engine = std::make_unique<strong::StrongEngine>(strong::BoardAccess(*s));
  if (!engine->SetTableSize(settings.hashMb > 0 ? settings.hashMb : kStrongBenchHashMb)) {
    *error = "no memory for a table of " + std::to_string(settings.hashMb) + " MB";
    return false;
  }
  if (!engine->SetThreads(settings.threads)) {
    *error = "could not start " + std::to_string(settings.threads) + " threads";
    return false;
  }
  TurnOptions options;
  options.msTiming = true;
  // Both budgets are 2^40 ms, about 35 years, which leaves the depth as the limit that ends the
  // search.
  options.budgetMs = kUnlimitedMs;
  options.hardMs = kUnlimitedMs;
  const auto start = std::chrono::steady_clock::now();
  const MoveDecision d = engine->TakeTurn(side, kPlayMove, options);
  run->us = MicrosecondsSince(start);
  run->nodes = engine->Stats().nodes;
  run->move = d.move;
  run->score = d.score;
  return true;
}

}  // namespace

// Works on a local copy and assigns it to *out only at the end, which keeps *out unchanged on
// every error.
bool ParseBenchArguments(const std::vector<std::string>& words, BenchSettings* out,
                         std::string* error) {
  BenchSettings b;
  size_t i = 0;
  if (i < words.size() && words[i] == "classic") {
    b.search = SearchKind::Classic;
    ++i;
  }
  const bool classic = b.search == SearchKind::Classic;
  const int64_t maxDepth = classic ? kMaxClassicBenchDepth : kMaxStrongBenchDepth;
  const int64_t maxThreads = classic ? 1 : strong::kMaxThreads;
  const char* const names[] = {"depth", "number of threads", "hash size in MB"};
  // The classic search accepts a hash of 0, meaning its own table; for the strong search the word
  // must be at least 1, and leaving it out gives the default.
  const int64_t lows[] = {1, 1, classic ? 0 : 1};
  const int64_t highs[] = {maxDepth, maxThreads, kMaxHashMegabytes};
  int64_t values[] = {0, 1, 0};
  // i walks the words and k the argument slots, so "classic 6 1 32" has i = 1 to 3 with k = 0 to
  // 2: depth 6, one thread, 32 MB.
  for (int k = 0; i < words.size(); ++i, ++k) {
    // Must come before names, lows, highs and values are indexed, as they have three entries.
    if (k == 3) {
      *error =
          "\"" + words[i] + "\": too many arguments (bench [classic] [DEPTH [THREADS [HASH]]])";
      return false;
    }
    // Tested ahead of the range check so that "4" gets this message and not a range "from 1 to 1".
    // The comparison is on the text, so "01" is refused too.
    if (classic && k == 1 && words[i] != "1") {
      *error = "\"" + words[i] + "\": the classic search runs on one thread";
      return false;
    }
    if (!ReadWhole(words[i], lows[k], highs[k], &values[k])) {
      *error = "\"" + words[i] + "\": not a " + names[k] + " (a whole number from " +
               std::to_string(lows[k]) + " to " + std::to_string(highs[k]) + ")";
      return false;
    }
  }
  b.depth = static_cast<int>(values[0]);
  b.threads = static_cast<int>(values[1]);
  b.hashMb = values[2];
  *out = b;
  return true;
}

bool RunBench(const BenchSettings& settings, const BenchOutput& out, std::string* error) {
  const bool classic = settings.search == SearchKind::Classic;
  const size_t count = classic ? std::size(kClassicPositions) : std::size(kStrongPositions);
  uint64_t total = 0;
  int64_t us = 0;
  for (size_t i = 0; i < count; ++i) {
    PositionRun run;
    const bool ok = classic ? RunClassic(kClassicPositions[i], settings, &run, error)
                            : RunStrong(kStrongPositions[i], settings, &run, error);
    // Lines already written stay, but no totals follow, so a partial sum cannot be taken for a
    // full count.
    if (!ok) return false;
    total += run.nodes;
    us += run.us;
    char line[160];
    // The string from Coordinates lives until the whole call ends, so its c_str() is valid while
    // snprintf reads it.
    std::snprintf(line, sizeof line,
                  "position %2zu/%zu  depth %2d  nodes %10llu  move %-5s  score %d", i + 1, count,
                  run.depth, static_cast<unsigned long long>(run.nodes),
                  run.move != 0 ? Coordinates(run.move).c_str() : "none", run.score);
    out(line);
  }
  out("");
  const std::string depth = settings.depth > 0 ? "depth " + std::to_string(settings.depth)
                            : classic          ? "each position's depth"
                                               : "depth " + std::to_string(kStrongBenchDepth);
  const std::string threads =
      settings.threads == 1 ? "1 thread" : std::to_string(settings.threads) + " threads";
  const std::string table = settings.hashMb > 0 ? "Hash " + std::to_string(settings.hashMb) + " MB"
                            : classic           ? "its own table"
                                      : "Hash " + std::to_string(kStrongBenchHashMb) + " MB";
  // The division drops the fraction: 1999 microseconds print as 1 ms.
  out(std::string(classic ? "classic" : "strong") + " search, " + std::to_string(count) +
      " positions, " + depth + ", " + threads + ", " + table + ": " + std::to_string(us / 1000) +
      " ms searching");
  out("Nodes searched: " + std::to_string(total));
  // Multiplying first keeps the precision: 5000 nodes in 2500 microseconds give 2000000 per
  // second. The product fits in 64 bits up to about 18 million million nodes, and a time of 0
  // counts as 1 to avoid dividing by zero.
  out("Nodes/second: " + std::to_string(total * 1000000 / static_cast<uint64_t>(us > 0 ? us : 1)));
  return true;
}

int BenchCommand(const std::vector<std::string>& words) {
  BenchSettings settings;
  std::string error;
  if (!ParseBenchArguments(words, &settings, &error)) {
    std::fprintf(stderr, "quorvane bench: %s\n", error.c_str());
    return 2;
  }
  const bool ok = RunBench(
      settings,
      [](const std::string& line) {
        std::fputs(line.c_str(), stdout);
        std::fputc('\n', stdout);
        // Flushed line by line, so progress shows at once even when the output goes to a pipe or
        // file.
        std::fflush(stdout);
      },
      &error);
  if (!ok) {
    std::fprintf(stderr, "quorvane bench: %s\n", error.c_str());
    // Any failure from RunBench ends here, including threads that would not start or a listed move
    // that cannot be played.
    return 1;
  }
  return 0;
}

}  // namespace quorvane
