// quorvane_selfplay: games of the strong search against itself at a fixed node count, for
// training the strong evaluation's network. Every game starts from the starting position and a
// few random legal plies drawn from its own seed; the quiet positions met on the way are kept
// with the search's score and the game's result.
//
//   quorvane_selfplay --out PREFIX [--threads T] [--games G] [--nodes N] [--seed S]
//                     [--random-plies R] [--net FILE]
//   quorvane_selfplay --annotate IN OUT   copies the records of IN with the hand-made
//                                         evaluation of each written in (bytes 30-31)
//
// Thread t plays the games g < G with g % T == t and appends them to PREFIX.t<t>.bin, one whole
// game at a time (a run stopped in the middle loses only the games under way). A game depends
// on the seed and its number alone (each game starts with a cleared table and history), so a
// run is reproduced by the same command. --net chooses the evaluation as the EvalFile option
// does: a network file, "<built-in>" or "<internal-hce>" (the program's default otherwise).
//
// The records, 32 bytes each, little-endian:
//   0  uint64  occupied squares, bit s for square s (a1 = 0, b1 = 1, ..., h8 = 63)
//   8  uint8[16] the piece on each occupied square in ascending square order, a nibble each
//              (the low nibble of a byte first): bit 3 the colour (1 black), bits 0-2 the piece
//              (1 pawn, 2 knight, 3 bishop, 4 rook, 5 queen, 6 king)
//  24  int16   the search's score in centipawns, from the side to move's view
//  26  uint8   the game's result from the side to move's view: 0 lost, 1 drawn, 2 won
//  27  uint8   the side to move: 0 white, 1 black
//  28  uint16  the ply of the game (0: the starting position)
//  30  int16   the hand-made static evaluation, side to move's view (0 in records written
//              before it was kept: --annotate fills it in)
// Kept: not in check, the search's move neither a capture nor a promotion, no mate score, and
// past the random plies.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "board/board.h"
#include "board/fen.h"
#include "board/splitmix.h"
#include "search/engine.h"
#include "strong/board_access.h"
#include "strong/evaluation.h"
#include "strong/movegen.h"
#include "strong/nnue.h"
#include "strong/search.h"
#include "strong/table.h"

namespace quorvane::strong {
namespace {

struct Options {
  std::string out;
  int threads = 1;
  uint64_t games = 1000;
  uint64_t nodes = 5000;
  uint64_t seed = 1;
  int randomPlies = 8;
  std::string net;
  const nnue::Network* network = &nnue::Embedded();  // what the players evaluate with
};

struct Record {
  uint64_t occupied;
  uint8_t pieces[16];
  int16_t score;
  uint8_t result;
  uint8_t side;
  uint16_t ply;
  int16_t handMade;
};
static_assert(sizeof(Record) == 32, "the record is 32 bytes");

Record Pack(const Position& p, int16_t side, int score, int ply) {
  Record r{};
  int n = 0;
  for (int s = 0; s < 64; ++s) {
    if (p.color[s] == ColorNone) continue;
    r.occupied |= 1ull << s;
    const uint8_t code = static_cast<uint8_t>((p.color[s] == ColorBlack ? 8 : 0) | p.board[s]);
    r.pieces[n / 2] |= static_cast<uint8_t>(n % 2 == 0 ? code : code << 4);
    ++n;
  }
  r.score = static_cast<int16_t>(score);
  r.side = static_cast<uint8_t>(side);
  r.ply = static_cast<uint16_t>(ply);
  return r;
}

// Neither side can mate: kings alone, or a single minor piece beside them.
bool DeadDraw(const Position& p) {
  if (p.kinds[PiecePawn] | p.kinds[PieceRook] | p.kinds[PieceQueen]) return false;
  return PopCount(p.kinds[PieceKnight] | p.kinds[PieceBishop]) <= 1;
}

class Player {
 public:
  explicit Player(const Options& o)
      : o_(o), s_(std::make_unique<Search>()), board_(*s_), search_(board_, table_) {
    table_.Resize(16);
    search_.UseNetwork(o.network);
  }

  // Plays game number g; appends its kept positions to out. Returns false when it could not
  // start (no random opening found).
  bool Play(uint64_t g, std::vector<Record>& out, int* plies) {
    uint64_t rng = o_.seed * 0x100000001B3ull ^ (g * 0xC2B2AE3D27D4EB4Full);
    for (int attempt = 0; attempt < 20; ++attempt) {
      if (Opening(rng)) return PlayOut(out, plies);
    }
    return false;
  }

 private:
  void NewGame() {
    Search& s = *s_;
    ResetSettings(s);
    SetupStartingPosition(s.pos, s.game());
    s.MaxSearchDepth = 29;
    s.timeout = 0;
    table_.Clear();
    search_.ClearHistory();
    side_ = ColorWhite;
    ply_ = 0;
  }

