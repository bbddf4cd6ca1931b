"""The browser's package as a user meets it: the web build's libraries installed
into a temporary prefix, two examples built out of the tree against it with
emcmake through find_package(Tube) and tube_add_page, each page opened in
headless Chromium: its canvas must show exactly the frame of the native
capture twin, centred on a wide window above its line of keys, nothing may go
to stderr, and a key must end it with a message off that line. pcx-view takes
its picture as an operand and reads it with std::ifstream as well as with the
library's loader. The pages are built as a user would first try, with no build
type and no NODE_PATH, and must come out optimised. A program of the frame
form, written here, is built with tube_add_page's FRAMES and without: the one
has no ASYNCIFY and is smaller, both run a frame a retrace until a key; a
program of the loop form built with FRAMES says why it cannot run.

The web build tree (make web-build) is reused; where there is none it is
configured and its libraries built here.

Usage: package_web_e2e.py SOURCE_DIR WEB_CMAKE_DIR BIN_DIR
(exit 77: no emscripten or no Chromium)"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Server, find_chromium  # noqa: E402

FAILURES = []

# A user's shell: tube_add_page must find Debian's node folder by itself.
USER_ENV = {k: v for k, v in os.environ.items() if k != "NODE_PATH"}
# An unoptimised draw-13h is about 290 KB of wasm and 120 KB of JavaScript;
# built for size, about 90 and 27.
MOST_WASM, MOST_JS = 150000, 60000


def check(holds, what):
    print(("ok: " if holds else "FAIL: ") + what)
    if not holds:
        FAILURES.append(what)
    return holds


# (page, source, what tube_add_page is given, the native twin's operands)
PAGES = [
    ("draw-13h", "draw_13h.cpp", 'KEYS "Any key quits; Space will do."', []),
    ("pcx-view", "pcx_view.cpp",
     'KEYS "Any key quits." DATA ${PICTURE} ARGUMENTS Duzevuv.pcx', ["PICTURE"]),
]

# A user's program of the frame form: the screen in the colour of the frame's
# number, until a key.
FRAME_PROGRAM = r"""#include <tube/graphics.h>
#include <tube/keyboard.h>
#include <tube/runner.h>
#include <tube/screen.h>

using namespace tube;

namespace {
uint32_t Frames = 0;
int Start(int, char**, void*) {
  InitGraphics(ModeRow(8));
  return 0;
}
bool Frame(void*) {
  FillColor = static_cast<uint8_t>(32 + ++Frames % 64);
  ScreenOps.Bar(0, 0, 319, 199);
  WaitRetrace();
  return !KeyPressed();
}
int End(void*) {
  CloseGraphics();
  return 0;
}
}  // namespace

const run::Program run::TubeProgram = {
    .name = "frames", .title = "Frames", .summary = "One colour a frame.", .notes = nullptr,
    .operands = nullptr, .data = {}, .marksFrames = true, .frameName = "frame",
    .withoutScreen = nullptr, .main = nullptr, .context = nullptr, .font = nullptr,
    .start = Start, .frame = Frame, .end = End,
};
"""
# (page, source, tube_add_page's words): the frame form built for it and
# with ASYNCIFY as a loop needs; a program of the loop form built for frames.
FRAME_PAGES = [
    ("frames", "frames.cpp", "FRAMES"),
    ("frames-asyncify", "frames.cpp", ""),
    ("draw-13h-frames", "${EXAMPLES}/draw_13h.cpp", "FRAMES"),
]


def run(command, **kwargs):
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                            text=True, **kwargs)
    if result.returncode != 0:
        raise RuntimeError("%s failed:\n%s" % (" ".join(command), result.stdout[-3000:]))
    return result.stdout


def web_package(source_dir, web_cmake):
    """The web build's libraries, configured as make web-build does if need be."""
    if not os.path.exists(os.path.join(web_cmake, "CMakeCache.txt")):
        run(["emcmake", "cmake", "-S", source_dir, "-B", web_cmake,
             "-DCMAKE_BUILD_TYPE=MinSizeRel"])
    run(["cmake", "--build", web_cmake, "-j", "4", "--target", "web_package"])


