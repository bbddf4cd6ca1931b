"""The browser's package as a user meets it: the web build's libraries installed
into a temporary prefix, two examples built out of the tree against it with
emcmake through find_package(Tube) and tube_add_page, each page opened in
headless Chromium: its canvas must show exactly the frame of the native
capture twin, centred on a wide window above its line of keys, nothing may go
to stderr, and a key must end it with a message off that line. pcx-view takes
its picture as an operand and reads it with std::ifstream as well as with the
library's loader. The pages are built as a user would first try, with no build
type and no NODE_PATH, and must come out optimised. Two more pages are driven with
real input: a user's program that prints its pace and what it reads
(tests/input_probe.cpp) keeps its frame wait's 70 passes a second and sees the
keys held, the mouse and, at a phone's size, a finger; shape-paint on a phone
draws where a finger drags and fills where it taps. A user's game in 640 x 480
(tests/consumer/arcade.cpp) keeps the same pace and shows its capture twin's
first frame. A program of the frame
form, written here, is built with tube_add_page's FRAMES and without: the one
has no ASYNCIFY and is smaller, both run a frame a retrace until a key; a
program of the loop form built with FRAMES says why it cannot run.

The web build tree (make web-build) is reused; where there is none it is
configured and its libraries built here.

Usage: package_web_e2e.py SOURCE_DIR WEB_CMAKE_DIR BIN_DIR [GAME_CAPTURE]
(exit 77: no emscripten or no Chromium)"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Server, find_chromium, rect  # noqa: E402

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
    ("draw-13h", "examples/draw_13h.cpp", 'KEYS "Any key quits; Space will do."', []),
    ("pcx-view", "examples/pcx_view.cpp",
     'KEYS "Any key quits." DATA ${PICTURE} ARGUMENTS Duzevuv.pcx', ["PICTURE"]),
]
# The pages driven by input: (page, source, what tube_add_page is given).
LIVE = [
    ("input-probe", "tests/input_probe.cpp", 'KEYS "Escape quits."'),
    ("shape-paint", "examples/shape_paint.cpp", 'KEYS "Drag, tap."'),
    ("arcade", "tests/consumer/arcade.cpp", 'KEYS "Arrows, click, F, Escape."'),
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
EXAMPLES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "examples")
FRAME_PAGES = [
    ("frames", "frames.cpp", "FRAMES"),
    ("frames-asyncify", "frames.cpp", ""),
    ("draw-13h-frames", EXAMPLES + "/draw_13h.cpp", "FRAMES"),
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
             'set(PICTURE "%s/data/Duzevuv.pcx")' % source_dir]
    with open(os.path.join(project, "frames.cpp"), "w") as out:
        out.write(FRAME_PROGRAM)
    sources = [(n, "%s/%s" % (source_dir, src), p) for n, src, p in [p[:3] for p in PAGES] + LIVE]
    for name, source, page in sources + FRAME_PAGES:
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
        picture, line = rect(browser, "#screen"), rect(browser, "#keys")
        view = browser.evaluate("[innerWidth, innerHeight]")
        check(abs(picture[3] - line[1]) <= 1 and abs(picture[0] + picture[2] - view[0]) <= 2
              and abs((picture[2] - picture[0]) * 3 - (picture[3] - picture[1]) * 4) <= 4
              and picture[2] - picture[0] < view[0] - 100,
              "%s: at %d x %d the picture %s stands centred on the line of keys %s"
              % (name, view[0], view[1], picture, line))
        errors = browser.evaluate("tubeErrors.slice()")
        check(errors == [], "%s: nothing on stderr %r" % (name, errors[:2]))
        browser.key(" ", "Space", " ", 32)
        browser.waited("document.title.endsWith('(ended)')", timeout=5)
        title = browser.evaluate("document.title")
        status, line = rect(browser, "#status"), rect(browser, "#keys")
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
            browser.waited("document.title.endsWith('(ended)')", timeout=5)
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


# Every console line of the page with the page's time of it, kept from the
# first script on, before the program prints.
KEEP_CONSOLE = """
window.consoleLines = [];
(function () {
  var log = console.log;
  console.log = function () {
    consoleLines.push([performance.now(), Array.prototype.join.call(arguments, ' ')]);
    return log.apply(console, arguments);
  };
})();
"""


def probe_lines(browser, start=0):
    """The probe's lines of what it reads, from line start of its console on."""
    return [line for _, line in browser.evaluate("consoleLines.slice(%d)" % start)
            if not line.startswith("pass ")]


