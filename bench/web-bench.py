"""The web page's goals, measured in headless Chromium on a local server: the
bytes the demo page loads (gzip), the time from navigation to the first frame
on the canvas, and then, in turns so that a machine shared with other work
loads each alike, the demo page, a bare page of this script's own (the least a
page can do to show a 320 x 200 picture at the display's rate: one
putImageData an animation frame, scaled by CSS), the same bare page drawing
from a worker (OffscreenCanvas), and the native window (bench/cpu-usage.sh):
the processor time of all Chromium processes, the main thread's script time,
the program's own time, the demo's passes and the canvas's paints a second;
medians of the turns. Then the gallery's start-up and card rate. Prints one
table; asserts nothing.
Usage: bench/web-bench.py [--turns N] [--seconds S] [WEB_DIR [BIN_DIR]]
       (3 turns of 10 s; build/web, build/bin)"""
import argparse
import shutil
import gzip
import os
import statistics
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser import Browser, Server  # noqa: E402

WIDTH, HEIGHT = 960, 720  # the native window's default size
REFRESH = 60  # the headless display's refresh rate
RETRACES = 70.086  # the demo's passes a second

# The bare pages: a 320 x 200 canvas as large as fits at 4:3, pixelated as the
# demo's is, and a new picture (one of two made up front) at every animation
# frame. window.paints counts them, window.busy adds up the script's own
# milliseconds.
BARE_STYLE = """<style>html, body { margin: 0; height: 100%; background: #000; overflow: hidden; }
body { display: flex; align-items: center; justify-content: center; }
canvas { width: min(100vw, calc(100vh * 4 / 3)); height: min(100vh, calc(100vw * 3 / 4));
         image-rendering: pixelated; }</style>"""
PICTURES = """function pictures(context) {
  return [0, 1].map(function (k) {
    var image = context.createImageData(320, 200), pixels = new Uint32Array(image.data.buffer);
    for (var i = 0; i < pixels.length; ++i) pixels[i] = 0xff000000 | ((i * 7 + k * 99) & 0xffffff);
    return image;
  });
}"""
BARE = """<!doctype html><html><head><meta charset="utf-8"><title>bare</title>%s</head>
<body><canvas id="screen" width="320" height="200"></canvas><script>%s
var context = document.getElementById('screen').getContext('2d'), images = pictures(context);
window.paints = 0; window.busy = 0;
function paint() {
  var start = performance.now();
  context.putImageData(images[window.paints++ & 1], 0, 0);
  window.busy += performance.now() - start;
  requestAnimationFrame(paint);
}
requestAnimationFrame(paint);
</script></body></html>""" % (BARE_STYLE, PICTURES)
BARE_WORKER = """<!doctype html><html><head><meta charset="utf-8"><title>bare worker</title>%s</head>
<body><canvas id="screen" width="320" height="200"></canvas><script>
var canvas = document.getElementById('screen').transferControlToOffscreen();
var worker = new Worker('bare-worker.js');
window.paints = 0; window.busy = 0;
worker.onmessage = function (event) { window.paints = event.data; };
worker.postMessage(canvas, [canvas]);
</script></body></html>""" % BARE_STYLE
BARE_WORKER_JS = """%s
onmessage = function (event) {
  var context = event.data.getContext('2d'), images = pictures(context), paints = 0;
  function paint() {
    context.putImageData(images[paints++ & 1], 0, 0);
    if (paints %% 30 === 0) postMessage(paints);
    requestAnimationFrame(paint);
  }
  requestAnimationFrame(paint);
};""" % PICTURES


def ticks_of_session(session):
    """User + system clock ticks of every live process in the session."""
    total = 0
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[3]) == session:  # field 6, the session id
            total += int(fields[11]) + int(fields[12])
    return total


def loaded_resources(browser):
    return browser.evaluate(
        "[location.pathname].concat(performance.getEntriesByType('resource')"
        ".map(e => new URL(e.name).pathname))")


def script_seconds(browser):
    """The main thread's script time so far (DevTools' ScriptDuration)."""
    metrics = browser.page("Performance.getMetrics")["metrics"]
    return next(m["value"] for m in metrics if m["name"] == "ScriptDuration")


def first_frames(server):
    """Navigation to the first frame on the canvas: with the browser's cache
    off in a browser already running (as when a link is followed), and in a
    browser started for the page. Medians of five; and what the page loaded."""
    first, fresh = [], []
    browser = Browser(WIDTH, HEIGHT)
    try:
        browser.page("Network.enable")
        browser.page("Network.setCacheDisabled", cacheDisabled=True)
        for i in range(6):
            browser.navigate(server.url("index.html?run=%d" % i))
            value = browser.wait_for("window.Module && Module.tubeFirstPresent >= 0"
                                     " && Module.tubeFirstPresent")
            if i > 0:  # the first also starts the renderer
                first.append(value)
        names = loaded_resources(browser)
    finally:
        browser.close()
    for _ in range(5):
        browser = Browser(WIDTH, HEIGHT)
        try:
            browser.navigate(server.url("index.html"))
            fresh.append(browser.wait_for("window.Module && Module.tubeFirstPresent >= 0"
                                          " && Module.tubeFirstPresent"))
        finally:
            browser.close()
    return first, fresh, names