def consumer(folder, source_dir, prefix):
    """What a user writes and runs to build the pages against the prefix."""
    project = os.path.join(folder, "pages")
    os.makedirs(project)
    lines = ["cmake_minimum_required(VERSION 3.20)", "project(pages CXX)",
             "find_package(Tube CONFIG REQUIRED)",
             'set(PICTURE "%s/data/Duzevuv.pcx")' % source_dir,
             'set(EXAMPLES "%s/examples")' % source_dir]
    with open(os.path.join(project, "frames.cpp"), "w") as out:
        out.write(FRAME_PROGRAM)
    for name, source, page in [(n, "${EXAMPLES}/" + s, p) for n, s, p, _ in PAGES] + FRAME_PAGES:
        lines += ["add_executable(%s %s)" % (name, source),
                  "target_link_libraries(%s PRIVATE Tube::Tube Tube::window_main)" % name,
                  "tube_add_page(%s %s)" % (name, page)]
    with open(os.path.join(project, "CMakeLists.txt"), "w") as out:
        out.write("\n".join(lines) + "\n")
    build = os.path.join(project, "build")
    # Emscripten's toolchain looks for packages only under its roots.
    run(["emcmake", "cmake", "-S", project, "-B", build, "-DCMAKE_FIND_ROOT_PATH=" + prefix],
        env=USER_ENV)
    run(["cmake", "--build", build, "-j", "4"], env=USER_ENV)
    for name, _, _, _ in PAGES:
        wasm, js = (os.path.getsize(os.path.join(build, name, name + ext))
                    for ext in (".wasm", ".js"))
        check(wasm <= MOST_WASM and js <= MOST_JS,
              "%s with no build type is built for size: %d bytes of wasm, %d of JavaScript"
              % (name, wasm, js))
    return build


def native_frame(bin_dir, name, operands, folder):
    """The capture twin's frame as the canvas shows it: rows of (r, g, b)."""
    path = os.path.join(folder, name + ".raw")
    run([os.path.join(bin_dir, name + "-capture"), "--raw", path] + operands)
    with open(path, "rb") as f:
        raw = f.read()
    expand = [(v << 2) | (v >> 4) for v in range(64)]
    dac = raw[64000:]
    return [tuple(expand[dac[3 * p + c]] for c in range(3)) for p in raw[:64000]]


def canvas(browser):
    width, height, rgba = browser.evaluate(
        "(() => { const c = document.getElementById('screen');"
        " const d = c.getContext('2d').getImageData(0, 0, c.width, c.height);"
        " return [c.width, c.height, Array.from(d.data)]; })()")
    return width, height, [tuple(rgba[i:i + 3]) for i in range(0, len(rgba), 4)]


# A wide window, wider than the picture at its height.
WIDE = (1366, 768)


def box(browser, selector):
    return browser.evaluate("(() => { const r = document.querySelector(%r)"
                            ".getBoundingClientRect(); return [r.left, r.top, r.right,"
                            " r.bottom]; })()" % selector)


def page_tests(browser, build, name, keys, want):
    server = Server(os.path.join(build, name))
    try:
        browser.navigate(server.url("index.html"))
        # A program that stops at once says why on stderr and presents nothing.
        browser.wait_for("window.tubeErrors && (Module.tubePresents > 0 || tubeErrors.length > 0)")
        # The mode set may be shown at a retrace before the picture is drawn.
        deadline = time.monotonic() + 10
        while True:
            width, height, got = canvas(browser)
            if got == want or time.monotonic() > deadline:
                break
            time.sleep(0.1)
        wrong = sum(a != b for a, b in zip(got, want)) if len(got) == len(want) else len(want)
        check((width, height) == (320, 200) and wrong == 0,
              "%s: the page's %d x %d canvas is the native frame (%d pixels differ)"
              % (name, width, height, wrong))
        shown = browser.evaluate("document.getElementById('keys').textContent")
        check(shown == keys, "%s: the line of keys says %r" % (name, shown))
        # The picture as large as fits above the line of keys, in the middle.
        picture, line = box(browser, "#screen"), box(browser, "#keys")
        view = browser.evaluate("[innerWidth, innerHeight]")
        check(abs(picture[3] - line[1]) <= 1 and abs(picture[0] + picture[2] - view[0]) <= 2
              and abs((picture[2] - picture[0]) * 3 - (picture[3] - picture[1]) * 4) <= 4
              and picture[2] - picture[0] < view[0] - 100,
              "%s: at %d x %d the picture %s stands centred on the line of keys %s"
              % (name, view[0], view[1], picture, line))
        errors = browser.evaluate("tubeErrors.slice()")
        check(errors == [], "%s: nothing on stderr %r" % (name, errors[:2]))
        browser.key(" ", "Space", " ", 32)
        try:
            browser.wait_for("document.title.endsWith('(ended)')", timeout=5)
        except TimeoutError:
            pass
        title = browser.evaluate("document.title")
        status, line = box(browser, "#status"), box(browser, "#keys")
        check(title.endswith("(ended)") and status and line and
              (status[3] <= line[1] or line[3] <= status[1]),
              "%s: a key ends it: %r, the page says so at %s, off the line of keys %s"
              % (name, title, status, line))
    finally:
        server.close()


