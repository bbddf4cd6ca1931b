// tube-capture: the real demo on the headless front end and its virtual clock,
// fed from a key script, writing what the screen shows after a chosen pass as
// raw display memory and DAC bytes or as a PNG.
#include "app/demo.h"
#include "run/capture_runner.h"

int main(int argc, char** argv) { return tube::run::RunCaptured(argc, argv, tube::DemoProgram); }
