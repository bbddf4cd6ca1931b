// Output files written whole (system/out_file.h) and the PNG writer on them:
// a name keeps what it held until the new file is complete, whatever is no
// file is refused untouched, and a write that fails says why in one line and
// leaves nothing behind.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "encoders/png_writer.h"
#include "system/out_file.h"
#include "tests/shell.h"

using namespace tube;

namespace {

namespace fs = std::filesystem;

class OutFiles : public ::testing::Test {
 protected:
  void SetUp() override { dir = shell::NewScratch("out-file"); }
  void TearDown() override { fs::remove_all(dir); }

  // Each name in the folder with its file's bytes, "-> TARGET" for a link, or
  // "other".
  std::map<std::string, std::string> Contents() const {
    std::map<std::string, std::string> contents;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
      const std::string name = entry.path().filename().string();
      contents[name] = entry.is_symlink()        ? "-> " + fs::read_symlink(entry.path()).string()
                       : entry.is_regular_file() ? shell::ReadText(entry.path())
                                                 : "other";
    }
    return contents;
  }

  fs::path dir;
};

TEST_F(OutFiles, TheNameTakesTheNewBytesOnlyAtCommit) {
  struct Case {
    const char* name;
    const char* earlier;  // what the file held, or null for no file
    bool throughLink;     // the name is a link to that file
  } const cases[] = {
      {"no file yet", nullptr, false},
      {"an earlier file", "earlier", false},
      {"a link to an earlier file", "earlier", true},
  };
  for (const bool commit : {true, false}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (commit ? ", committed" : ", abandoned"));
      fs::remove_all(dir);
      fs::create_directories(dir);
      const fs::path file = dir / "out.raw";
      if (c.earlier != nullptr) {
        std::ofstream(file) << c.earlier;
        fs::permissions(file, fs::perms(0640));
      }
      fs::path name = file;
      if (c.throughLink) {
        name = dir / "link.raw";
        fs::create_symlink("out.raw", name);
      }
      const std::map<std::string, std::string> before = Contents();

      OutFile out;
      std::string error;
      ASSERT_TRUE(OutOpen(out, name.string(), error)) << error;
      ASSERT_TRUE(OutWrite(out, "new", 3, error)) << error;
      std::map<std::string, std::string> writing = Contents();
      EXPECT_EQ(writing.size(), before.size() + 1) << "a new file beside the old";
      for (const auto& [entry, bytes] : before) EXPECT_EQ(writing[entry], bytes) << entry;

      std::map<std::string, std::string> expected = before;
      if (commit) {
        ASSERT_TRUE(OutCommit(out, error)) << error;
        expected["out.raw"] = "new";
        if (c.earlier != nullptr) {
          EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640)) << "the old file's mode";
        }
      } else {
        OutAbandon(out);
      }
      EXPECT_EQ(Contents(), expected);
      OutAbandon(out);  // harmless after either
      EXPECT_EQ(Contents(), expected);
    }
  }
}

TEST_F(OutFiles, WhatIsNoFileIsRefusedAndLeftAlone) {
  fs::create_directory(dir / "folder");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  fs::create_symlink("nothing", dir / "dangling");
  std::ofstream(dir / "plain") << "plain";
  const std::map<std::string, std::string> before = Contents();
  struct Case {
    std::string path;
    std::string problem;  // OutPathProblem's words, empty when it has none
    std::string reason;   // what OutOpen gives
  } const cases[] = {
      {"folder", "Is a directory", "Is a directory"},
      {"pipe", "not a regular file", "not a regular file"},
      {"dangling", "a link to nothing", "a link to nothing"},
      // For the write to find.
      {"missing/out.raw", "", "No such file or directory"},
      {"plain/out.raw", "", "Not a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string path = (dir / c.path).string();
    EXPECT_EQ(OutPathProblem(path), c.problem);
    OutFile out;
    std::string error;
    EXPECT_FALSE(OutOpen(out, path, error));
    EXPECT_EQ(error, "cannot write " + path + ": " + c.reason);
    EXPECT_EQ(Contents(), before);
  }
}

TEST_F(OutFiles, OneFileIsOneFileHoweverItIsSpelt) {
  std::ofstream(dir / "keep") << "keep";
  std::ofstream(dir / "other") << "other";
  fs::create_directory(dir / "sub");
  fs::create_symlink("keep", dir / "link");
  fs::create_symlink("sub", dir / "folder-link");
  fs::create_hard_link(dir / "keep", dir / "hard");
  struct Case {
    std::string a, b;
    bool same;
  } const cases[] = {
      {"keep", "keep", true},
      {"keep", "link", true},
      {"keep", "hard", true},
      {"keep", "sub/../keep", true},
      {"keep", "other", false},
      // Files yet to be made: the same place, or two.
      {"new", "./new", true},
      {"new", "sub/../new", true},
      {"sub/new", "folder-link/new", true},
      {"new", "sub/new", false},
      {"new", "keep", false},
      {"missing/new", "missing/new", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.a + " and " + c.b);
    EXPECT_EQ(OutSameFile((dir / c.a).string(), (dir / c.b).string()), c.same);
    EXPECT_EQ(OutSameFile((dir / c.b).string(), (dir / c.a).string()), c.same);
  }
  // A name with no folder is in the current one.
  const fs::path here = fs::current_path();
  fs::current_path(dir);
  EXPECT_TRUE(OutSameFile("new", (dir / "new").string()));
  EXPECT_TRUE(OutSameFile("keep", "link"));
  fs::current_path(here);
}

// A long name is cut for the new file beside it on a character's first byte: a
// name cut inside a character is no UTF-8, which Windows cannot open.
TEST_F(OutFiles, ALongNameIsCutBetweenCharacters) {
  std::string name = "a";
  for (int i = 0; i < 120; ++i) name += "\u0436";  // two bytes each: byte 200 is inside one
  OutFile out;
  std::string error;
  ASSERT_TRUE(OutOpen(out, (dir / name).string(), error)) << error;
  const std::string temp = fs::path(out.temp).filename().string();
  const std::string kept = temp.substr(1, temp.rfind('.') - 1);  // "." NAME "." PID-N
  EXPECT_EQ(kept, name.substr(0, 199));
  ASSERT_TRUE(OutWrite(out, "new", 3, error) && OutCommit(out, error)) << error;
  EXPECT_EQ(Contents(), (std::map<std::string, std::string>{{name, "new"}}));
}

// A full disk, as a limit on the size of any file the process writes.
TEST_F(OutFiles, APngThatCannotBeWrittenIsOneLineWithTheSystemsReasonAndLeavesNoFile) {
  const fs::path path = dir / "keep.png";
  std::ofstream(path) << "earlier";
  std::vector<uint32_t> pixels(320 * 200);
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint32_t>(i * 2654435761u);
  auto write = [&] {
    rlimit limit{};
    limit.rlim_cur = limit.rlim_max = 4096;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, SIG_IGN);
    std::string error;
    const bool written = WritePng(path.string(), pixels.data(), 320, 200, error);
    std::fprintf(stderr, "written %d: %s\n", written ? 1 : 0, error.c_str());
    std::exit(0);
  };
  // In a child, which ends through exit so that a leak checker has its say.
  EXPECT_EXIT(write(), ::testing::ExitedWithCode(0),
              "^written 0: cannot write " + path.string() + ": File too large\n$");
  EXPECT_EQ(Contents(), (std::map<std::string, std::string>{{"keep.png", "earlier"}}));
}

}  // namespace
