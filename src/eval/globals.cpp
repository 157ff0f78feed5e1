#include "eval/globals.h"

namespace quorvane {

EvalContext evalContext;

}  // namespace quorvane
