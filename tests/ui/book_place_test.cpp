// Where the engine finds its opening book: the working directory, the installed copy, and
// last the book beside the program itself (a fresh build, an unpacked copy).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform.h"
#include "support/engine_run.h"

namespace quorvane::test {
namespace {

namespace fs = std::filesystem;

// At depth 1 a search is quick, and a book move shows as a move found without a node.
const char kInput[] = "depth\n1\ne2e4\nquit\n";

std::string StatisticsLine(const std::string& out) {
  const size_t at = out.find("\nNodes= ");
  if (at == std::string::npos) return {};
  return out.substr(at + 1, out.find('\n', at + 1) - at - 1);
}

std::string Reply(const std::string& out) {
  const size_t at = out.find("My move is: ");
  if (at == std::string::npos) return {};
  return out.substr(at + 12, out.find('\n', at) - at - 12);
}

bool InstalledBookExists() { return std::ifstream(QUORVANE_INSTALLED_BOOK).good(); }

TEST(BookPlaceTest, DirectoryOfAPath) {
  const std::string longDir = "/" + std::string(10000, 'd') + "/";
  const struct {
    const char* path;
    std::string dir;
  } cases[] = {
      {"/usr/games/quorvane", "/usr/games/"},
      {"build/quorvane", "build/"},
      {"/quorvane", "/"},
      {"dir/", "dir/"},
      {"quorvane", ""},  // started through PATH: argv[0] does not tell
      {"", ""},
      {nullptr, ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DirectoryOf(c.path), c.dir) << (c.path ? c.path : "(null)");
  }
  EXPECT_EQ(DirectoryOf((longDir + "quorvane").c_str()), longDir);
}

// A copy of the program in a directory of its own, with a one-line book beside it; a link to
// it elsewhere. Each run starts in a new directory.
TEST(BookPlaceTest, BookBesideTheProgramIsReadWhenNoOtherIs) {
  if (InstalledBookExists()) {
    GTEST_SKIP() << "an installed book at " << QUORVANE_INSTALLED_BOOK << " is read first";
  }
  const fs::path home = MakeTempDir();
  const fs::path links = MakeTempDir();
  ASSERT_FALSE(home.empty() || links.empty());
  fs::copy_file(QUORVANE_BINARY, home / "quorvane");
  std::ofstream(home / "quorvane.book") << "e2e4 a7a6\n\n";
  fs::create_symlink(home / "quorvane", links / "quorvane");

  const struct {
    fs::path program;
    const char* cwdBook;  // null: none in the working directory
    const char* reply;    // the book's reply, or null when the engine must search
  } cases[] = {
      {home / "quorvane", nullptr, "a7a6"},
      {links / "quorvane", nullptr, "a7a6"},  // the link's target has the book
      {home / "quorvane", "e2e4 h7h6\n\n", "h7h6"},
      {home / "quorvane", "", nullptr},  // an empty book in the working directory wins too
  };
  for (const auto& c : cases) {
    std::map<std::string, std::string> files;
    if (c.cwdBook != nullptr) files["quorvane.book"] = c.cwdBook;
    const EngineRun run = RunProgram(c.program.string(), kInput, files);
    SCOPED_TRACE(c.program.string() + (c.cwdBook ? " with a book in the working directory" : ""));
    EXPECT_EQ(run.status, 0);
    const std::string stats = StatisticsLine(run.output);
    ASSERT_FALSE(stats.empty()) << run.output;
    if (c.reply != nullptr) {
      EXPECT_EQ(stats.rfind("Nodes= 0 ", 0), 0u) << stats;
      EXPECT_EQ(Reply(run.output), c.reply);
    } else {
      EXPECT_NE(stats.rfind("Nodes= 0 ", 0), 0u) << stats;
    }
  }
  fs::remove_all(home);
  fs::remove_all(links);
}

TEST(BookPlaceTest, TheBuiltProgramPlaysFromTheShippedBook) {
  if (InstalledBookExists()) {
    GTEST_SKIP() << "an installed book at " << QUORVANE_INSTALLED_BOOK << " is read first";
  }
  const fs::path built = fs::path(QUORVANE_BINARY).parent_path() / "quorvane.book";
  std::ifstream copy(built, std::ios::binary), shipped(ShippedBookPath(), std::ios::binary);
  const std::string copied{std::istreambuf_iterator<char>(copy), {}};
  const std::string original{std::istreambuf_iterator<char>(shipped), {}};
  EXPECT_FALSE(original.empty());
  EXPECT_EQ(copied, original) << built << " is not a copy of the shipped book";

  const EngineRun run = RunProgram(QUORVANE_BINARY, kInput);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(StatisticsLine(run.output).rfind("Nodes= 0 ", 0), 0u) << run.output;
  EXPECT_NE(Reply(run.output), "");
}

}  // namespace
}  // namespace quorvane::test
