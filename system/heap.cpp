// The system's heap: malloc underneath, with a capacity so that the free-memory
// figures the loaders consult mean something and exhaustion can be tested.
#include "system/heap.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unordered_map>

#include "system/frontend.h"

namespace tube {

namespace {
uint32_t HeapLimit = DefaultHeapLimit;
uint32_t InUse = 0;

// The size of every block taken and not yet given back. Never destroyed, so
// that blocks given back during the program's exit still find it.
std::unordered_map<void*, uint32_t>& Blocks() {
  static auto* blocks = new std::unordered_map<void*, uint32_t>;
  return *blocks;
}

// A give that does not match a take is a fault of the program, not of its
// input: it ends the program at once rather than corrupt the figures.
[[noreturn]] void Misuse(const char* line) {
  frontend::Shutdown();
  std::fputs("heap: ", stderr);
  std::fputs(line, stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
  std::abort();
}
}  // namespace

void* HeapTry(uint32_t size) {
  if (size == 0 || size > HeapMaxAvail()) return nullptr;
  void* block = std::malloc(size);
  if (block == nullptr) return nullptr;
  Blocks().emplace(block, size);
  InUse += size;
  return block;
}

void* HeapTake(uint32_t size) {
  void* block = HeapTry(size);
  if (block == nullptr && size != 0) HeapOverflow();
  return block;
}

void HeapGive(void* block, uint32_t size) {
  if (block == nullptr) return;
  auto found = Blocks().find(block);
  if (found == Blocks().end()) Misuse("a block given back that was not taken");
  if (found->second != size) {
    std::string line = "a block of ";
    line.append(std::to_string(found->second)).append(" bytes given back as ");
    Misuse(line.append(std::to_string(size)).c_str());
  }
  Blocks().erase(found);
  std::free(block);
  InUse -= size;
}

// The limit may have been lowered below what is in use: nothing is free then.
uint32_t HeapMemAvail() { return InUse < HeapLimit ? HeapLimit - InUse : 0; }
uint32_t HeapMaxAvail() { return HeapMemAvail(); }
uint32_t HeapInUse() { return InUse; }

void SetHeapLimit(uint32_t bytes) { HeapLimit = bytes; }

void HeapOverflow() {
  frontend::Shutdown();  // leave the terminal as it was before printing
  std::fputs("Runtime error 203: heap overflow\n", stderr);
  std::fflush(stderr);
  std::_Exit(HeapOverflowExitCode);
}

}  // namespace tube
