// For the tests that run the built programs through the shell: a scratch
// folder of their own, arguments quoted for sh, and a command's exit code and
// output read back from files.
#pragma once

#include <gtest/gtest.h>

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

}  // namespace shell