def expect_line(browser, what, act, want, timeout=3):
    """Does act, then waits for the probe to print a line that starts with want."""
    start = browser.evaluate("consoleLines.length")
    act()
    deadline = time.monotonic() + timeout
    while True:
        lines = probe_lines(browser, start)
        if any(line.startswith(want) for line in lines) or time.monotonic() > deadline:
            break
        time.sleep(0.05)
    check(any(line.startswith(want) for line in lines),
          "%s: the probe read %r (%r)" % (what, want, lines[-2:]))


def canvas_box(browser):
    return browser.evaluate("(() => { const b = document.getElementById('screen')"
                            ".getBoundingClientRect(); return [b.left, b.top, b.width, b.height]; })()")


def at_pixel(box, x, y):
    """The page's point over the centre of pixel (x, y) of a 320 x 200 picture."""
    return box[0] + (x + 0.5) * box[2] / 320, box[1] + (y + 0.5) * box[3] / 200


def mouse(browser, kind, x, y, button="none", buttons=0, **more):
    browser.page("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                 buttons=buttons, clickCount=1 if button != "none" else 0, **more)


def touch(browser, kind, points):
    browser.page("Input.dispatchTouchEvent", type=kind,
                 touchPoints=[{"x": x, "y": y} for x, y in points])


def key_event(browser, kind, key, code, key_code):
    browser.page("Input.dispatchKeyEvent", type=kind, key=key, code=code,
                 windowsVirtualKeyCode=key_code)


PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True}


def check_pace(browser, what):
    """The pace over six seconds of a page that prints "pass N ms T" every 35
    passes, on the program's clock and the page's: 68 to 72 a second."""
    browser.wait_for("consoleLines.some(l => l[1] === 'pass 70 ms ' + l[1].split(' ')[3])")
    time.sleep(6)
    passes = [(t, [int(w) for w in line.split()[1::2]])
              for t, line in browser.evaluate("consoleLines.slice()")
              if line.startswith("pass ")][1:]
    (t1, (n1, ms1)), (t2, (n2, ms2)) = passes[0], passes[-1]
    rate, page_rate = (n2 - n1) * 1000 / (ms2 - ms1), (n2 - n1) * 1000 / (t2 - t1)
    check(68 <= rate <= 72 and 68 <= page_rate <= 72,
          "%s's frame wait makes %.2f passes a second (%.2f by the page's clock)"
          % (what, rate, page_rate))