# What each page counts: (ready, pictures handed over, paints, the program's ms).
DEMO = ("window.Module && Module.tubePresents > 0", "Module.tubePresents", "Module.tubePaints",
        "Module.tubeBusy")
BARE_COUNTS = ("window.paints > 0", "window.paints", "window.paints", "window.busy")


def steady(url, counts, seconds):
    """One page for `seconds` after a second of start-up: its figures a second."""
    ready, presents, paints, busy = counts
    browser = Browser(WIDTH, HEIGHT)
    try:
        browser.page("Performance.enable")
        browser.navigate(url)
        browser.wait_for(ready)
        time.sleep(1)
        session = os.getsid(browser.process.pid)
        read = "[%s, %s, %s, performance.now()]" % (presents, paints, busy)
        c0, s0, (p0, q0, b0, t0) = ticks_of_session(session), script_seconds(browser), \
            browser.evaluate(read)
        per_second, last = [], p0
        for _ in range(int(seconds)):
            time.sleep(1)
            p = browser.evaluate(presents)
            per_second.append(p - last)
            last = p
        c1, s1, (p1, q1, b1, t1) = ticks_of_session(session), script_seconds(browser), \
            browser.evaluate(read)
        view = browser.evaluate("[innerWidth, innerHeight]")
    finally:
        browser.close()
    span = (t1 - t0) / 1000
    return {"share": 100 * (c1 - c0) / os.sysconf("SC_CLK_TCK") / span,
            "script": 1000 * (s1 - s0) / span, "busy": (b1 - b0) / span,
            "passes": (p1 - p0) / span, "paints": (q1 - q0) / span,
            "slowest": min(per_second), "view": view}


def native_share(bin_dir, seconds):
    try:
        out = subprocess.run(["bash", os.path.join(ROOT, "bench", "cpu-usage.sh"), bin_dir,
                              str(int(seconds))],
                             capture_output=True, text=True, timeout=120).stdout
    except (OSError, subprocess.TimeoutExpired):
        return None
    for line in out.splitlines():
        if line.startswith("processor: "):
            return float(line.split()[1].rstrip("%"))
    return None


