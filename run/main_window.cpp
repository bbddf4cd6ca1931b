// A ready-made main for a program on the library: TubeProgram in the SDL2 window.
#include "run/window_runner.h"

int main(int argc, char** argv) {
  return tube::run::RunInWindow(argc, argv, tube::run::TubeProgram);
}