  int LegalMoves(Move* moves) {
    MoveList list;
    GenerateNoisy(board_.pos(), side_, list);
    GenerateQuiets(board_, side_, list);
    int n = 0;
    for (int i = 0; i < list.count; ++i) {
      const Move& m = list.items[i].move;
      StrongUndo undo;
      board_.Make(side_, m.Node(), undo);
      if (!board_.InCheck(side_)) moves[n++] = m;
      board_.Unmake(side_, m.Node(), undo);
    }
    return n;
  }

  void Play(const Move& m, int score) {
    StrongUndo undo;
    board_.Make(side_, m.Node(), undo);
    board_.RecordMove(m.Node(), static_cast<int16_t>(std::clamp(score, -32000, 32000)), 0, 0);
    side_ = otherside[side_];
    ++ply_;
  }

  SearchResult Think(uint64_t nodes) {
    s_->computer = side_;
    s_->opponent = otherside[side_];
    SearchLimits limits;
    limits.maxNodes = nodes;
    return search_.Run(side_, limits);
  }

  // The random plies, then a short search: an opening already lost for one side is drawn again.
  bool Opening(uint64_t& rng) {
    NewGame();
    const int plies = o_.randomPlies + static_cast<int>(SplitMix64(rng) % 2);
    Move moves[kMaxMoves];
    for (int i = 0; i < plies; ++i) {
      const int n = LegalMoves(moves);
      if (n == 0) return false;
      Play(moves[SplitMix64(rng) % n], 0);
    }
    if (LegalMoves(moves) == 0) return false;
    const SearchResult r = Think(1000);
    return r.hasMove && std::abs(r.score) <= 300;
  }

  bool PlayOut(std::vector<Record>& out, int* plies) {
    const size_t first = out.size();
    int result = -1;  // white's: 0 lost, 1 drawn, 2 won
    int winning = 0, quiet = 0;
    Move moves[kMaxMoves];
    while (result < 0) {
      if (LegalMoves(moves) == 0) {
        result = board_.InCheck(side_) ? (side_ == ColorWhite ? 0 : 2) : 1;
        break;
      }
      if (board_.Occurrences(side_) >= 3 || board_.FiftyMovesPassed() || DeadDraw(board_.pos()) ||
          ply_ >= 400 || !board_.RecordHasRoom()) {
        result = 1;
        break;
      }
      const SearchResult r = Think(o_.nodes);
      if (!r.hasMove) {
        result = 1;
        break;
      }
      const int white = side_ == ColorWhite ? r.score : -r.score;
      // Adjudication: both sides agree for four moves each.
      winning = white >= 1000    ? std::max(winning, 0) + 1
                : white <= -1000 ? std::min(winning, 0) - 1
                                 : 0;
      quiet = ply_ >= 80 && std::abs(white) <= 10 ? quiet + 1 : 0;
      if (winning >= 8 || winning <= -8) {
        result = winning > 0 ? 2 : 0;
        break;
      }
      if (quiet >= 12) {
        result = 1;
        break;
      }
      if (!IsMateScore(r.score) && !board_.InCheck(side_) && r.best.IsQuiet()) {
        out.push_back(Pack(board_.pos(), side_, r.score, ply_));
        out.back().handMade = static_cast<int16_t>(
            std::clamp(handMade_.HandMade(FromBoard(board_.pos(), side_), side_), -32000, 32000));
      }
      Play(r.best, r.score);
    }
    for (size_t i = first; i < out.size(); ++i) {
      out[i].result = static_cast<uint8_t>(out[i].side == ColorWhite ? result : 2 - result);
    }
    *plies = ply_;
    return true;
  }

