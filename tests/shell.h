// For the tests that run the built programs through the shell: a scratch
// folder of their own, arguments quoted for sh, and a command's exit code and
// output read back from files. Also a program started beside the test, to be
// sent signals while it runs.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace shell {

namespace fs = std::filesystem;

// A new empty folder under the system's temporary one, named after what uses it.
inline fs::path NewScratch(const std::string& what) {
  std::random_device random;
  const fs::path dir =
      fs::temp_directory_path() /
      ("tube-" + what + "-test-" + std::to_string(random()) + "-" + std::to_string(random()));
  fs::create_directories(dir);
  return dir;
}

// arg as one word for sh, whatever it holds.
inline std::string Quote(const std::string& arg) {
  std::string quoted = "'";
  for (char ch : arg) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
  return quoted + "'";
}

inline std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::string text = ReadText(path);
  return std::vector<uint8_t>(text.begin(), text.end());
}

struct Result {
  int code;
  std::string out;
  std::string err;
};

// Runs a command line with its output, errors and exit code sent to files in
// dir. A shell that cannot run at all fails the test and gives code -1.
inline Result Run(const std::string& command, const fs::path& dir) {
  const std::string line = command + " >" + Quote((dir / "stdout").string()) + " 2>" +
                           Quote((dir / "stderr").string()) + "; echo $? >" +
                           Quote((dir / "code").string());
  const int status = std::system(line.c_str());
  EXPECT_EQ(status, 0) << line;
  if (status != 0) return {-1, "", "cannot run " + line};
  return {std::atoi(ReadText(dir / "code").c_str()), ReadText(dir / "stdout"),
          ReadText(dir / "stderr")};
}

// Starts argv[0] (looked up in PATH) without a shell, which would start it in
// the background with SIGINT ignored: SIGINT, SIGTERM and SIGHUP at their
// defaults, none blocked, no input, and its output sent to files in dir.
// Returns its process id, or -1 when it cannot start.
inline pid_t Start(const std::vector<std::string>& argv, const fs::path& dir) {
  std::vector<char*> words;
  for (const std::string& word : argv) words.push_back(const_cast<char*>(word.c_str()));
  words.push_back(nullptr);
  const std::string out = (dir / "stdout").string(), err = (dir / "stderr").string();
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&files, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t set;
  sigemptyset(&set);
  posix_spawnattr_setsigmask(&attributes, &set);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, signal);
  posix_spawnattr_setsigdefault(&attributes, &set);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t pid = -1;
  const int failed = posix_spawnp(&pid, words[0], &files, &attributes, words.data(), environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&files);
  EXPECT_EQ(failed, 0) << "cannot start " << argv[0];
  return failed == 0 ? pid : -1;
}

// Waits for a program from Start. Its code is its exit code, or minus the
// signal that killed it.
inline Result Finish(pid_t pid, const fs::path& dir) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return {-1000, "", "not started"};
  const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
  return {code, ReadText(dir / "stdout"), ReadText(dir / "stderr")};
}

}  // namespace shell
