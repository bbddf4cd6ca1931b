// input-probe: a program on the library's public face that the window and page
// tests drive with real events. It paces its loop with WaitFrame and prints,
// on stdout (the page's console), "pass N ms T" every 35 passes, and a line of
// what it reads whenever that changes: the keys held, by number, and the
// pointer ("keys 72 77 | pointer 160 100 in b1 p1 0 0 w0"). Escape quits.
#include <tube/graphics.h>
#include <tube/keyboard.h>
#include <tube/pointer.h>
#include <tube/runner.h>
#include <tube/screen.h>

#include <cstdio>
#include <string>

using namespace tube;

namespace {

std::string State() {
  std::string line = "keys";
  for (size_t key = 0; key < KeyNumbers; ++key) {
    if (KeysDown[key]) line.append(" ").append(std::to_string(key));
  }
  if (line == "keys") line += " -";
  line.append(" | pointer ").append(std::to_string(Pointer.X)).append(" ");
  line.append(std::to_string(Pointer.Y)).append(Pointer.Inside ? " in" : " out");
  line.append(" b").append(std::to_string(Pointer.Buttons)).append(" p");
  line.append(std::to_string(Pointer.Presses[0])).append(" ");
  line.append(std::to_string(Pointer.Presses[1])).append(" ");
  line.append(std::to_string(Pointer.Presses[2])).append(" w");
  return line.append(std::to_string(Pointer.Wheel));
}

int Probe(int, char**, void*) {
  InitGraphics(ModeRow(8));
  FillColor = 1;
  ScreenOps.Bar(0, 0, 319, 199);
  std::string shown;
  for (uint32_t pass = 1;; ++pass) {
    WaitFrame();
    if (!run::FrameDone()) break;
    if (pass % 35 == 0) {
      std::printf("pass %u ms %u\n", pass, ClockMs());
      std::fflush(stdout);
    }
    if (const std::string now = State(); now != shown) {
      shown = now;
      std::printf("%s\n", now.c_str());
      std::fflush(stdout);
    }
    bool escape = false;
    while (KeyPressed()) escape = ReadKey() == KeyEscape || escape;
    if (escape) break;
  }
  CloseGraphics();
  return 0;
}

}  // namespace

const run::Program run::TubeProgram = {
    .name = "input-probe",
    .title = "Input probe",
    .summary = "Prints its pace, the keys held and the pointer; Escape quits.",
    .marksFrames = true,
    .main = Probe,
};
