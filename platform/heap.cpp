// The system's heap: malloc underneath, with a capacity so that the free-memory
// figures the loaders consult mean something and exhaustion can be tested.
#include "platform/heap.h"

#include <cstdio>
#include <cstdlib>

#include "platform/frontend.h"

namespace {
uint32_t HeapLimit = DefaultHeapLimit;
uint32_t InUse = 0;
}  // namespace

void* HeapTake(uint32_t size) {
  if (size == 0) return nullptr;
  if (size > HeapLimit - InUse) HeapOverflow();
  void* block = std::malloc(size);
  if (block == nullptr) HeapOverflow();
  InUse += size;
  return block;
}

void HeapGive(void* block, uint32_t size) {
  if (block == nullptr) return;
  std::free(block);
  InUse -= size < InUse ? size : InUse;
}

uint32_t HeapMemAvail() { return HeapLimit - InUse; }
uint32_t HeapMaxAvail() { return HeapLimit - InUse; }
uint32_t HeapInUse() { return InUse; }

void SetHeapLimit(uint32_t bytes) { HeapLimit = bytes; }

void HeapOverflow() {
  frontend::Shutdown();  // leave the terminal as it was before printing
  std::fputs("Runtime error 203: heap overflow\n", stderr);
  std::fflush(stderr);
  std::_Exit(HeapOverflowExitCode);
}
