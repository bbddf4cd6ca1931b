"""The web page's goals, measured in headless Chromium on a local server: the
bytes the demo page loads (gzip), the time from navigation to the first frame
on the canvas, the demo's passes and the canvas's paints a second over 10 s
(one paint at most per display refresh), the processor time of all Chromium
processes against the native window's (bench/cpu-usage.sh), and the gallery's
start-up and card rate. Prints one table; asserts nothing.
Usage: bench/web-bench.py [WEB_DIR [BIN_DIR]]   (build/web, build/bin)"""
import gzip
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
sys.path.insert(0, os.path.join(ROOT, "tests", "web"))
from browser import Browser, Server  # noqa: E402

WIDTH, HEIGHT = 960, 720  # the native window's default size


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


def main():
    web = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "web")
    bin_dir = sys.argv[2] if len(sys.argv) > 2 else os.path.join(ROOT, "build", "bin")
    server = Server(web)
    rows = []

    # First frame: the page with the browser's cache off, in a browser that is
    # already running (as when a link is followed), and in a browser started for
    # it (its first page pays for the renderer's start). Medians of five.
    first, fresh, names = [], [], []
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

    sizes = []
    for name in names:
        with open(os.path.join(web, name.lstrip("/")), "rb") as f:
            data = f.read()
        sizes.append((name.lstrip("/"), len(data), len(gzip.compress(data, 9))))
    total_gz = sum(s[2] for s in sizes)
    rows.append(("demo page, everything it loads, gzip -9", "%.1f KB (%s)" % (
        total_gz / 1024, ", ".join("%s %.1f" % (n, g / 1024) for n, _, g in sizes)),
        "<= 64 KB", total_gz <= 64 * 1024))
    rows.append(("navigation start to first frame, running browser, no cache (median of 5)",
                 "%.0f ms (%s)" % (statistics.median(first), ", ".join("%.0f" % f for f in first)),
                 "<= 100 ms", statistics.median(first) <= 100))
    rows.append(("the same, in a browser started for the page (median of 5)",
                 "%.0f ms (%s)" % (statistics.median(fresh), ", ".join("%.0f" % f for f in fresh)),
                 "", None))

    # Frames a second and processor time, one browser, 10 s after start-up.
    browser = Browser(WIDTH, HEIGHT)
    try:
        browser.navigate(server.url("index.html"))
        browser.wait_for("window.Module && Module.tubePresents > 0")
        time.sleep(1)
        view = browser.evaluate("[innerWidth, innerHeight]")
        session = os.getsid(browser.process.pid)
        hz = os.sysconf("SC_CLK_TCK")
        per_second = []
        c0, (p0, t0, q0) = ticks_of_session(session), browser.evaluate(
            "[Module.tubePresents, performance.now(), Module.tubePaints]")
        last = p0
        for _ in range(10):
            time.sleep(1)
            p = browser.evaluate("Module.tubePresents")
            per_second.append(p - last)
            last = p
        c1, (p1, t1, q1) = ticks_of_session(session), browser.evaluate(
            "[Module.tubePresents, performance.now(), Module.tubePaints]")
    finally:
        browser.close()
    seconds = (t1 - t0) / 1000
    fps = (p1 - p0) / seconds
    rows.append(("the demo's passes a second over %.1f s" % seconds,
                 "%.2f (each second: %s)" % (fps, " ".join(map(str, per_second))),
                 "70, steady", abs(fps - 70.086) < 0.5 and min(per_second) >= 68))
    rows.append(("the canvas's paints a second", "%.2f" % ((q1 - q0) / seconds),
                 "<= display refresh", None))
    browser_share = 100 * (c1 - c0) / hz / seconds

    native = None
    try:
        out = subprocess.run(["bash", os.path.join(ROOT, "bench", "cpu-usage.sh"), bin_dir, "10"],
                             capture_output=True, text=True, timeout=120).stdout
        for line in out.splitlines():
            if line.startswith("processor: "):
                native = float(line.split()[1].rstrip("%"))
    except (OSError, subprocess.TimeoutExpired):
        pass
    rows.append(("all Chromium processes, share of one core (page %d x %d)" % tuple(view),
                 "%.1f %%" % browser_share,
                 "< native window (%s)" % ("%.1f %% at %d x %d under Xvfb" % (native, WIDTH, HEIGHT)
                                            if native is not None else "not measured"),
                 native is not None and browser_share < native))

    # The gallery: its first card, then cards a second with Space pressed as
    # fast as the protocol sends them.
    browser = Browser(WIDTH, HEIGHT)
    try:
        browser.navigate(server.url("gallery.html"))
        start = browser.wait_for("window.Module && Module.tubeFirstPresent >= 0"
                                 " && Module.tubeFirstPresent")
        steps = 26  # twice round the 13 rows with a driver
        p0, t0 = browser.evaluate("[Module.tubePresents, performance.now()]")
        for _ in range(steps):
            browser.key(" ", "Space", " ", 32)
        browser.wait_for("Module.tubePresents >= %d" % (p0 + steps), timeout=60, interval=0.01)
        t1 = browser.evaluate("performance.now()")
    finally:
        browser.close()
    rows.append(("gallery: navigation start to first card", "%.0f ms" % start, "", None))
    rows.append(("gallery: cards a second, Space held (%d cards)" % steps,
                 "%.1f" % (steps / ((t1 - t0) / 1000)), "", None))
    server.close()

    width = max(len(r[0]) for r in rows)
    for what, figure, goal, met in rows:
        verdict = "" if met is None else ("met" if met else "MISSED")
        print("%-*s  %s  %s  %s" % (width, what, figure, goal, verdict))
    return 0


if __name__ == "__main__":
    sys.exit(main())