def probe_tests(browser, build):
    server = Server(os.path.join(build, "input-probe"))
    try:
        browser.navigate(server.url("index.html"))
        check_pace(browser, "the probe")
        # Keys held, two at once, by their numbers: Right 77, Up 72.
        expect_line(browser, "a key held",
                    lambda: key_event(browser, "rawKeyDown", "ArrowRight", "ArrowRight", 39),
                    "keys 77 |")
        expect_line(browser, "two keys held",
                    lambda: key_event(browser, "rawKeyDown", "ArrowUp", "ArrowUp", 38),
                    "keys 72 77 |")
        expect_line(browser, "both let go", lambda: (
            key_event(browser, "keyUp", "ArrowRight", "ArrowRight", 39),
            key_event(browser, "keyUp", "ArrowUp", "ArrowUp", 38)), "keys - |")
        # The mouse, through the canvas's scaling.
        box = canvas_box(browser)
        x, y = at_pixel(box, 160, 100)
        expect_line(browser, "the mouse at the centre", lambda: mouse(browser, "mouseMoved", x, y),
                    "keys - | pointer 160 100 in b0 p0 0 0 w0")
        x, y = at_pixel(box, 10, 199)
        expect_line(browser, "the mouse at the last row", lambda: mouse(browser, "mouseMoved", x, y),
                    "keys - | pointer 10 199 in")
        expect_line(browser, "pressed", lambda: mouse(browser, "mousePressed", x, y, "left", 1),
                    "keys - | pointer 10 199 in b1 p1 0 0 w0")
        below = box[1] + box[3] + 5
        expect_line(browser, "dragged below the picture, clamped",
                    lambda: mouse(browser, "mouseMoved", x, below, "none", 1),
                    "keys - | pointer 10 199 out b1")
        expect_line(browser, "let go", lambda: mouse(browser, "mouseReleased", x, below, "left"),
                    "keys - | pointer 10 199 out b0 p1 0 0 w0")
        x, y = at_pixel(box, 300, 20)
        expect_line(browser, "a right click", lambda: (
            mouse(browser, "mousePressed", x, y, "right", 2),
            mouse(browser, "mouseReleased", x, y, "right")), "keys - | pointer 300 20 in b0 p1 1 0")
        expect_line(browser, "the wheel away",
                    lambda: mouse(browser, "mouseWheel", x, y, deltaX=0, deltaY=-100),
                    "keys - | pointer 300 20 in b0 p1 1 0 w1")
        # A phone: a finger is the pointer, its touch the left button.
        browser.page("Emulation.setDeviceMetricsOverride", **PHONE)
        browser.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        browser.navigate(server.url("index.html"))
        browser.wait_for("consoleLines.some(l => l[1].startsWith('pass 35 '))")
        box = canvas_box(browser)
        check(box[2] <= PHONE["width"] and abs(box[2] * 200 / 320 - box[3]) < 2 or
              abs(box[2] * 3 / 4 - box[3]) < 2,
              "on a phone the picture fits the screen: %r" % box)
        x, y = at_pixel(box, 160, 100)
        expect_line(browser, "a finger down", lambda: touch(browser, "touchStart", [(x, y)]),
                    "keys - | pointer 160 100 in b1 p1 0 0 w0")
        x, y = at_pixel(box, 40, 60)
        expect_line(browser, "the finger moved", lambda: touch(browser, "touchMove", [(x, y)]),
                    "keys - | pointer 40 60 in b1 p1")
        # Lifted, it still points where it was.
        expect_line(browser, "the finger lifted", lambda: touch(browser, "touchEnd", []),
                    "keys - | pointer 40 60 in b0 p1 0 0")
        check(browser.evaluate("window.scrollX === 0 && window.scrollY === 0"),
              "the finger scrolled nothing")
        key_event(browser, "rawKeyDown", "Escape", "Escape", 27)
        browser.wait_for("document.title.endsWith('(ended)')", timeout=5)
    finally:
        browser.page("Emulation.clearDeviceMetricsOverride")
        browser.page("Emulation.setTouchEmulationEnabled", enabled=False)
        server.close()