  const Options& o_;
  std::unique_ptr<Search> s_;
  BoardAccess board_;
  StrongTable table_;
  StrongSearch search_;
  Evaluator handMade_;
  int16_t side_ = ColorWhite;
  int ply_ = 0;
};

std::atomic<uint64_t> gPositions{0}, gGames{0}, gPlies{0}, gSkipped{0};
std::atomic<bool> gFailed{false};

void Worker(const Options& o, int t) {
  const std::string path = o.out + ".t" + std::to_string(t) + ".bin";
  FILE* f = std::fopen(path.c_str(), "ab");
  if (f == nullptr) {
    std::fprintf(stderr, "cannot open %s\n", path.c_str());
    gFailed = true;
    return;
  }
  auto player = std::make_unique<Player>(o);
  std::vector<Record> game;
  for (uint64_t g = t; g < o.games && !gFailed; g += o.threads) {
    game.clear();
    int plies = 0;
    if (!player->Play(g, game, &plies)) {
      ++gSkipped;
      continue;
    }
    if (!game.empty() && std::fwrite(game.data(), sizeof(Record), game.size(), f) != game.size()) {
      std::fprintf(stderr, "cannot write %s\n", path.c_str());
      gFailed = true;
      break;
    }
    std::fflush(f);
    gPositions += game.size();
    gPlies += plies;
    ++gGames;
  }
  std::fclose(f);
}

// The records of in, the hand-made evaluation of each filled in, to out.
int Annotate(const char* in, const char* out) {
  FILE* f = std::fopen(in, "rb");
  FILE* g = f != nullptr ? std::fopen(out, "wb") : nullptr;
  if (f == nullptr || g == nullptr) {
    std::fprintf(stderr, "cannot open %s\n", f == nullptr ? in : out);
    if (f != nullptr) std::fclose(f);
    return 1;
  }
  auto s = std::make_unique<Search>();
  Evaluator evaluator;
  Record r;
  uint64_t n = 0, refused = 0;
  while (std::fread(&r, sizeof r, 1, f) == 1) {
    FenPosition fp;
    fp.board.fill(PieceNone);
    fp.color.fill(ColorNone);
    int k = 0;
    for (int sq = 0; sq < 64; ++sq) {
      if (!(r.occupied >> sq & 1)) continue;
      const int code = (r.pieces[k / 2] >> (4 * (k % 2))) & 15;
      ++k;
      fp.board[sq] = static_cast<int16_t>(code & 7);
      fp.color[sq] = static_cast<int16_t>(code >> 3);
    }
    fp.sideToMove = r.side;
    std::string fault;
    if (k > 32 || !SetFenPosition(s->pos, s->game(), fp, &fault)) {
      ++refused;
      continue;
    }
    r.handMade = static_cast<int16_t>(
        std::clamp(evaluator.HandMade(FromBoard(s->pos, r.side), r.side), -32000, 32000));
    if (std::fwrite(&r, sizeof r, 1, g) != 1) {
      std::fprintf(stderr, "cannot write %s\n", out);
      std::fclose(f);
      std::fclose(g);
      return 1;
    }
    ++n;
  }
  std::fclose(f);
  std::fclose(g);
  std::printf("%lu records annotated, %lu refused\n", static_cast<unsigned long>(n),
              static_cast<unsigned long>(refused));
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: quorvane_selfplay --out PREFIX [--threads T] [--games G] [--nodes N]\n"
               "                         [--seed S] [--random-plies R] [--net FILE]\n");
  return 2;
}

bool Number(const char* text, uint64_t lo, uint64_t hi, uint64_t* out) {
  char* end = nullptr;
  const unsigned long long v = std::strtoull(text, &end, 10);
  if (end == text || *end != '\0' || v < lo || v > hi || text[0] == '-') return false;
  *out = v;
  return true;
}

int Main(int argc, char** argv) {
  Options o;
  if (argc == 4 && std::strcmp(argv[1], "--annotate") == 0) return Annotate(argv[2], argv[3]);
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc) return Usage();
    const char* v = argv[++i];
    uint64_t n = 0;
    if (a == "--out") {
      o.out = v;
    } else if (a == "--net") {
      o.net = v;
    } else if (a == "--threads" && Number(v, 1, 64, &n)) {
      o.threads = static_cast<int>(n);
    } else if (a == "--games" && Number(v, 1, UINT64_MAX / 2, &n)) {
      o.games = n;
    } else if (a == "--nodes" && Number(v, 100, 100000000, &n)) {
      o.nodes = n;
    } else if (a == "--seed" && Number(v, 0, UINT64_MAX, &n)) {
      o.seed = n;
    } else if (a == "--random-plies" && Number(v, 0, 40, &n)) {
      o.randomPlies = static_cast<int>(n);
    } else {
      return Usage();
    }
  }
  if (o.out.empty()) return Usage();
  nnue::EvalChoice eval;
  if (!o.net.empty()) {
    std::string fault;
    if (!eval.Set(o.net, &fault)) {
      std::fprintf(stderr, "%s\n", fault.c_str());
      return 1;
    }
  }
  o.network = eval.Active();
  std::printf("evaluation %s\n", eval.Name().c_str());
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (int t = 0; t < o.threads; ++t) threads.emplace_back(Worker, std::cref(o), t);
  std::atomic<bool> done{false};
  std::thread progress([&] {
    int tick = 0;
    while (!done) {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      if (++tick % 300 != 0) continue;
      const double sec =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      std::fprintf(stderr, "%.0f s: %lu games, %lu positions (%.0f/s)\n", sec,
                   static_cast<unsigned long>(gGames), static_cast<unsigned long>(gPositions),
                   gPositions / sec);
    }
  });
  for (std::thread& t : threads) t.join();
  done = true;
  progress.join();
  const double sec =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("games %lu  positions %lu  plies %lu  openings refused %lu  seconds %.0f\n",
              static_cast<unsigned long>(gGames), static_cast<unsigned long>(gPositions),
              static_cast<unsigned long>(gPlies), static_cast<unsigned long>(gSkipped), sec);
  return gFailed ? 1 : 0;
}

}  // namespace
}  // namespace quorvane::strong

int main(int argc, char** argv) { return quorvane::strong::Main(argc, argv); }
