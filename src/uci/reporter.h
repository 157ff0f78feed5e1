// What a UCI search tells the GUI while it runs (the info lines), and the input it serves
// meanwhile.
#pragma once

#include <cstdint>
#include <string>

#include "board/types.h"
#include "search/report.h"
#include "uci/session.h"
#include "uci/time_budget.h"

namespace quorvane::uci {

// "cp S", or "mate N" (moves, negative when the side to move is mated) for a real mate score.
std::string ScoreText(Score score);
// The same for the strong search, whose mates reach further from the root.
std::string StrongScoreText(Score score);

// "wdl W D L" for a strong-search score (per mille, for the side to move) on a board of that
// material: a mate is a certain win or loss.
std::string WdlText(Score score, int material);

class UciReporter : public SearchReporter {
 public:
  // s: the engine object that searches; session: the front end's state, whose pending lines
  // and quit the input served meanwhile feeds; side: the side to move at the root;
  // ponderBudget: the time the search gets from "ponderhit" on.
  UciReporter(EngineSession& s, Session& session, const GoLimits& go, const Budget& ponderBudget,
              int16_t side);

  void Iteration(int16_t score, const uint16_t* line, char mark) override;
  bool StopNow() override;
  // The strong search's reports: its lines, its root move. (A stop and the budget after
  // "ponderhit" go to the session, which hands them to the search.)
  void Progress(const SearchProgress& progress) override;
  void CurrentMove(int depth, uint16_t move, uint16_t flags, int number) override;

  // After the search. A search stopped in the middle of an iteration ends its report with the
  // best line found (whose first move is bestMove), not with the unfinished depth.
  void FinishReport(uint16_t bestMove, uint16_t flags, int16_t score);
  // An infinite or ponder search that ended by itself waits for its "stop" or "ponderhit".
  void WaitForRelease();

 private:
  struct Line {
    bool valid = false;
    int depth = 0;
    int selDepth = 0;
    int16_t score = 0;
    char mark = '.';
    uint16_t move = 0;
    std::string pv;  // " e2e4 e7e5 ..."
  };

  void SendLine(const Line& line) const;
  void ReportCurrentMove();
  void ServeInput();
  void Serve(const std::string& line);
  void ServePonderHit();

  EngineSession& s_;
  Session& session_;
  GoLimits go_;
  Budget ponderBudget_;
  int16_t side_;
  int16_t rootCount_;  // GameCnt at the root: the move above it is the root move searched
  int64_t startMs_;    // "go": time and speed count from here, also after "ponderhit"
  int64_t lastCurrMoveMs_;
  bool pondering_;
  bool strong_;   // the strong search runs: it reports its own figures
  int material_;  // the root's, for the chances of its scores (UCI_ShowWDL)
  unsigned calls_ = 0;
  Line best_;                // the last line whose move led the root list
  bool unfinished_ = false;  // the last report was of a depth not finished
  int lastDepth_ = 0;
};

}  // namespace quorvane::uci