def gallery(server):
    """The first card; then cards a second with Space held: 26 presses at once,
    of which the keyboard buffer takes what it has room for (15, as a held key's
    repeats would fill it), counted as the page hands them over, against the
    time until the last card was shown."""
    browser = Browser(WIDTH, HEIGHT)
    try:
        browser.navigate(server.url("gallery.html"))
        start = browser.wait_for("window.Module && Module.tubeFirstPresent >= 0"
                                 " && Module.tubeFirstPresent")
        time.sleep(0.5)
        browser.evaluate(
            "window.cards = 0; window.lastCard = 0; (() => {"
            " const took = Module.tubeTookKey, show = Module.tubeShow;"
            " Module.tubeTookKey = t => { if (t) ++cards; return took(t); };"
            " Module.tubeShow = (r, w, h) => { lastCard = performance.now(); show(r, w, h); };"
            " })()")
        t0 = browser.evaluate("performance.now()")
        for _ in range(26):
            browser.key(" ", "Space", " ", 32)
        # The cards are shown once no picture has come for half a second.
        last = None
        while True:
            time.sleep(0.5)
            now = browser.evaluate("[cards, lastCard]")
            if now == last:
                break
            last = now
        cards, t1 = last
    finally:
        browser.close()
    return start, cards, cards / ((t1 - t0) / 1000)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--turns", type=int, default=3)
    parser.add_argument("--seconds", type=float, default=10)
    parser.add_argument("web", nargs="?", default=os.path.join(ROOT, "build", "web"))
    parser.add_argument("bin", nargs="?", default=os.path.join(ROOT, "build", "bin"))
    args = parser.parse_args()
    server = Server(args.web)
    bare_dir = tempfile.mkdtemp(prefix="tube-bare-")
    for name, text in (("index.html", BARE), ("worker.html", BARE_WORKER),
                       ("bare-worker.js", BARE_WORKER_JS)):
        with open(os.path.join(bare_dir, name), "w") as out:
            out.write(text)
    bare = Server(bare_dir)
    rows = []

    first, fresh, names = first_frames(server)
    sizes = []
    for name in names:
        with open(os.path.join(args.web, name.lstrip("/")), "rb") as f:
            data = f.read()
        sizes.append((name.lstrip("/"), len(data), len(gzip.compress(data, 9))))
    total_gz = sum(s[2] for s in sizes)
    rows.append(("demo page, everything it loads, gzip -9", "%.1f KiB (%s)" % (
        total_gz / 1024, ", ".join("%s %.1f" % (n, g / 1024) for n, _, g in sizes)),
        "<= 64 KiB", total_gz <= 64 * 1024))
    rows.append(("navigation start to first frame, running browser, no cache (median of 5)",
                 "%.0f ms (%s)" % (statistics.median(first), ", ".join("%.0f" % f for f in first)),
                 "<= 100 ms", statistics.median(first) <= 100))
    rows.append(("the same, in a browser started for the page (median of 5)",
                 "%.0f ms (%s)" % (statistics.median(fresh), ", ".join("%.0f" % f for f in fresh)),
                 "", None))

    # In turns, each turn in another order.
    runs = {"demo": [], "bare": [], "worker": [], "native": []}
    order = ["demo", "bare", "worker", "native"]
    for turn in range(args.turns):
        for what in order[turn % 4:] + order[:turn % 4]:
            if what == "demo":
                runs[what].append(steady(server.url("index.html"), DEMO, args.seconds))
            elif what == "bare":
                runs[what].append(steady(bare.url("index.html"), BARE_COUNTS, args.seconds))
            elif what == "worker":
                runs[what].append(steady(bare.url("worker.html"), BARE_COUNTS, args.seconds))
            else:
                runs[what].append(native_share(args.bin, args.seconds))

    def median(what, key):
        return statistics.median(run[key] for run in runs[what])

    def each(what, key, form="%.1f"):
        return ", ".join(form % run[key] for run in runs[what])

    native = [n for n in runs["native"] if n is not None]
    native_median = statistics.median(native) if native else None
    demo, plain, worker = (median(w, "share") for w in ("demo", "bare", "worker"))
    view = runs["demo"][0]["view"]
    turns = "median of %d turns" % args.turns
    rows.append(("demo page, all Chromium processes, share of one core (page %d x %d, %s)"
                 % (view[0], view[1], turns), "%.1f %% (%s)" % (demo, each("demo", "share")),
                 "<= 1.2 x the bare page", demo <= 1.2 * plain))
    rows.append(("bare page: putImageData each animation frame, scaled by CSS",
                 "%.1f %% (%s); the demo page %.2f x" % (plain, each("bare", "share"),
                                                         demo / plain), "", None))
    rows.append(("bare page drawing from a worker (OffscreenCanvas)",
                 "%.1f %% (%s); the bare page %.2f x" % (worker, each("worker", "share"),
                                                         plain / worker), "", None))
    rows.append(("native window at %d x %d under Xvfb (bench/cpu-usage.sh)" % (WIDTH, HEIGHT),
                 "%.1f %% (%s)" % (native_median, ", ".join("%.1f" % n for n in native))
                 if native else "not measured", "", None))
    rows.append(("demo page: the program's own time on the main thread, ms a second",
                 "%.2f (%s)" % (median("demo", "busy"), each("demo", "busy", "%.2f")),
                 "< 5", median("demo", "busy") < 5))
    rows.append(("main thread's script time, ms a second: demo page; bare page",
                 "%.1f (%s); %.1f (%s)" % (median("demo", "script"), each("demo", "script"),
                                           median("bare", "script"), each("bare", "script")),
                 "", None))
    rows.append(("the demo's passes a second over %.0f s" % args.seconds,
                 "%.2f (%s; slowest second %d)" % (median("demo", "passes"),
                                                   each("demo", "passes", "%.2f"),
                                                   min(r["slowest"] for r in runs["demo"])),
                 "70, held", all(abs(r["passes"] - RETRACES) < 0.5 and r["slowest"] >= 68
                                 for r in runs["demo"])))
    rows.append(("the canvas's paints a second: demo page; bare page",
                 "%.2f (%s); %.2f" % (median("demo", "paints"), each("demo", "paints", "%.2f"),
                                      median("bare", "paints")),
                 "%d, held" % REFRESH, all(r["paints"] >= REFRESH - 0.5 for r in runs["demo"])))

    start, cards, rate = gallery(server)
    rows.append(("gallery: navigation start to first card", "%.0f ms" % start, "", None))
    rows.append(("gallery: cards a second, Space held (%d cards taken of 26 pressed)" % cards,
                 "%.1f" % rate, "", None))
    server.close()
    bare.close()
    shutil.rmtree(bare_dir, ignore_errors=True)

    width = max(len(r[0]) for r in rows)
    for what, figure, goal, met in rows:
        verdict = "" if met is None else ("met" if met else "MISSED")
        print("%-*s  %s  %s  %s" % (width, what, figure, goal, verdict))
    return 0


if __name__ == "__main__":
    sys.exit(main())