def frame_tests(browser, build):
    """The frame form's page: built without ASYNCIFY and smaller than the same
    program built with it, both drawing a frame a retrace until a key; a
    program of the loop form built for frames says in one line why it stops."""
    def module(name):
        with open(os.path.join(build, name, name + ".js")) as js:
            glue = js.read()
        return os.path.getsize(os.path.join(build, name, name + ".wasm")), "Asyncify" in glue

    sizes = {name: module(name) for name in ("frames", "frames-asyncify")}
    check(not sizes["frames"][1] and sizes["frames-asyncify"][1]
          and sizes["frames"][0] < sizes["frames-asyncify"][0],
          "FRAMES builds without ASYNCIFY, a smaller module: %s" % sizes)
    for name in ("frames", "frames-asyncify"):
        server = Server(os.path.join(build, name))
        try:
            browser.navigate(server.url("index.html"))
            browser.wait_for("window.Module && Module.tubePresents > 5")
            p0, t0 = browser.evaluate("[Module.tubePresents, performance.now()]")
            colours = set()
            for _ in range(5):
                time.sleep(0.1)
                colours.add(tuple(browser.evaluate(
                    "Array.from(document.getElementById('screen').getContext('2d')"
                    ".getImageData(0, 0, 1, 1).data)")))
            p1, t1 = browser.evaluate("[Module.tubePresents, performance.now()]")
            rate = (p1 - p0) / ((t1 - t0) / 1000)
            check(len(colours) >= 3 and 60 < rate < 80,
                  "%s: a frame a retrace (%.1f a second), %d colours in half a second"
                  % (name, rate, len(colours)))
            browser.key(" ", "Space", " ", 32)
            try:
                browser.wait_for("document.title.endsWith('(ended)')", timeout=5)
            except TimeoutError:
                pass
            errors = browser.evaluate("tubeErrors.slice()")
            check(browser.evaluate("document.title").endswith("(ended)") and errors == [],
                  "%s: a key ends it, nothing on stderr %r" % (name, errors[:2]))
        finally:
            server.close()
    server = Server(os.path.join(build, "draw-13h-frames"))
    try:
        browser.navigate(server.url("index.html"))
        browser.wait_for("window.tubeErrors && tubeErrors.length")
        time.sleep(0.3)
        said = browser.evaluate("tubeErrors.slice()")
        check(len(said) == 1 and "ASYNCIFY" in said[0],
              "a program of the loop form built with FRAMES says why in one line: %r" % said)
    finally:
        server.close()


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    source_dir, web_cmake, bin_dir = (os.path.abspath(a) for a in sys.argv[1:])
    if not shutil.which("emcmake") or not find_chromium():
        print("SKIP: no emscripten (emcmake) or no Chromium")
        return 77
    started = time.monotonic()
    with tempfile.TemporaryDirectory() as folder:
        web_package(source_dir, web_cmake)
        prefix = os.path.join(folder, "prefix")
        run(["cmake", "--install", web_cmake, "--prefix", prefix])
        for path in ("share/tube/web/index.html", "share/tube/web/pre.js",
                     "lib/cmake/Tube/TubePage.cmake", "include/tube/runner.h"):
            check(os.path.exists(os.path.join(prefix, path)), "the prefix holds " + path)
        build = consumer(folder, source_dir, prefix)
        built = time.monotonic()
        picture = os.path.join(source_dir, "data", "Duzevuv.pcx")
        browser = Browser(*WIDE)
        try:
            for name, _, page, operands in PAGES:
                keys = page.split('"')[1]
                want = native_frame(bin_dir, name, [picture if o == "PICTURE" else o
                                                    for o in operands], folder)
                page_tests(browser, build, name, keys, want)
            frame_tests(browser, build)
        finally:
            browser.close()
    print("built in %.0f s, checked in %.0f s" % (built - started, time.monotonic() - built))
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
