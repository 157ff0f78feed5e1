#include "uci/uci.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/board.h"
#include "board/fen.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/state.h"
#include "eval/weights.h"
#include "search/book.h"
#include "search/clock.h"
#include "search/report.h"
#include "search/select.h"
#include "search/tt.h"
#include "uci/time_budget.h"
#include "ui/flags.h"
#include "ui/platform.h"
#include "ui/search_choice.h"
#include "ui/startup.h"

namespace quorvane::uci {

namespace {

// ---- input and output -------------------------------------------------------------------

void Send(const std::string& line) {
  std::fputs(line.c_str(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

void Tell(const std::string& text) { Send("info string " + text); }

// One line of any length; false at the end of input.
bool ReadAnyLine(std::string* line) {
  line->clear();
  for (;;) {
    const int ch = std::getc(stdin);
    if (ch == EOF) {
      std::clearerr(stdin);
      return !line->empty();
    }
    if (ch == '\n') break;
    line->push_back(static_cast<char>(ch));
  }
  if (!line->empty() && line->back() == '\r') line->pop_back();
  return true;
}

std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A whole decimal number within [lo, hi]; false for anything else.
bool ReadNumber(const std::string& word, int64_t lo, int64_t hi, int64_t* value) {
  if (word.empty() || word.size() > 15) return false;
  size_t i = word[0] == '-' ? 1 : 0;
  if (i == word.size()) return false;
  for (size_t k = i; k < word.size(); ++k) {
    if (!std::isdigit(static_cast<unsigned char>(word[k]))) return false;
  }
  const int64_t v = std::stoll(word);
  if (v < lo || v > hi) return false;
  *value = v;
  return true;
}

// ---- the engine's state as UCI sees it -----------------------------------------------------

struct Options {
  int64_t hashMb = 0;
  bool ownBook = true;
  bool ponder = false;
  int64_t contempt = 0;
  int64_t moveOverhead = 30;
};

struct Session {
  Options options;
  int16_t sideToMove = ColorWhite;
  bool fromStart = true;            // the position is the start and the moves played from it
  bool quit = false;                // the program ends
  std::deque<std::string> pending;  // lines read during a search, for after it
};

Session session;

void Handshake() {
  Send("id name Quorvane " + std::string(kVersion));
  Send("id author the Quorvane developers");
  Send("option name Hash type spin default 0 min 0 max 256");
  Send("option name OwnBook type check default true");
  Send("option name Ponder type check default false");
  Send("option name Contempt type spin default 0 min -9000 max 9000");
  Send("option name Move Overhead type spin default 30 min 0 max 5000");
  Send("option name Search type combo default Classic var Classic var Strong");
  Send("uciok");
}

// A new game: the start position, an empty record, fresh memory, the table emptied, the
// book read again.
void NewGame() {
  SetupStartingPosition();
  searchMemory = SearchMemory{};
  gameFacts = GameFacts{};
  EmptyHashTable();
  ClearStrongSearch();
  GetOpenings();
  session.sideToMove = ColorWhite;
  session.fromStart = true;
}

void SetOption(const std::vector<std::string>& w) {
  // setoption name <id...> [value <x...>]
  std::string name, value;
  bool inValue = false;
  for (size_t i = 1; i < w.size(); ++i) {
    if (i == 1 && w[i] == "name") continue;
    if (!inValue && w[i] == "value") {
      inValue = true;
      continue;
    }
    std::string& to = inValue ? value : name;
    if (!to.empty()) to += ' ';
    to += w[i];
  }
  const std::string id = Lower(name);
  Options& o = session.options;
  int64_t v = 0;
  auto check = [&](bool* to) {
    const std::string lv = Lower(value);
    if (lv != "true" && lv != "false") return false;
    *to = lv == "true";
    return true;
  };
  bool ok = true;
  if (id == "hash") {
    // The strong search's table takes the size too (0: its default).
    ok = ReadNumber(value, 0, 256, &v) && ResizeHashTable(static_cast<int>(v)) &&
         SetStrongTableSize(v);
    if (ok) o.hashMb = v;
  } else if (id == "search") {
    const std::string lv = Lower(value);
    ok = lv == "classic" || lv == "strong";
    if (ok) ChooseSearch(lv == "strong" ? SearchKind::Strong : SearchKind::Classic);
  } else if (id == "ownbook") {
    ok = check(&o.ownBook);
  } else if (id == "ponder") {
    ok = check(&o.ponder);
  } else if (id == "contempt") {
    ok = ReadNumber(value, -9000, 9000, &v);
    if (ok) o.contempt = v;
  } else if (id == "move overhead") {
    ok = ReadNumber(value, 0, 5000, &v);
    if (ok) o.moveOverhead = v;
  } else {
    Tell("no such option: " + name);
    return;
  }
  if (!ok) Tell("bad value for " + name + ": " + value);
}

// ---- positions ---------------------------------------------------------------------------

// Plays a move given as coordinates (e7e8n makes a knight); false when it is not a legal
// move here, and then nothing changes.
bool PlayUciMove(const std::string& text) {
  if (text.size() < 4 || text.size() > 5) return false;
  const int16_t side = session.sideToMove;
  const int16_t ep = epsquare;
  TrPnt[2] = 0;
  MoveList(side, 2);
  for (int i = TrPnt[2]; i < TrPnt[3]; ++i) {
    const MoveNode node = Tree[i];
    if (text.compare(0, 4, CoordinateText(PackMove(node.fromSq, node.toSq)).mvstr1) != 0) {
      continue;
    }
    const bool promotes = (node.moveFlags & MovePromote) != 0;
    int16_t piece = PieceQueen;
    if (text.size() == 5) {
      switch (text[4]) {
        case 'q': piece = PieceQueen; break;
        case 'r': piece = PieceRook; break;
        case 'b': piece = PieceBishop; break;
        case 'n': piece = PieceKnight; break;
        default: return false;
      }
      if (!promotes) return false;
    }
    if (board[node.toSq] == PieceKing) return false;
    int16_t b, c, sf, st;
    MakeMove(side, &node, &b, &c, &sf, &st);
    if (SqAtakd(PieceList[side][0], otherside[side])) {
      UnmakeMove(side, &node, b, c, sf, st);
      epsquare = ep;
      return false;
    }
    if (promotes && piece != PieceQueen) {
      board[node.toSq] = piece;  // the interface's choice; the lists follow
      InitializeStats();
    }
    // A capture, pawn move or castling starts the fifty-move count afresh.
    if ((node.moveFlags & (MoveCapture | MoveCastle | MovePromote)) ||
        board[node.toSq] == PiecePawn) {
      Game50 = GameCnt;
    }
    GameRecord& rec = GameList[GameCnt];
    rec.gameScore = 0;
    rec.searchDepth = 0;
    rec.nodeCount = 0;
    rec.elapsed = 0;
    session.sideToMove = otherside[side];
    return true;
  }
  return false;
}

void SetPositionCommand(const std::vector<std::string>& w) {
  size_t i = 1;
  const Position before = position;
  const GameHistory* beforeHistory = new GameHistory(gameHistory);
  const int16_t beforeSide = session.sideToMove;
  const bool beforeStart = session.fromStart;
  auto restore = [&](const std::string& why) {
    position = before;
    gameHistory = *beforeHistory;
    session.sideToMove = beforeSide;
    session.fromStart = beforeStart;
    Tell(why + "; the position is unchanged");
  };
  if (i < w.size() && w[i] == "startpos") {
    SetupStartingPosition();
    session.sideToMove = ColorWhite;
    session.fromStart = true;
    ++i;
  } else if (i < w.size() && w[i] == "fen") {
    std::string fen;
    for (++i; i < w.size() && w[i] != "moves"; ++i) fen += w[i] + " ";
    FenPosition p;
    std::string fault;
    if (!ParseFen(fen, &p, &fault) || !SetFenPosition(p, &fault)) {
      restore("bad FEN (" + fault + ")");
      delete beforeHistory;
      return;
    }
    session.sideToMove = p.sideToMove;
    session.fromStart = false;
  } else {
    restore("position needs startpos or fen");
    delete beforeHistory;
    return;
  }
  delete beforeHistory;
  if (i < w.size() && w[i] != "moves") {
    Tell("unexpected word " + w[i] + " in position");
    return;
  }
  for (++i; i < w.size(); ++i) {
    if (GameCnt >= kMaxGamePlies - 1) {
      Tell("game record full at move " + w[i] + "; the moves after it are ignored");
      return;
    }
    if (!PlayUciMove(w[i])) {
      Tell("illegal move " + w[i] + "; the moves after it are ignored");
      return;
    }
  }
}

// ---- the search --------------------------------------------------------------------------

// Mate distances in moves from the engine's mate scores, from the side to move's view.
std::string ScoreText(int16_t score) {
  // At least a move either way: the root's "no move could be played" reads as mated at once.
  if (score > kMateRange) {
    return "mate " + std::to_string(std::max((kNoReply - score + 1) / 2, 1));
  }
  if (score < -kMateRange) {
    return "mate -" + std::to_string(std::max((kNoReply + score + 1) / 2, 1));
  }
  return "cp " + std::to_string(score);
}

// The strong search's scores: mates only within its mate range (plies from the root), every
// other score in centipawns.
std::string StrongScoreText(int16_t score) {
  constexpr int kMateRangePlies = 128;
  if (score >= kNoReply - kMateRangePlies)
    return "mate " + std::to_string((kNoReply - score + 1) / 2);
  if (score <= -(kNoReply - kMateRangePlies)) {
    const int moves = (kNoReply + score) / 2;
    return moves == 0 ? "mate 0" : "mate -" + std::to_string(moves);
  }
  return "cp " + std::to_string(score);
}

// The principal variation as the GUI reads it: played out on the board, each move checked
// legal (the line stops at the first that is not: past a mate the search's line can hold a
// move of the mated king), promotions with their letter. The position is left as it was.
std::string PvText(const uint16_t* line) {
  const Position saved = position;
  const int16_t savedCnt = GameCnt;
  const GameRecord savedNext = GameList[GameCnt + 1];
  const int16_t savedTrPnt = TrPnt[kMaxPly - 1], savedBase = TrPnt[kMaxPly - 2];
  // The last ply segments of the tree, beyond any the search uses for its line.
  constexpr int16_t kPly = kMaxPly - 2;
  TrPnt[kPly] = static_cast<int16_t>(kTreeLimit);
  std::string text;
  int16_t side = session.sideToMove;
  for (int i = 1; i < kMaxPly && line[i] != 0 && GameCnt + 1 < kGameListSize - 1; ++i) {
    MoveList(side, kPly);
    bool played = false;
    for (int k = TrPnt[kPly]; k < TrPnt[kPly + 1]; ++k) {
      const MoveNode node = Tree[k];
      if (PackMove(node.fromSq, node.toSq) != line[i] || board[node.toSq] == PieceKing) continue;
      int16_t b, c, sf, st;
      MakeMove(side, &node, &b, &c, &sf, &st);
      if (SqAtakd(PieceList[side][0], otherside[side])) break;  // stays made: all is put back
      text += ' ';
      text += CoordinateText(line[i]).mvstr1;
      if (node.moveFlags & MovePromote) text += 'q';
      played = true;
      break;
    }
    if (!played) break;
    side = otherside[side];
  }
  position = saved;
  GameCnt = savedCnt;
  GameList[GameCnt + 1] = savedNext;
  TrPnt[kMaxPly - 1] = savedTrPnt;
  TrPnt[kMaxPly - 2] = savedBase;
  return text;
}

class UciReporter : public SearchReporter {
 public:
  GoLimits go;
  Budget ponderBudget{kNoLimitMs, kNoLimitMs};
  bool stop = false;
  bool pondering = false;
  bool budgetRenewed = false;  // a ponderhit's budget, not yet taken by the strong search
  unsigned calls = 0;

  void Iteration(int16_t score, const uint16_t* line, char mark) override {
    // A root whose moves were not scored yet (a search stopped at once) has nothing to say.
    if (score < kUnsearched || score > kKingCapture) return;
    const int64_t ms = ThinkingMs();
    std::string text = "info depth " + std::to_string(Sdepth) + " score " + ScoreText(score);
    if (mark == '+') text += " lowerbound";
    if (mark == '-') text += " upperbound";
    text += " nodes " + std::to_string(NodeCnt);
    text +=
        " nps " + std::to_string(static_cast<int64_t>(NodeCnt) * 1000 / std::max<int64_t>(ms, 1));
    text += " time " + std::to_string(ms);
    const std::string pv = PvText(line);
    if (!pv.empty()) text += " pv" + pv;
    Send(text);
  }

  // The strong search's lines: its own depth, selective depth, table use and figures.
  void Progress(const SearchProgress& p) override {
    const int64_t ms = std::max<int64_t>(p.ms, 0);
    std::string text = "info depth " + std::to_string(p.depth) + " seldepth " +
                       std::to_string(std::max(p.seldepth, p.depth)) + " score " +
                       StrongScoreText(p.score);
    if (p.mark == '+') text += " lowerbound";
    if (p.mark == '-') text += " upperbound";
    text += " nodes " + std::to_string(p.nodes);
    text +=
        " nps " + std::to_string(p.nodes * 1000 / static_cast<uint64_t>(std::max<int64_t>(ms, 1)));
    text += " hashfull " + std::to_string(p.hashfull);
    text += " time " + std::to_string(ms);
    const std::string pv = PvText(p.line);
    if (pv.empty()) return;  // every scored line carries its move
    Send(text + " pv" + pv);
  }

  bool TakeNewBudget(int64_t* targetMs, int64_t* hardMs) override {
    if (!budgetRenewed) return false;
    budgetRenewed = false;
    *targetMs = ponderBudget.targetMs;
    *hardMs = ponderBudget.hardMs;
    return true;
  }

  bool StopNow() override {
    // Asked every 500 nodes; a look at the input every fourth time costs nothing measurable
    // and still answers within a couple of milliseconds.
    if (++calls % 4 == 0) ServeInput();
    if (go.nodes > 0 && static_cast<int64_t>(NodeCnt) >= go.nodes) stop = true;
    return stop || session.quit;
  }

  // Lines that arrive while the search runs: some are answered at once, the rest wait.
  void ServeInput() {
    while (!stop && !session.quit && quorvane::InputWaiting()) {  // the platform's, not ours
      std::string line;
      if (!ReadAnyLine(&line)) {
        session.quit = true;  // the end of input is a quit
        return;
      }
      Serve(line);
    }
  }

  void Serve(const std::string& line) {
    const std::vector<std::string> w = Words(line);
    const std::string cmd = w.empty() ? "" : w[0];
    if (cmd == "isready") {
      Send("readyok");
    } else if (cmd == "stop") {
      stop = true;
    } else if (cmd == "quit") {
      session.quit = true;
    } else if (cmd == "ponderhit") {
      PonderHit();
    } else if (!cmd.empty()) {
      session.pending.push_back(line);
    }
  }

  // The opponent played the expected move: the search goes on, now on the clock.
  void PonderHit() {
    if (!pondering) return;
    pondering = false;
    budgetRenewed = true;
    time0Ms = CurrentTimeMs();
    ResponseTime = static_cast<int32_t>(std::min<int64_t>(ponderBudget.targetMs, 100000000));
    HardLimitMs = ponderBudget.hardMs;
    ExtraTime = 0;
  }

  // An infinite or ponder search that ended by itself waits for its "stop" or "ponderhit".
  void WaitForRelease() {
    while ((go.infinite || pondering) && !stop && !session.quit) {
      std::string line;
      if (!ReadAnyLine(&line)) {
        session.quit = true;
        return;
      }
      Serve(line);
    }
  }
};

bool IsLegalReply(uint16_t move, int16_t side) {
  if (move == 0) return false;
  TrPnt[2] = 0;
  MoveList(side, 2);
  for (int i = TrPnt[2]; i < TrPnt[3]; ++i) {
    const MoveNode node = Tree[i];
    if (PackMove(node.fromSq, node.toSq) != move || board[node.toSq] == PieceKing) continue;
    return !LeavesKingAttacked(side, node);
  }
  return false;
}

std::string MoveWithPromotion(uint16_t move, uint16_t flags) {
  std::string text = CoordinateText(move).mvstr1;
  if (flags & MovePromote) text += 'q';  // the engine's own promotions make queens
  return text;
}

bool ParseGo(const std::vector<std::string>& w, GoLimits* go) {
  const bool white = session.sideToMove == ColorWhite;
  for (size_t i = 1; i < w.size(); ++i) {
    const std::string& k = w[i];
    int64_t v = 0;
    auto number = [&](int64_t lo, int64_t hi) {
      return i + 1 < w.size() && ReadNumber(w[i + 1], lo, hi, &v) && (++i, true);
    };
    constexpr int64_t kBig = 1000000000000LL;
    if (k == "infinite") {
      go->infinite = true;
    } else if (k == "ponder") {
      go->ponder = true;
    } else if (k == "wtime" || k == "btime") {
      if (!number(-kBig, kBig)) return false;
      if ((k == "wtime") == white) go->time = std::max<int64_t>(v, 0);
    } else if (k == "winc" || k == "binc") {
      if (!number(-kBig, kBig)) return false;
      if ((k == "winc") == white) go->inc = std::max<int64_t>(v, 0);
    } else if (k == "movestogo") {
      if (!number(0, 100000)) return false;
      go->movesToGo = v;
    } else if (k == "movetime") {
      if (!number(0, kBig)) return false;
      go->moveTime = v;
    } else if (k == "depth") {
      if (!number(1, 1000)) return false;
      go->depth = v;
    } else if (k == "nodes") {
      if (!number(1, kBig)) return false;
      go->nodes = v;
    } else if (k == "mate" || k == "searchmoves") {
      // Accepted and not followed: the search has no such limits.
      while (i + 1 < w.size() && w[i + 1] != "wtime" && w[i + 1] != "btime" &&
             w[i + 1] != "depth" && w[i + 1] != "nodes" && w[i + 1] != "movetime" &&
             w[i + 1] != "infinite" && w[i + 1] != "ponder" && w[i + 1] != "winc" &&
             w[i + 1] != "binc" && w[i + 1] != "movestogo") {
        ++i;
      }
    } else {
      return false;
    }
  }
  return true;
}

void Go(const std::vector<std::string>& w) {
  GoLimits go;
  if (!ParseGo(w, &go)) {
    Tell("malformed go: " + w.back());
    return;
  }
  // A plain "go" searches until told to stop.
  if (go.time < 0 && go.moveTime < 0 && go.depth == 0 && go.nodes == 0) go.infinite = true;
  const int16_t side = session.sideToMove;
  computer = side;
  opponent = otherside[side];
  contempt = static_cast<int16_t>(session.options.contempt);
  MaxSearchDepth = static_cast<int16_t>(go.depth > 0 ? std::min<int64_t>(go.depth, 29) : 29);
  Sdepth = 0;

  UciReporter reporter;
  reporter.go = go;
  reporter.pondering = go.ponder;
  const Budget budget = ComputeBudget(go, session.options.moveOverhead);
  reporter.ponderBudget = budget;
  const bool unlimited = go.infinite || go.ponder;
  TurnOptions options;
  options.msTiming = true;
  options.budgetMs = unlimited ? kNoLimitMs : budget.targetMs;
  options.hardMs = unlimited ? kNoLimitMs : budget.hardMs;
  options.alwaysMove = true;

  // The book only from the start position, along the moves given.
  BookLine* const book = Book;
  const bool useBook = session.options.ownBook && session.fromStart;
  if (!useBook) Book = nullptr;
  const Position before = position;
  const GameHistory* history = new GameHistory(gameHistory);

  InstallReporter(&reporter);
  ElapsedTime(kTurnBoundary);  // the turn starts now
  const MoveDecision d = SelectChosenMove(side, kPlayMove, options);
  reporter.WaitForRelease();
  InstallReporter(nullptr);

  const uint16_t ponderMove = d.played && IsLegalReply(hint, otherside[side]) ? hint : 0;
  std::string text = "bestmove ";
  text += d.played ? MoveWithPromotion(d.move, d.flags) : "0000";
  if (ponderMove != 0) text += std::string(" ponder ") + CoordinateText(ponderMove).mvstr1;
  // The position stays the interface's: the move played for the search is taken back.
  position = before;
  gameHistory = *history;
  delete history;
  if (!useBook) Book = book;
  Send(text);
}

// ---- the loop ----------------------------------------------------------------------------

bool NextLine(std::string* line) {
  if (!session.pending.empty()) {
    *line = session.pending.front();
    session.pending.pop_front();
    return true;
  }
  return ReadAnyLine(line);
}

void Execute(const std::string& line) {
  const std::vector<std::string> w = Words(line);
  if (w.empty()) return;
  const std::string& cmd = w[0];
  if (cmd == "uci") {
    Handshake();
  } else if (cmd == "isready") {
    Send("readyok");
  } else if (cmd == "ucinewgame") {
    NewGame();
  } else if (cmd == "setoption") {
    SetOption(w);
  } else if (cmd == "position") {
    SetPositionCommand(w);
  } else if (cmd == "go") {
    Go(w);
  } else if (cmd == "quit") {
    session.quit = true;
  } else if (cmd == "debug" || cmd == "stop" || cmd == "ponderhit" || cmd == "register") {
    // Nothing to do: no search runs, and there is no debug output.
  }
  // Any other word is ignored, as the protocol asks.
}

}  // namespace

int RunUci() {
  session = Session{};
  InstallInterruptHandler(catch_sigint);  // an interface's interrupt does not end the program
  // The console's prompt is still open on its line: the protocol starts on a fresh one.
  if (!xboard_mode) Send("");
  NewGame();
  Handshake();
  std::string line;
  while (!session.quit && NextLine(&line)) Execute(line);
  FreeBook();
  FreeHashTable();
  return 0;
}

}  // namespace quorvane::uci
