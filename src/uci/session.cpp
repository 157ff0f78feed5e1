#include "uci/session.h"

namespace quorvane::uci {

Session session;

}  // namespace quorvane::uci
