// A file written whole or not at all: the saved game, the listing, the PGN.
#pragma once

#include <cstdio>
#include <string>

#if defined(__GNUC__) || defined(__clang__)
#define QV_PRINTF_FORMAT(fmt, args) __attribute__((format(printf, fmt, args)))
#else
#define QV_PRINTF_FORMAT(fmt, args)
#endif

namespace quorvane {

// The text goes to a new file in the same directory, which takes the old file's place only
// once every write, the flush, the sync and the close have succeeded; a failed write leaves
// the old file as it was and no temporary file behind. Where the directory takes no new file
// but the file itself is writable, the file is rewritten in place: its old content is read
// first and written back if the new text cannot be written whole (note() says whether that
// worked). What is not a regular file (a device such as /dev/null or /dev/full, a pipe) is
// written in place, every write still checked.
class SafeFile {
 public:
  explicit SafeFile(const char* path);
  ~SafeFile();  // a write that was not committed is abandoned
  SafeFile(const SafeFile&) = delete;
  SafeFile& operator=(const SafeFile&) = delete;

  // Formatted output; the first failure is kept (later writes are skipped).
  void Print(const char* format, ...) QV_PRINTF_FORMAT(2, 3);
  void Put(const std::string& text);

  // Finishes the file; false when any step failed, error() then says why.
  bool Commit();
  int error() const { return error_; }
  // After a failed rewrite in place: "the old file was put back", or why it could not be;
  // empty otherwise.
  const std::string& note() const { return note_; }

 private:
  void Fail(int error);
  void Abandon();
  void OpenInPlace(int refusal);
  bool CommitInPlace();

  std::string target_;
  std::string temp_;  // empty when written in place
  std::FILE* f_ = nullptr;
  int error_ = 0;
  bool inPlace_ = false;  // a rewrite in place of a file the directory would not let us replace
  std::string old_;       // in place: the file as it was, to put back
  std::string pending_;   // in place: the new text, written whole at the commit
  std::string note_;
};

}  // namespace quorvane
