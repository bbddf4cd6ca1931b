// A ready-made main for a program on the library: TubeProgram on the headless
// front end with the capture options, as tube-capture runs the demo.
#include "run/capture_runner.h"

int main(int argc, char** argv) {
  return tube::run::RunCaptured(argc, argv, tube::run::TubeProgram);
}
