// The program's own full path, from which the demo finds its data files.
#pragma once

#include <string>
#include <string_view>

namespace tube {

// Remembers argv[0]; ProgramPath() prefers the system's view of the executable.
void SetProgramArgument(const char* argv0);
// Makes ProgramPath() report a file in dir (the capture tool's --data).
void SetProgramDirectory(std::string_view dir);
std::string ProgramPath();
// The folder ProgramPath lies in, FolderOf it: where a program's data files are
// looked for first.
std::string ProgramFolder();
// The folder part of path, whole and ending in its separator (either slash),
// or empty when the path names no folder.
std::string FolderOf(std::string_view path);

// The executable's full path as the system tells it, or empty where it cannot:
// the one part of ProgramPath that differs between systems.
std::string ExecutablePath();

// A window program on Windows is built for the GUI subsystem, so that no
// console opens beside its window; its --help, --version and error lines then
// go to the console of the program that started it, when it was started from
// one and its output is not already sent elsewhere (a file, a pipe). Elsewhere
// it does nothing: a program writes where it was started.
void UseParentConsole();

// main's arguments in UTF-8, as the options are read: argv itself where the
// system hands them over so, else the same words converted (they live as long
// as the program).
char** Utf8Arguments(int argc, char** argv);

}  // namespace tube
