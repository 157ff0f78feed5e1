#include "harness.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "board/attacks.h"
#include "board/board.h"
#include "board/gamemove.h"
#include "board/invariants.h"
#include "board/letters.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/placement.h"
#include "board/state.h"
#include "eval/score.h"
#include "eval/sqvalue.h"
#include "eval/weights.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/engine.h"
#include "search/search.h"
#include "search/select.h"
#include "search/tt.h"
#include "ui/console.h"
#include "ui/edit.h"
#include "ui/flags.h"

namespace quorvane::fuzz {

long checkedMoves = 0;
int engineTurns = 0;

namespace {

// Self-play can run a whole game per "both"; past this many engine turns an input is
// ended as a "quit" would end it, so that no input runs for more than a few seconds.
constexpr int kMaxEngineTurns = 700;

std::string base;     // private directory: stdin and scratch files
std::string workDir;  // the engine's working directory, inside base
bool confined = false;
// Where the fuzzer writes a finding, perhaps while the engine is confined.
std::vector<std::string> findingPaths;

bool IsFindingPath(const char* path) {
  for (const std::string& p : findingPaths) {
    if (std::strncmp(path, p.c_str(), p.size()) == 0) return true;
  }
  return false;
}

// At a normal end the directory goes; after a finding it stays for a look.
void RemoveSandbox() {
  ClearSandbox();
  rmdir(workDir.c_str());
  unlink((base + "/stdin").c_str());
  rmdir(base.c_str());
}

}  // namespace

[[noreturn]] void Fail(const char* where, const std::string& what) {
  confined = false;
  std::fprintf(stderr, "\n*** %s: %s\n", where, what.c_str());
  std::fflush(stderr);
  std::abort();
}

void EnterSandbox(int argc, char** argv) {
  if (!workDir.empty()) return;
  for (int i = 1; i < argc; ++i) {
    for (const char* flag : {"-artifact_prefix=", "-exact_artifact_path="}) {
      const size_t n = std::strlen(flag);
      if (std::strncmp(argv[i], flag, n) == 0 && argv[i][n] != '\0') {
        findingPaths.push_back(argv[i] + n);
      }
    }
  }
  const char* tmp = std::getenv("TMPDIR");
  std::string templ =
      std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/quorvane-fuzz-XXXXXX";
  if (mkdtemp(templ.data()) == nullptr) Fail("sandbox", "cannot make a temporary directory");
  base = templ;
  workDir = base + "/work";
  if (mkdir(workDir.c_str(), 0700) != 0 || chdir(workDir.c_str()) != 0) {
    Fail("sandbox", "cannot enter " + workDir);
  }
  std::atexit(RemoveSandbox);
  // The fuzzer reports on stderr; the engine's own output is of no interest.
  if (std::freopen("/dev/null", "w", stdout) == nullptr) Fail("sandbox", "no /dev/null");
}

void ClearSandbox() {
  DIR* d = opendir(workDir.c_str());
  if (d == nullptr) return;
  while (dirent* e = readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    unlink((workDir + "/" + e->d_name).c_str());
  }
  closedir(d);
}

void WriteSandboxFile(const char* name, const uint8_t* data, size_t size) {
  const std::string path = name[0] == '/' ? std::string(name) : workDir + "/" + name;
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) Fail("sandbox", "cannot write " + path);
  if (size > 0) std::fwrite(data, 1, size, f);
  std::fclose(f);
}

