// Output files written whole: the bytes go to a new file beside the name asked
// for and take that name only once complete, so a write that fails, or a
// program stopped part way, leaves whatever the name held before.
#pragma once

#include <cstddef>
#include <string>

namespace tube {

struct OutFile {
  std::string path;    // the name asked for, as the messages give it
  std::string target;  // where the file goes: path, or the file a link there points to
  std::string temp;    // the file being written; empty when there is none
  int fd = -1;         // open on temp, or -1 once closed or handed on
};

// Why path can be no output: "Is a directory", "not a regular file", "a link to
// nothing", "a link that cannot be followed (REASON)", a name too long; empty
// when it names a regular file or nothing at all. A path that cannot be looked
// at (a missing folder) is left to the write to report.
std::string OutPathProblem(const std::string& path);
// Why OutOpen would refuse path, found by making the new file beside it and
// removing it again (a folder that is missing or cannot be written, a file that
// may not be written over, as well as OutPathProblem's); empty when it can be
// written. For a check before the work that makes the file's bytes.
std::string OutOpenProblem(const std::string& path);
// Whether a and b name one file however spelt: one that is there, reached
// through a link or by two names, or the same name in one folder (reached by
// two paths, a bind mount too) for a file yet to be made.
bool OutSameFile(const std::string& a, const std::string& b);
// Whether anything is at path, a link to nothing too: a name to pass over when
// looking for a free one.
bool OutNameTaken(const std::string& path);

// Creates the file beside path's target (O_EXCL, a name of this process's own),
// with the permissions and, where the system allows, the owner of the file it
// will replace. False, with "cannot write PATH: REASON" in error, when it
// cannot.
bool OutOpen(OutFile& file, const std::string& path, std::string& error);
bool OutWrite(OutFile& file, const void* bytes, size_t count, std::string& error);
// Closes the file (unless its descriptor was handed on and closed elsewhere)
// and gives it its name, once the name is still one it may take (it may have
// turned into a folder, a FIFO or a link to nothing since the open). On
// failure the new file is removed and the name keeps what it held.
bool OutCommit(OutFile& file, std::string& error);
// Closes and removes the new file; the name keeps what it held. Safe on a file
// never opened or already committed.
void OutAbandon(OutFile& file);

}  // namespace tube
