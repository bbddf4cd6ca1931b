// The heap as the system sees it: blocks taken and returned with their size, the
// free total and the largest free block. Running out ends the program the way
// the run time did: one line naming a heap overflow and exit code 203.
#pragma once

#include <cstdint>

namespace tube {

// A block of size bytes, or nullptr for size 0. Never fails: on exhaustion the
// program ends with HeapOverflow().
void* HeapTake(uint32_t size);
// The same block, or nullptr when the heap cannot give it (or size is 0): for
// the callers that carry on without it rather than end the program.
void* HeapTry(uint32_t size);
// Returns a block taken with HeapTake, with the size it was taken with; any
// other give ends the program with a line naming the fault (a program fault).
void HeapGive(void* block, uint32_t size);

uint32_t HeapMemAvail();  // total free bytes
uint32_t HeapMaxAvail();  // largest block that can be had
uint32_t HeapInUse();     // bytes taken and not yet returned

// The heap's capacity; tests lower it to make blocks unobtainable.
inline constexpr uint32_t DefaultHeapLimit = 16u << 20;
void SetHeapLimit(uint32_t bytes);

inline constexpr int HeapOverflowExitCode = 203;
// Shuts the front end down, prints "Runtime error 203: heap overflow" and exits 203.
[[noreturn]] void HeapOverflow();

}  // namespace tube
