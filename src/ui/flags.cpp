/*
 * Defines the flags shared with the interrupt handlers, both initially clear.
 */
#include "ui/flags.h"

namespace quorvane {

volatile std::sig_atomic_t bothsides = 0;
volatile std::sig_atomic_t stopSearch = 0;

}  // namespace quorvane
