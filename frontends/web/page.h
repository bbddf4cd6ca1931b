// The page front end: the browser's canvas, which the page sizes itself, and
// the page's key events. Only the page's window runner opens it.
#pragma once

namespace tube {

namespace frontend {

// Tells the page the program's title and the keys it takes, installs the page
// as the active front end and powers the adapter on with the real clock.
void OpenPage(const char* title);

}  // namespace frontend

}  // namespace tube
