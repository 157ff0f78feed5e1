#include "uci/options.h"

#include "search/engine.h"
#include "search/tt.h"
#include "uci/io.h"
#include "uci/session.h"
#include "ui/version.h"

namespace quorvane::uci {

namespace {

// The name and the value of a setoption line; both may hold blanks.
void SplitOption(const std::vector<std::string>& w, std::string* name, std::string* value) {
  bool inValue = false;
  for (size_t i = 1; i < w.size(); ++i) {
    if (i == 1 && w[i] == "name") continue;
    if (!inValue && w[i] == "value") {
      inValue = true;
      continue;
    }
    std::string& to = inValue ? *value : *name;
    if (!to.empty()) to += ' ';
    to += w[i];
  }
}

bool ReadCheck(const std::string& value, bool* to) {
  const std::string v = Lower(value);
  if (v != "true" && v != "false") return false;
  *to = v == "true";
  return true;
}

// A refused allocation keeps the table there was.
void SetHash(Search& s, const std::string& value) {
  int64_t mb = 0;
  if (!ReadNumber(value, 0, kMaxHashMegabytes, &mb)) {
    Tell("bad value for Hash: " + value);
    return;
  }
  if (!ResizeHashTable(s.table(), static_cast<int>(mb))) {
    Tell("no memory for a Hash of " + value + " MB; the table stays as it was (Hash " +
         std::to_string(session.options.hashMb) + ")");
    return;
  }
  session.options.hashMb = mb;
}

}  // namespace

void Handshake() {
  Send("id name Quorvane " + std::string(kVersion));
  Send("id author the Quorvane developers");
  Send("option name Hash type spin default 0 min 0 max " + std::to_string(kMaxHashMegabytes));
  Send("option name Clear Hash type button");
  Send("option name OwnBook type check default true");
  Send("option name Ponder type check default false");
  Send("option name Contempt type spin default 0 min -9000 max 9000");
  Send("option name Move Overhead type spin default 30 min 0 max 5000");
  Send("uciok");
}

void SetOption(Search& s, const std::vector<std::string>& words) {
  std::string name, value;
  SplitOption(words, &name, &value);
  const std::string id = Lower(name);
  Options& o = session.options;
  int64_t v = 0;
  bool ok = true;
  if (id == "hash") {
    SetHash(s, value);
  } else if (id == "clear hash") {
    AgeHashTable(s.table(),
                 s.pos.hashflag);  // every entry reads as wiped, at no cost whatever the size
  } else if (id == "ownbook") {
    ok = ReadCheck(value, &o.ownBook);
  } else if (id == "ponder") {
    ok = ReadCheck(value, &o.ponder);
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

}  // namespace quorvane::uci
