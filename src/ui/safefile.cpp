#include "ui/safefile.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "engine/platform.h"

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

// Writes text over f from its start and cuts it to that length, synced; errno says why not.
bool WriteOver(std::FILE* f, const std::string& text) {
  std::clearerr(f);
  errno = 0;
  return std::fseek(f, 0, SEEK_SET) == 0 &&
         std::fwrite(text.data(), 1, text.size(), f) == text.size() && std::fflush(f) == 0 &&
         TruncateFile(f, static_cast<long long>(text.size())) && SyncFile(f);
}

// The whole content of path, or false (errno set).
bool ReadWhole(const std::string& path, std::string* text) {
  errno = 0;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  char buf[4096];
  size_t n = 0;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text->append(buf, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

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
    OpenInPlace(errno);
    return;
  }
  f_ = std::fopen(target_.c_str(), "w");
  if (f_ == nullptr) Fail(Reason());
}

// The old content is read before anything is written, and the file is opened without being
// cut: until the commit the file stays as it was.
void SafeFile::OpenInPlace(int refusal) {
  errno = 0;
  std::FILE* probe = std::fopen(target_.c_str(), "rb");
  if (probe == nullptr) {
    // No file to rewrite: the directory's refusal of a new one is the answer.
    Fail(errno == ENOENT ? refusal : Reason());
    return;
  }
  std::fclose(probe);
  if (!ReadWhole(target_, &old_)) {
    Fail(Reason());  // what cannot be read could not be put back
    return;
  }
  errno = 0;
  f_ = std::fopen(target_.c_str(), "r+b");
  if (f_ == nullptr) {
    Fail(Reason());
    return;
  }
  inPlace_ = true;
}

SafeFile::~SafeFile() { Abandon(); }

void SafeFile::Print(const char* format, ...) {
  if (f_ == nullptr || error_ != 0) return;
  va_list args;
  va_start(args, format);
  errno = 0;
  int n = 0;
  if (inPlace_) {
    va_list again;
    va_copy(again, args);
    n = std::vsnprintf(nullptr, 0, format, again);
    va_end(again);
    if (n >= 0) {
      std::string text(static_cast<size_t>(n) + 1, '\0');
      std::vsnprintf(&text[0], text.size(), format, args);
      text.pop_back();
      pending_ += text;
    }
  } else {
    n = std::vfprintf(f_, format, args);
  }
  va_end(args);
  if (n < 0) Fail(Reason());
}

void SafeFile::Put(const std::string& text) {
  if (f_ == nullptr || error_ != 0) return;
  if (inPlace_) {
    pending_ += text;
    return;
  }
  errno = 0;
  if (std::fwrite(text.data(), 1, text.size(), f_) != text.size()) Fail(Reason());
}

bool SafeFile::Commit() {
  if (f_ == nullptr) return false;
  if (inPlace_) return CommitInPlace();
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

// The new text over the old file; when it cannot be written whole, the old content goes back
// (within the file's old length, so it needs no more room than it had).
bool SafeFile::CommitInPlace() {
  std::FILE* f = f_;
  f_ = nullptr;
  if (error_ == 0 && !WriteOver(f, pending_)) Fail(Reason());
  if (error_ != 0) {
    note_ = WriteOver(f, old_)
                ? "the old file was put back"
                : std::string("the old file could not be put back: ") + std::strerror(Reason());
  }
  if (std::fclose(f) != 0 && error_ == 0) Fail(Reason());
  return error_ == 0;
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
