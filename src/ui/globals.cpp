#include "ui/globals.h"

namespace quorvane {

Search theSearch;

}  // namespace quorvane
