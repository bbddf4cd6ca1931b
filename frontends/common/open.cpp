// The power-on every front end shares.
#include "frontends/common/open.h"

namespace tube {

namespace frontend {

void Open(const Hooks& hooks, adapter::Clock clock) {
  Install(hooks);
  adapter::PowerOn(clock);
  adapter::SetRetraceHook(Present);
}

}  // namespace frontend

}  // namespace tube