void WriteSandboxFile(const char* name, const std::string& text) {
  WriteSandboxFile(name, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

std::string PrivatePath(const char* name) { return base + "/" + name; }

void SetConfined(bool on) { confined = on; }

std::unique_ptr<Console> StartEngine() {
  // A fresh engine object for every input: a session begins from nothing left over, and what
  // draws from the noise generator draws the same for every input.
  auto engine = std::make_unique<Console>();
  if (!AllocateHashTable(engine->table())) Fail("start-up", "no memory for the table");
  return engine;
}

void ResetProcessState() {
  engineTurns = 0;
  quit = bothsides = stopSearch = 0;
}

std::vector<uint16_t> LegalMoves(Search& s, int16_t side) {
  // Everything MoveList, MakeMove and UnmakeMove may touch, kept off the stack.
  struct Saved {
    Position pos;
    MoveTree tree;
    GameHistory game;
    SearchMemory memory;
  };
  const auto saved = std::make_unique<Saved>(Saved{s.pos, s.tree(), s.game(), s.memory()});

  std::vector<uint16_t> legal;
  s.TrPnt[1] = 0;
  // Taking a king is never a move: the game is already over.
  for (const MoveNode& node :
       quorvane::LegalMoves(s.pos, s.tree(), s.game(), s.memory(), side, 1)) {
    legal.push_back(PackMove(node.fromSq, node.toSq));
  }

  s.pos = saved->pos;
  s.tree() = saved->tree;
  s.game() = saved->game;
  s.memory() = saved->memory;
  return legal;
}

void CheckGame(const Search& s, const char* where) {
  const std::string bad = BoardInconsistency(s.pos);
  if (!bad.empty()) Fail(where, "board inconsistent: " + bad);
  if (!PlacementIsSound(s.pos.board, s.pos.color)) Fail(where, "a position nobody can play from");
  if (BothKingsAttacked(s.pos)) Fail(where, "both kings attacked");
  if (s.GameCnt < -1 || s.GameCnt > kMaxGamePlies) {
    Fail(where, "GameCnt out of range: " + std::to_string(s.GameCnt));
  }
  if (s.MaxSearchDepth < 1 || s.MaxSearchDepth > kMaxPly - 1) {
    Fail(where, "MaxSearchDepth out of range: " + std::to_string(s.MaxSearchDepth));
  }
}

void CheckSides(const Search& s, const char* where) {
  if (s.computer < 0 || s.computer > 1 || s.opponent != otherside[s.computer]) {
    Fail(where, "sides out of range: computer " + std::to_string(s.computer) + ", opponent " +
                    std::to_string(s.opponent));
  }
}

namespace {

std::string MoveText(uint16_t mv) {
  const char text[5] = {
      static_cast<char>('a' + MoveFrom(mv) % 8), static_cast<char>('1' + MoveFrom(mv) / 8),
      static_cast<char>('a' + MoveTo(mv) % 8), static_cast<char>('1' + MoveTo(mv) / 8), '\0'};
  return text;
}

// The board after the move (white in capitals, rank 8 first), the moves that were legal and
// the game so far, for the report of an illegal move.
std::string Situation(const Search& s, const std::vector<uint16_t>& legal) {
  std::string out = "\n";
  for (int r = 7; r >= 0; --r) {
    for (int c = 0; c < 8; ++c) {
      const int sq = r * 8 + c;
      const char letter = LowerPieceLetter(s.pos.board[sq]);
      out += s.pos.color[sq] == ColorWhite ? static_cast<char>(letter - 32)
                                           : (s.pos.color[sq] == ColorNone ? '.' : letter);
    }
    out += "\n";
  }
  out += "legal:";
  for (uint16_t m : legal) out += " " + MoveText(m);
  out += "\ngame:";
  for (int i = 0; i <= s.GameCnt; ++i) out += " " + MoveText(s.GameList[i].packedMove);
  return out;
}

void CheckPlayed(Search& s, const char* where, int16_t side, const std::vector<uint16_t>& legal) {
  const uint16_t mv = s.GameList[s.GameCnt].packedMove;
  if (std::find(legal.begin(), legal.end(), mv) == legal.end()) {
    Fail(where, "side " + std::to_string(side) + " played " + MoveText(mv) + ", not a legal move" +
                    Situation(s, legal));
  }
  if (s.pos.color[MoveTo(mv)] != side) Fail(where, "the moved piece is not the mover's");
  ++checkedMoves;
  CheckGame(s, where);
}

}  // namespace

}  // namespace quorvane::fuzz

using quorvane::fuzz::CheckPlayed;

// Interposed by the link (--wrap) so every move of a fuzzed session is checked as it is made.
extern "C" {

void __real__ZN8quorvane10EngineMoveERNS_7ConsoleEss(quorvane::Console& s, int16_t side,
                                                     int16_t mode);
int16_t __real__ZN8quorvane10VerifyMoveERNS_7ConsoleEPKcsPt(quorvane::Console& s, const char* text,
                                                            int16_t mode, uint16_t* packed);
std::FILE* __real_fopen(const char* path, const char* mode);

void __wrap__ZN8quorvane10EngineMoveERNS_7ConsoleEss(quorvane::Console& s, int16_t side,
                                                     int16_t mode) {
  using namespace quorvane;
  const int16_t before = s.GameCnt;
  const std::vector<uint16_t> legal =
      mode == 1 ? fuzz::LegalMoves(s, side) : std::vector<uint16_t>{};
  __real__ZN8quorvane10EngineMoveERNS_7ConsoleEss(s, side, mode);
  if (++fuzz::engineTurns >= fuzz::kMaxEngineTurns) quit = 1;
  if (mode != 1 || s.GameCnt == before) {
    fuzz::CheckGame(s, "after the engine's turn");
    return;
  }
  if (s.GameCnt != before + 1) fuzz::Fail("EngineMove", "the record grew by more than one move");
  CheckPlayed(s, "engine move", side, legal);
}

int16_t __wrap__ZN8quorvane10VerifyMoveERNS_7ConsoleEPKcsPt(quorvane::Console& s, const char* text,
                                                            int16_t mode, uint16_t* packed) {
  using namespace quorvane;
  const int16_t side = s.opponent;
  const int16_t before = s.GameCnt;
  const std::vector<uint16_t> legal =
      mode == 0 ? fuzz::LegalMoves(s, side) : std::vector<uint16_t>{};
  const int16_t r = __real__ZN8quorvane10VerifyMoveERNS_7ConsoleEPKcsPt(s, text, mode, packed);
  if (mode != 0) return r;
  if (r == 1) {
    if (s.GameCnt != before + 1) fuzz::Fail("VerifyMove", "accepted, but the record did not grow");
    CheckPlayed(s, "typed move", side, legal);
  } else if (s.GameCnt != before) {
    fuzz::Fail("VerifyMove", "refused, but the record changed");
  }
  return r;
}

std::FILE* __wrap_fopen(const char* path, const char* mode) {
  if (quorvane::fuzz::confined && std::strchr(path, '/') != nullptr &&
      !quorvane::fuzz::IsFindingPath(path)) {
    errno = EACCES;
    return nullptr;
  }
  return __real_fopen(path, mode);
}

}  // extern "C"
