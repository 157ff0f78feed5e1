#include "ui/safefile.h"

#include <cerrno>
#include <cstdarg>

#include "ui/platform.h"

namespace quorvane {

namespace {

// A new file beside target, under a name of its own (one that a crash may have left is
// skipped).
std::FILE* CreateTemporary(const std::string& target, std::string* temp) {
  const std::string dir = DirectoryOf(target.c_str());
  for (int i = 0; i < 100; ++i) {
    *temp = dir + ".quorvane-" + std::to_string(i) + ".tmp";
    std::FILE* f = CreateNewFile(*temp, target);
    if (f != nullptr || errno != EEXIST) return f;
  }
  return nullptr;
}

int Reason() { return errno != 0 ? errno : EIO; }

}  // namespace

SafeFile::SafeFile(const char* path) : target_(FileToReplace(path)) {
  errno = 0;
  if (!MayWrite(target_)) {
    Fail(Reason());  // a file kept from writing is not replaced either
    return;
  }
  if (IsReplaceable(target_)) {
    f_ = CreateTemporary(target_, &temp_);
    if (f_ != nullptr) return;
    temp_.clear();
    // A directory that takes no new file may still let its files be rewritten, in place.
    if (errno != EACCES && errno != EPERM) {
      Fail(Reason());
      return;
    }
  }
  f_ = std::fopen(target_.c_str(), "w");
  if (f_ == nullptr) Fail(Reason());
}

SafeFile::~SafeFile() { Abandon(); }

void SafeFile::Print(const char* format, ...) {
  if (f_ == nullptr || error_ != 0) return;
  va_list args;
  va_start(args, format);
  errno = 0;
  const int n = std::vfprintf(f_, format, args);
  va_end(args);
  if (n < 0) Fail(Reason());
}

void SafeFile::Put(const std::string& text) {
  if (f_ == nullptr || error_ != 0) return;
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), f_) != text.size()) Fail(Reason());
}

bool SafeFile::Commit() {
  if (f_ == nullptr) return false;
  errno = 0;
  if (error_ == 0 && (std::fflush(f_) != 0 || std::ferror(f_))) Fail(Reason());
  // Only what has reached the device may replace the old file.
  if (error_ == 0 && !temp_.empty() && !SyncFile(f_)) Fail(Reason());
  std::FILE* f = f_;
  f_ = nullptr;
  if (std::fclose(f) != 0 && error_ == 0) Fail(Reason());
  if (error_ == 0 && !temp_.empty() && !RenameOver(temp_, target_)) Fail(Reason());
  if (error_ != 0) {
    Abandon();
    return false;
  }
  temp_.clear();
  return true;
}

void SafeFile::Fail(int error) {
  if (error_ == 0) error_ = error;
}

void SafeFile::Abandon() {
  if (f_ != nullptr) std::fclose(f_);
  f_ = nullptr;
  if (!temp_.empty()) std::remove(temp_.c_str());
  temp_.clear();
}

}  // namespace quorvane
