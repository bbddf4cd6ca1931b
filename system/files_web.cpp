// The file service in the browser: the page fetches the data files from beside
// itself before the program starts (pre.js), and a file opened here is a copy of
// one of them. No emscripten file system is built in, which keeps the page small.
#include <emscripten.h>

#include <cstring>
#include <string>
#include <vector>

#include "system/files.h"

namespace tube {

EM_JS(int, tube_file_size, (const char* name), {
  var file = Module.tubeFiles[UTF8ToString(name)];
  return file ? file.length : -1;
});
EM_JS(void, tube_file_copy, (const char* name, uint8_t* destination),
      { HEAPU8.set(Module.tubeFiles[UTF8ToString(name)], destination); });

namespace {

struct OpenFile {
  std::vector<uint8_t> bytes;
  int32_t pos = 0;
  bool used = false;
};
std::vector<OpenFile> Files;

// The page holds its files by their own names; the program asks for them beside
// its path, ./NAME.
std::string BaseName(std::string_view name) {
  const size_t slash = name.find_last_of('/');
  return std::string(slash == std::string_view::npos ? name : name.substr(slash + 1));
}

OpenFile* Find(const PlatformFile& file) {
  if (file.fd < 0 || static_cast<size_t>(file.fd) >= Files.size()) return nullptr;
  return Files[static_cast<size_t>(file.fd)].used ? &Files[static_cast<size_t>(file.fd)] : nullptr;
}

}  // namespace

PlatformFile FileOpen(std::string_view name) {
  PlatformFile file;
  const std::string base = BaseName(name);
  const int size = tube_file_size(base.c_str());
  if (size < 0) return file;
  size_t slot = 0;
  while (slot < Files.size() && Files[slot].used) ++slot;
  if (slot == Files.size()) Files.emplace_back();
  OpenFile& open = Files[slot];
  open.bytes.resize(static_cast<size_t>(size));
  if (size > 0) tube_file_copy(base.c_str(), open.bytes.data());
  open.pos = 0;
  open.used = true;
  file.fd = static_cast<int>(slot);
  file.size = size;
  return file;
}

uint32_t FileRead(PlatformFile& file, void* destination, uint32_t count) {
  OpenFile* open = Find(file);
  if (open == nullptr) return 0;
  const uint32_t left =
      static_cast<uint32_t>(open->bytes.size()) - static_cast<uint32_t>(open->pos);
  const uint32_t n = count < left ? count : left;
  if (n > 0) std::memcpy(destination, open->bytes.data() + open->pos, n);
  open->pos += static_cast<int32_t>(n);
  return n;
}

void FileSeek(PlatformFile& file, int32_t offset) {
  OpenFile* open = Find(file);
  if (open == nullptr) return;
  const auto size = static_cast<int32_t>(open->bytes.size());
  open->pos = offset < 0 ? 0 : offset > size ? size : offset;
}

int32_t FilePos(const PlatformFile& file) {
  const OpenFile* open = Find(file);
  return open == nullptr ? 0 : open->pos;
}

int32_t FileSize(const PlatformFile& file) { return Find(file) == nullptr ? 0 : file.size; }

// The page either has a file, fetched whole, or has not.
// The page's files lie in one folder, which any name ending in a slash names.
std::string FileProblem(std::string_view name) {
  const std::string base = BaseName(name);
  if (base.empty()) return "is a directory";
  return tube_file_size(base.c_str()) < 0 ? "not found" : "";
}

void FileClose(PlatformFile& file) {
  if (OpenFile* open = Find(file)) *open = OpenFile{};
  file.fd = -1;
  file.size = 0;
}

// The page's files are the ones it fetched: there is nowhere to make a folder.
bool MakeFolder(std::string_view, std::string& why) {
  why = "a web page has no folders";
  return false;
}

}  // namespace tube
