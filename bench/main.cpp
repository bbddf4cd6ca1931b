// tube-bench: sets the system up once, runs every benchmark, and ends with a
// table of the figures and the ratios between figures of this same run, each
// beside its goal, so that a noisy machine moves both sides of a ratio together.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "bench/bench.h"

namespace {

template <typename... Args>
std::string Line(const char* format, Args... args) {
  char text[160];
  std::snprintf(text, sizeof text, format, args...);
  return text;
}

struct Figure {
  double seconds = 0;  // real time per iteration
  double pixels = 0;   // pixels per second, when the benchmark counts them
  bool median = false;
  int64_t family = 0, instance = 0;  // registration order
};

enum class Compare {
  TimeAtMost,    // time(a) / time(b) at most the goal
  RateAtLeast,   // pixels(a) / pixels(b) at least the goal
  FasterAtLeast  // time(b) / time(a) at least the goal
};

struct Ratio {
  const char* a;
  const char* b;
  Compare compare;
  double goal;  // 0: shown without a goal
};

const Ratio Ratios[] = {
    {"BM_Frame/0/22", "BM_Floor", Compare::TimeAtMost, 6},
    {"BM_Frame/1/22", "BM_Floor", Compare::TimeAtMost, 0},
    {"BM_Frame/2/22", "BM_Floor", Compare::TimeAtMost, 0},
    {"BM_Frame/3/22", "BM_Floor", Compare::TimeAtMost, 12},
    {"BM_Frame/0/44", "BM_Floor", Compare::TimeAtMost, 20},
    {"BM_Frame/1/44", "BM_Floor", Compare::TimeAtMost, 20},
    {"BM_Frame/2/44", "BM_Floor", Compare::TimeAtMost, 20},
    {"BM_Frame/3/44", "BM_Floor", Compare::TimeAtMost, 20},
    {"BM_Clear", "BM_FloorMemset", Compare::TimeAtMost, 0},
    {"BM_AddImage", "BM_FloorAdd", Compare::TimeAtMost, 0},
    {"BM_PutImage", "BM_FloorMemcpy", Compare::TimeAtMost, 0},
    {"BM_FlatTriangle", "BM_PeerSdlGeometry", Compare::RateAtLeast, 8},
    {"BM_FlatTriangle", "BM_PeerAllegroTriangle", Compare::RateAtLeast, 8},
    {"BM_FlatTriangle", "BM_PeerSdlGfx", Compare::RateAtLeast, 50},
    {"BM_ShadedTriangle", "BM_FlatTriangle", Compare::RateAtLeast, 0},
    {"BM_LoadPcx", "BM_PeerImgLoadPcx", Compare::FasterAtLeast, 1},
    {"BM_LoadPcx", "BM_PeerAllegroLoadPcx", Compare::FasterAtLeast, 1},
};

// The floor and its add are written in a few forms (BM_Floor/<form>); the
// fastest stands for each, so that a ratio to the floor does not move with the
// compiler's code for one form of it.
const char* const FastestOf[] = {"BM_Floor", "BM_FloorAdd"};

// The console output as usual, and a note of every figure for the ratios. With
// repetitions the median stands for the benchmark.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.error_occurred) continue;
      const bool median = run.run_type == Run::RT_Aggregate;
      if (median && run.aggregate_name != "median") continue;
      std::string name = run.run_name.function_name;
      if (!run.run_name.args.empty()) name += "/" + run.run_name.args;
      Figure& figure = figures_[name];
      if (figure.median && !median) continue;
      figure.median = median;
      figure.family = run.family_index;
      figure.instance = run.per_family_instance_index;
      figure.seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
      auto pixels = run.counters.find("pixels");
      figure.pixels = pixels == run.counters.end() ? 0 : pixels->second.value;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    std::ostream& out = GetOutputStream();
    std::map<std::string, std::string> fastest;  // family: its fastest form
    for (const char* family : FastestOf) {
      const std::string prefix = std::string(family) + "/";
      const std::pair<const std::string, Figure>* best = nullptr;
      int64_t first = INT64_MAX;  // the family's place: that of its first form
      for (const auto& entry : figures_) {
        if (entry.first.rfind(prefix, 0) != 0) continue;
        if (best == nullptr || entry.second.seconds < best->second.seconds) best = &entry;
        first = std::min(first, entry.second.family);
      }
      if (best == nullptr) continue;
      fastest[family] = best->first.substr(prefix.size());
      Figure figure = best->second;
      figure.family = first;
      figures_[family] = figure;
    }
    std::vector<std::pair<const std::string*, const Figure*>> order;
    for (const auto& [name, figure] : figures_) order.push_back({&name, &figure});
    // The system's figures first, then the peers, each in registration order,
    // the fastest of a family's forms before the forms.
    auto key = [&](const auto& entry) {
      return std::tuple(entry.first->find("Peer") != std::string::npos, entry.second->family,
                        fastest.count(*entry.first) == 0, entry.second->instance);
    };
    std::sort(order.begin(), order.end(),
              [&](const auto& a, const auto& b) { return key(a) < key(b); });
    out << "\nFigures of this run (medians where repeated)\n"
        << Line("%-24s %12s %14s", "benchmark", "time (us)", "pixels (M/s)") << "\n";
    for (const auto& [name, figure] : order) {
      const auto form = fastest.find(*name);
      const std::string shown = form == fastest.end() ? *name : *name + " = " + form->second;
      out << Line("%-24s %12.3f", shown.c_str(), figure->seconds * 1e6);
      if (figure->pixels > 0) out << Line(" %14.1f", figure->pixels / 1e6);
      out << "\n";
    }
    out << "\nRatios of this run\n"
        << Line("%-20s %-24s %-10s %8s  %s", "figure", "against", "measure", "ratio", "goal")
        << "\n";
    for (const Ratio& r : Ratios) {
      auto a = figures_.find(r.a);
      auto b = figures_.find(r.b);
      if (a == figures_.end() || b == figures_.end()) continue;
      double value = 0;
      const char* measure = "";
      switch (r.compare) {
        case Compare::TimeAtMost:
          value = a->second.seconds / b->second.seconds;
          measure = "time";
          break;
        case Compare::RateAtLeast:
          if (b->second.pixels <= 0) continue;
          value = a->second.pixels / b->second.pixels;
          measure = "pixel rate";
          break;
        case Compare::FasterAtLeast:
          value = b->second.seconds / a->second.seconds;
          measure = "speed";
          break;
      }
      std::string goal;
      if (r.goal > 0) {
        const bool atMost = r.compare == Compare::TimeAtMost;
        const bool met = atMost ? value <= r.goal : value >= r.goal;
        goal = Line("%s %g %s", atMost ? "<=" : ">=", r.goal, met ? "met" : "MISSED");
      }
      out << Line("%-20s %-24s %-10s %8.2f  %s", r.a, r.b, measure, value, goal.c_str()) << "\n";
    }
    out.flush();
  }

 private:
  std::map<std::string, Figure> figures_;
};

}  // namespace

// Unless told otherwise, every benchmark runs five times with the runs of all
// benchmarks shuffled together, and the median stands: a disturbance of the
// machine then touches both sides of a ratio alike instead of one of them.
int main(int argc, char** argv) {
  std::vector<char*> args = {argv[0]};
  char repetitions[] = "--benchmark_repetitions=5";
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  char aggregates[] = "--benchmark_display_aggregates_only=true";
  args.insert(args.end(), {repetitions, interleave, aggregates});
  args.insert(args.end(), argv + 1, argv + argc);  // later flags win
  int count = static_cast<int>(args.size());
  benchmark::Initialize(&count, args.data());
  if (benchmark::ReportUnrecognizedArguments(count, args.data())) return 1;
  bench::SetUpSystem();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
