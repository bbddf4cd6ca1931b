// The window's screenshot key (F12), kept apart from the presenting code.
#pragma once

namespace tube {

namespace frontend {

// Saves what the screen shows; says on the terminal, in one line, where.
void SaveScreenshot(const char* name);

}  // namespace frontend

}  // namespace tube
