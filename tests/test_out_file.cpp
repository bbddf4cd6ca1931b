// Output files written whole (system/out_file.h) and the PNG writer on them:
// a name keeps what it held until the new file is complete, whatever is no
// file is refused untouched, and a write that fails says why in one line and
// leaves nothing behind.
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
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
  fs::create_symlink("loop2", dir / "loop1");
  fs::create_symlink("loop1", dir / "loop2");
  fs::create_symlink("plain/x", dir / "through-a-file");
  std::ofstream(dir / "plain") << "plain";
  const std::map<std::string, std::string> before = Contents();
  const std::string tooLong(300, 'n');
  struct Case {
    std::string path;
    std::string problem;  // OutPathProblem's words, empty when it has none
    std::string reason;   // what OutOpen gives
  } const cases[] = {
      {"folder", "Is a directory", "Is a directory"},
      {"pipe", "not a regular file", "not a regular file"},
      {"dangling", "a link to nothing", "a link to nothing"},
      {"loop1", "a link that cannot be followed (Too many levels of symbolic links)",
       "a link that cannot be followed (Too many levels of symbolic links)"},
      {"through-a-file", "a link that cannot be followed (Not a directory)",
       "a link that cannot be followed (Not a directory)"},
      // The new file's name is cut to fit; the name it is to take is not.
      {tooLong, "File name too long", "File name too long"},
      {"TS/", "", "Is a directory"},
      {"plain/", "", "Is a directory"},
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
    EXPECT_EQ(OutOpenProblem(path), c.reason);
    EXPECT_EQ(Contents(), before);
  }
  // A name the new file may take is no problem, and the check leaves nothing.
  EXPECT_EQ(OutOpenProblem((dir / "plain").string()), "");
  EXPECT_EQ(OutOpenProblem((dir / "new").string()), "");
  EXPECT_EQ(Contents(), before);
}

// Between the open and the commit the name turns into something no file may
// replace: the commit refuses, the name keeps what it became, and the new file
// is gone.
TEST_F(OutFiles, TheCommitRefusesANameThatChangedSinceTheOpen) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> turn;
    std::string reason;
  } const cases[] = {
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(mkfifo(p.c_str(), 0644), 0); },
       "not a regular file"},
      {"a link to nothing", [](const fs::path& p) { fs::create_symlink("nothing", p); },
       "a link to nothing"},
      {"a link loop", [](const fs::path& p) { fs::create_symlink(p.filename(), p); },
       "a link that cannot be followed (Too many levels of symbolic links)"},
      {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "Is a directory"},
  };
  for (const bool earlier : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (earlier ? ", in place of a file" : ""));
      fs::remove_all(dir);
      fs::create_directories(dir);
      const fs::path file = dir / "out.raw";
      if (earlier) std::ofstream(file) << "earlier";
      OutFile out;
      std::string error;
      ASSERT_TRUE(OutOpen(out, file.string(), error)) << error;
      ASSERT_TRUE(OutWrite(out, "new", 3, error)) << error;
      fs::remove(file);
      c.turn(file);
      const std::map<std::string, std::string> turned = [&] {
        std::map<std::string, std::string> contents = Contents();
        contents.erase(fs::path(out.temp).filename().string());
        return contents;
      }();
      EXPECT_FALSE(OutCommit(out, error));
      EXPECT_EQ(error, "cannot write " + file.string() + ": " + c.reason);
      EXPECT_EQ(Contents(), turned);
    }
  }
}

// Refusals that root never meets, made as nobody in a child process (as the
// user itself when the tests do not run as root): a file without write
// permission, a folder the user may not write, a link into a folder it may not
// search. Each line of the result is a case that went wrong; none when it
// cannot drop to nobody.
std::optional<std::string> AsUnprivileged(const std::function<std::string()>& check) {
  int out[2];
  if (pipe(out) != 0) return std::nullopt;
  const pid_t pid = fork();
  if (pid == 0) {
    close(out[0]);
    if (geteuid() == 0) {
      const gid_t groups[] = {65534};
      if (setgroups(1, groups) != 0 || setresgid(65534, 65534, 65534) != 0 ||
          setresuid(65534, 65534, 65534) != 0) {
        _exit(77);
      }
    }
    const std::string wrong = check();
    const ssize_t written = write(out[1], wrong.data(), wrong.size());
    _exit(written == static_cast<ssize_t>(wrong.size()) ? 0 : 1);
  }
  close(out[1]);
  std::string wrong;
  char buffer[512];
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) wrong.append(buffer, n);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 77) return std::nullopt;
  return WEXITSTATUS(status) == 0 ? wrong : wrong + "the child failed\n";
}

