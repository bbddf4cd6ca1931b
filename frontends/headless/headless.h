// The headless front end: no window, the adapter on its virtual retrace clock,
// keys only from PushKey. Tests, captures and fuzzers run on it.
#pragma once

namespace tube {

namespace frontend {

// Installs the headless front end and powers the adapter on.
void OpenHeadless();

}  // namespace frontend

}  // namespace tube
