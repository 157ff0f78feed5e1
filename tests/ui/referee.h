// A board kept by the test beside the engine under test, using the engine's own generator on
// a board state of its own: it checks every move the engine prints and chooses the
// opponent's replies.
#pragma once

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "support/position.h"

namespace quorvane::test {

class Referee {
 public:
  Referee();  // the starting position, white to move

  int16_t side() const { return side_; }
  int plies() const { return plies_; }
  const Position& position() const { return board_->pos; }
  // Legal moves of the side to move in coordinate form; promotions as e7e8.
  std::vector<std::string> LegalMoves();
  bool InCheck();
  // Plays a coordinate move (a promotion letter is allowed and ignored); false when it is not
  // legal here, and then nothing changes.
  bool Play(const std::string& move);
  // A legal move chosen by rng; a promotion carries its letter q when withPromotionLetter.
  std::string RandomMove(std::mt19937& rng, bool withPromotionLetter);

 private:
  std::unique_ptr<Board> board_;  // large: kept off the stack
  int16_t side_;
  int plies_ = 0;
};

// The coordinate moves that follow each "My move is: " in a console transcript.
std::vector<std::string> ConsoleMoves(const std::string& output);

// How often text occurs in output.
int CountOf(const std::string& output, const std::string& text);

}  // namespace quorvane::test
