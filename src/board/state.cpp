#include "board/state.h"

namespace quorvane {

volatile std::sig_atomic_t quit = 0;
volatile std::sig_atomic_t timeout = 0;
volatile std::sig_atomic_t bothsides = 0;
int16_t mate = 0;
int16_t force = 0;
int16_t computer = ColorBlack;
int16_t opponent = ColorWhite;
int16_t player = ColorWhite;
int32_t xboard_mode = 0;
int32_t analyze_on = 0;

int16_t post = 1;
int16_t lpost = 0;
int16_t easy = 1;
int16_t beep = 1;
int16_t reverse = 0;
int16_t rcptr = 1;
int16_t dither = 0;
int16_t contempt = 0;
int16_t MaxSearchDepth = 29;

int16_t Sdepth = 0;
uint16_t hint = 0;

std::array<uint16_t, kMaxPly> killr0{};
std::array<uint16_t, kMaxPly> killr1{};
std::array<uint16_t, kMaxPly> killr2{};
std::array<uint16_t, kMaxPly> killr3{};
uint16_t PV = 0;
std::array<uint8_t, kHistorySize> history{};

}  // namespace quorvane