def paint_tests(browser, build):
    """shape-paint on a phone: a drag draws white, a tap on the ground fills it."""
    server = Server(os.path.join(build, "shape-paint"))
    try:
        browser.page("Emulation.setDeviceMetricsOverride", **PHONE)
        browser.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        browser.navigate(server.url("index.html"))
        browser.wait_for("window.Module && Module.tubePresents > 5")
        box = canvas_box(browser)
        white = (255, 255, 255)

        def pixel(x, y):
            return tuple(browser.evaluate(
                "Array.from(document.getElementById('screen').getContext('2d')"
                ".getImageData(%d, %d, 1, 1).data.slice(0, 3))" % (x, y)))

        def cross_at(x, y, what):
            """Waits for the program to have drawn its cross (white, arms of
            three) at (x, y): it has seen the finger there."""
            deadline = time.monotonic() + 10
            while not (pixel(x, y) == pixel(x + 3, y) == pixel(x, y + 3) == white):
                if time.monotonic() > deadline:
                    check(False, "shape-paint on a phone: no cross at (%d, %d) %s" % (x, y, what))
                    return
                time.sleep(0.05)

        # The drag, a frame seen at each of its points.
        touch(browser, "touchStart", [at_pixel(box, 40, 100)])
        cross_at(40, 100, "where the finger went down")
        for step in range(1, 7):
            touch(browser, "touchMove", [at_pixel(box, 40 + 10 * step, 100 - 7 * step)])
            cross_at(40 + 10 * step, 100 - 7 * step, "where the finger moved")
        touch(browser, "touchEnd", [])
        time.sleep(0.2)
        touch(browser, "touchStart", [at_pixel(box, 20, 40)])
        cross_at(20, 40, "where the finger tapped")
        touch(browser, "touchEnd", [])
        deadline = time.monotonic() + 5
        while pixel(10, 30) != (0, 170, 0) and time.monotonic() < deadline:
            time.sleep(0.05)
        _, _, pixels = canvas(browser)
        green, black = (0, 170, 0), (0, 0, 0)
        for x, y, want, what in ((40, 100, white, "where the drag began"),
                                 (100, 58, white, "where it ended"),
                                 (10, 30, green, "the ground the tap filled"),
                                 (280, 190, green, "the ground, far off")):
            check(pixels[y * 320 + x] == want,
                  "shape-paint on a phone: %s is %r" % (what, pixels[y * 320 + x]))
        check(black not in [pixels[y * 320 + 10] for y in range(25, 190)],
              "shape-paint on a phone: no black left at the frame's left")
    finally:
        browser.page("Emulation.clearDeviceMetricsOverride")
        browser.page("Emulation.setTouchEmulationEnabled", enabled=False)
        server.close()


def game_tests(browser, build, game, folder):
    """The game's page: 640 x 480, at the frame wait's pace, and with no input
    the first frame of its capture twin, pixel for pixel."""
    png = os.path.join(folder, "arcade.png")
    run([game, "--png", png])
    rgb = subprocess.run(["convert", png, "-depth", "8", "rgb:-"], stdout=subprocess.PIPE,
                         check=True).stdout
    want = [tuple(rgb[i:i + 3]) for i in range(0, len(rgb), 3)]
    server = Server(os.path.join(build, "arcade"))
    try:
        browser.navigate(server.url("index.html"))
        check_pace(browser, "the game")
        width, height, got = canvas(browser)
        wrong = sum(a != b for a, b in zip(got, want)) if len(got) == len(want) else len(want)
        check((width, height) == (640, 480) and wrong == 0,
              "the game: the page's %d x %d canvas is the capture's frame (%d pixels differ)"
              % (width, height, wrong))
        errors = browser.evaluate("tubeErrors.slice()")
        check(errors == [], "the game: nothing on stderr %r" % errors[:2])
        key_event(browser, "rawKeyDown", "Escape", "Escape", 27)
        browser.wait_for("document.title.endsWith('(ended)')", timeout=5)
    finally:
        server.close()


def main():
    if len(sys.argv) not in (4, 5):
        print(__doc__)
        return 2
    source_dir, web_cmake, bin_dir = (os.path.abspath(a) for a in sys.argv[1:4])
    game = os.path.abspath(sys.argv[4]) if len(sys.argv) == 5 else None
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
            browser.page("Page.addScriptToEvaluateOnNewDocument", source=KEEP_CONSOLE)
            for name, _, page, operands in PAGES:
                keys = page.split('"')[1]
                want = native_frame(bin_dir, name, [picture if o == "PICTURE" else o
                                                    for o in operands], folder)
                page_tests(browser, build, name, keys, want)
            probe_tests(browser, build)
            paint_tests(browser, build)
            if game and shutil.which("convert"):
                game_tests(browser, build, game, folder)
            frame_tests(browser, build)
        finally:
            browser.close()
    print("built in %.0f s, checked in %.0f s" % (built - started, time.monotonic() - built))
    print("%d failed" % len(FAILURES))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
