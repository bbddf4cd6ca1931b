// The window's icon, pointer and real size (see desktop.h).
#include "frontends/window/desktop.h"

#include <SDL_syswm.h>

#include <cmath>
#include <cstdint>

namespace tube {

namespace frontend {

// Three rings of the tube, from far to near, on a transparent ground.
void SetIcon(SDL_Window* window) {
  constexpr int Size = 32;
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormat(0, Size, Size, 32, SDL_PIXELFORMAT_ARGB8888);
  if (icon == nullptr) return;
  constexpr uint32_t Colors[] = {0xFF2040FF, 0xFF20E040, 0xFFFF3030};
  auto* pixels = static_cast<uint32_t*>(icon->pixels);
  for (int y = 0; y < Size; ++y) {
    for (int x = 0; x < Size; ++x) {
      const double r = std::hypot(x + 0.5 - Size / 2.0, y + 0.5 - Size / 2.0);
      // Each band of 5 pixels is clear for its inner 2 and inked for its outer 3, so ink lies at
      // radii 2 to 5, 7 to 10 and 12 to 15. At r = 8.2 the ring is 1 and the remainder 3.2, which
      // gives green.
      const int ring = static_cast<int>(r / 5.0);
      const bool ink = r < 15.5 && std::fmod(r, 5.0) >= 2.0;
      pixels[y * (icon->pitch / 4) + x] = ink ? Colors[ring % 3] : 0;
    }
  }
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

void ShowPointer(bool fullScreen) { SDL_ShowCursor(fullScreen ? SDL_DISABLE : SDL_ENABLE); }

void VisibleSize(SDL_Window* window, int& width, int& height) {
  // This size stands when the window is not on X11 or a query below fails.
  SDL_GetWindowSize(window, &width, &height);
#if defined(TUBE_X11) && defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  // SDL checks this version on entry, so it must be set before the call.
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    XWindowAttributes attributes;
    // Waits until the server has handled the requests already sent; False keeps queued events for
    // SDL instead of discarding them.
    XSync(info.info.x11.display, False);
    if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes)) {
      width = attributes.width;
      height = attributes.height;
    }
  }
#endif
}

}  // namespace frontend

}  // namespace tube
