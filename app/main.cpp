// The tube program: the demo in a window until Escape.
#include "app/demo.h"
#include "run/window_runner.h"

int main(int argc, char** argv) { return tube::run::RunInWindow(argc, argv, tube::DemoProgram); }