TEST_F(OutFiles, FilesTheUserMayNotWriteAreRefusedAndLeftAlone) {
  // The folder is the user's to write in, so that only the file's own
  // permission can refuse it.
  fs::permissions(dir, fs::perms::all);
  std::ofstream(dir / "ro.gif") << "earlier";
  fs::permissions(dir / "ro.gif", fs::perms(0444));
  fs::create_directory(dir / "shut");
  fs::permissions(dir / "shut", fs::perms(0555));
  fs::create_directory(dir / "locked");
  std::ofstream(dir / "locked" / "in.png") << "inside";
  fs::create_symlink("locked/in.png", dir / "into-locked.png");
  fs::permissions(dir / "locked", fs::perms(0));
  const std::map<std::string, std::string> before = Contents();
  struct Case {
    std::string path, reason;
  } const cases[] = {
      {"ro.gif", "Permission denied"},
      {"shut/a.png", "Permission denied"},
      {"into-locked.png", "a link that cannot be followed (Permission denied)"},
  };
  const std::optional<std::string> wrong = AsUnprivileged([&] {
    std::string lines;
    for (const Case& c : cases) {
      const std::string path = (dir / c.path).string();
      const std::string expected = "cannot write " + path + ": " + c.reason;
      OutFile out;
      std::string error;
      if (OutOpen(out, path, error) || error != expected) {
        lines += c.path + ": \"" + error + "\", not \"" + expected + "\"\n";
      }
      OutAbandon(out);
    }
    return lines;
  });
  fs::permissions(dir / "locked", fs::perms::owner_all);
  if (!wrong.has_value()) GTEST_SKIP() << "cannot drop to nobody in a child process";
  EXPECT_EQ(*wrong, "");
  EXPECT_EQ(Contents(), before);
}

// The new file keeps the old one's owner where the system allows (root may
// give a file away) and its mode; another name for the old file (a hard link)
// keeps the old bytes, since the name is replaced, not written through.
TEST_F(OutFiles, AReplacedFileKeepsItsOwnerAndModeAndItsOtherNamesTheOldBytes) {
  const fs::path file = dir / "theirs.png";
  std::ofstream(file) << "earlier";
  fs::create_hard_link(file, dir / "other-name");
  fs::permissions(file, fs::perms(0604));
  const bool root = ::geteuid() == 0;
  if (root) {
    ASSERT_EQ(::chown(file.c_str(), 65534, 65534), 0);
  }
  OutFile out;
  std::string error;
  ASSERT_TRUE(OutOpen(out, file.string(), error) && OutWrite(out, "new", 3, error) &&
              OutCommit(out, error))
      << error;
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0604u);
  EXPECT_EQ(info.st_uid, root ? 65534u : ::geteuid());
  EXPECT_EQ(info.st_gid, root ? 65534u : ::getegid());
  EXPECT_EQ(Contents(),
            (std::map<std::string, std::string>{{"theirs.png", "new"}, {"other-name", "earlier"}}));
}

// What a search for a free name passes over: anything there, a link to nothing
// too.
TEST_F(OutFiles, ANameIsTakenByAnythingThere) {
  std::ofstream(dir / "file") << "file";
  fs::create_directory(dir / "folder");
  fs::create_symlink("nothing", dir / "dangling");
  fs::create_symlink("loop", dir / "loop");
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0644), 0);
  struct Case {
    const char* name;
    bool taken;
  } const cases[] = {
      {"file", true}, {"folder", true}, {"dangling", true},
      {"loop", true}, {"pipe", true},   {"free", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(OutNameTaken((dir / c.name).string()), c.taken);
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
