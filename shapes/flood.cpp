// The flood fills: the region is found first, row spans at a time, with a stack
// of seeds and a map of the pixels taken, both on the system heap, and only
// then painted, so that a refusal leaves the picture as it was and a fill
// pattern or a fill colour of the region's own never misleads the search.
#include <algorithm>
#include <cstring>

#include "shapes/canvas.h"
#include "shapes/shapes.h"
#include "system/heap.h"

namespace tube {

namespace shapes {

namespace {

struct Seed {
  int16_t X, Y;
};

// A block of the system heap taken only when the heap can spare it, so that a
// fill too large is refused instead of ending the program.
template <class T>
T* TakeIfFree(uint32_t count) {
  const uint64_t bytes = uint64_t{count} * sizeof(T);
  if (bytes == 0 || bytes > HeapMaxAvail()) return nullptr;
  return static_cast<T*>(HeapTake(static_cast<uint32_t>(bytes)));
}

class Search {
 public:
  Search(const Canvas& canvas, bool (*fills)(uint8_t pixel, uint8_t key), uint8_t key)
      : c_(canvas), fills_(fills), key_(key) {
    height_ = c_.Clip.Y2 - c_.Clip.Y1 + 1;
    rowBytes_ = static_cast<uint32_t>(c_.Clip.X2 - c_.Clip.X1 + 8) / 8;
  }
  ~Search() {
    HeapGive(taken_, rowBytes_ * static_cast<uint32_t>(height_));
    HeapGive(stack_, capacity_ * static_cast<uint32_t>(sizeof(Seed)));
  }
  Search(const Search&) = delete;
  Search& operator=(const Search&) = delete;

  // Finds the region of (x, y); false when the heap ran short.
  bool Run(int16_t x, int16_t y) {
    taken_ = TakeIfFree<uint8_t>(rowBytes_ * static_cast<uint32_t>(height_));
    if (taken_ == nullptr) return false;
    std::memset(taken_, 0, rowBytes_ * static_cast<uint32_t>(height_));
    if (!Push(x, y)) return false;
    while (count_ > 0) {
      const Seed s = stack_[--count_];
      if (!Open(s.X, s.Y)) continue;  // taken since it was pushed
      int32_t left = s.X, right = s.X;
      while (left > c_.Clip.X1 && Open(left - 1, s.Y)) --left;
      while (right < c_.Clip.X2 && Open(right + 1, s.Y)) ++right;
      for (int32_t i = left; i <= right; ++i) Take(i, s.Y);
      if (!SeedRow(left, right, s.Y - 1) || !SeedRow(left, right, s.Y + 1)) return false;
    }
    return true;
  }

  // Every taken pixel in FillColor, one span at a time.
  void Paint() const {
    for (int32_t y = c_.Clip.Y1; y <= c_.Clip.Y2; ++y) {
      for (int32_t x = c_.Clip.X1; x <= c_.Clip.X2; ++x) {
        if (!Taken(x, y)) continue;
        int32_t end = x;
        while (end < c_.Clip.X2 && Taken(end + 1, y)) ++end;
        c_.Span(x, end, y);
        x = end;
      }
    }
  }

 private:
  uint8_t* Bit(int32_t x, int32_t y, uint8_t& mask) const {
    const int32_t i = x - c_.Clip.X1;
    mask = static_cast<uint8_t>(0x80 >> (i & 7));
    return taken_ + static_cast<uint32_t>(y - c_.Clip.Y1) * rowBytes_ +
           static_cast<uint32_t>(i / 8);
  }
  bool Taken(int32_t x, int32_t y) const {
    uint8_t mask;
    const uint8_t* byte = Bit(x, y, mask);
    return (*byte & mask) != 0;
  }
  void Take(int32_t x, int32_t y) {
    uint8_t mask;
    uint8_t* byte = Bit(x, y, mask);  // the mask is known only once Bit returns
    *byte = static_cast<uint8_t>(*byte | mask);
  }
  // Not taken yet and of the region; callers keep (x, y) inside the clip.
  bool Open(int32_t x, int32_t y) const {
    return !Taken(x, y) && fills_(c_.Read(static_cast<int16_t>(x), static_cast<int16_t>(y)), key_);
  }
  // One seed for each run of open pixels of row y between left and right.
  bool SeedRow(int32_t left, int32_t right, int32_t y) {
    if (y < c_.Clip.Y1 || y > c_.Clip.Y2) return true;
    bool inRun = false;
    for (int32_t x = left; x <= right; ++x) {
      const bool open = Open(x, y);
      if (open && !inRun && !Push(x, y)) return false;
      inRun = open;
    }
    return true;
  }
  bool Push(int32_t x, int32_t y) {
    if (count_ == capacity_) {
      const uint32_t grown = capacity_ == 0 ? 256 : capacity_ * 2;
      Seed* more = TakeIfFree<Seed>(grown);
      if (more == nullptr) return false;
      if (count_ != 0) std::memcpy(more, stack_, count_ * sizeof(Seed));
      HeapGive(stack_, capacity_ * static_cast<uint32_t>(sizeof(Seed)));
      stack_ = more;
      capacity_ = grown;
    }
    stack_[count_++] = {static_cast<int16_t>(x), static_cast<int16_t>(y)};
    return true;
  }

  const Canvas& c_;
  bool (*fills_)(uint8_t pixel, uint8_t key);
  uint8_t key_;
  int32_t height_ = 0;
  uint32_t rowBytes_ = 0;
  uint8_t* taken_ = nullptr;
  Seed* stack_ = nullptr;
  uint32_t count_ = 0, capacity_ = 0;
};

bool Fill(int16_t x, int16_t y, bool (*fills)(uint8_t pixel, uint8_t key), uint8_t key) {
  const Canvas c = CurrentCanvas();
  if (!c.Ready() || !c.Inside(x, y)) return true;
  if (!fills(c.Read(x, y), key)) return true;
  Search search(c, fills, key);
  if (!search.Run(x, y)) return false;
  search.Paint();
  return true;
}

}  // namespace

bool FloodFill(int16_t x, int16_t y, uint8_t border) {
  return Fill(
      x, y, [](uint8_t pixel, uint8_t b) { return pixel != b; }, border);
}

bool SeedFill(int16_t x, int16_t y) {
  const Canvas c = CurrentCanvas();
  if (!c.Ready() || !c.Inside(x, y)) return true;
  return Fill(
      x, y, [](uint8_t pixel, uint8_t seed) { return pixel == seed; }, c.Read(x, y));
}

}  // namespace shapes

}  // namespace tube
