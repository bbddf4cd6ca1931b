"""The web page in real headless Chromium, over the DevTools protocol.

1. Capture mode: a table of key scripts run through index.html?keys=&frames=
   must give exactly the bytes of the native `tube-capture --raw`; malformed
   scripts and frame counts past the page's bound give tube-capture's one-line
   error as text, never as markup.
2. The live demo, driven by real key events: it draws, the swatch is in place,
   1 P C + F1 8 change the picture as in the window test, Tab stays on the
   canvas, browser shortcuts stay with the browser, Escape ends it and the page
   says so; leaving the page ends it at once, even after a burst of keys.
3. The gallery steps through its cards with Space and Left.
4. The data-file warnings: none while the page has both files, the native line
   for one it cannot fetch, on the live page and in capture mode alike.
5. Touch, on a phone's screen upright and on its side: a tap, a drag, a pinch
   and a button of the strip press the keys they stand for, and the picture
   after them is the capture's after those keys at the same passes; nothing
   covers the picture; the gallery steps both ways by tap and by swipe.
6. Links: a page opened with #keys= shows the capture of those keys, however
   many (16, 40 and 200 of them); keys pressed keep the address up to date,
   compacted, and the compacted address of a long link keeps itself; hostile
   text in it stays text.
7. From the disk: tube-standalone.html draws.
8. make serve's server answers a NUL in the path with 400.

Usage: web_e2e.py WEB_DIR BIN_DIR  (exit 77: no page or no Chromium)"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, Server, find_chromium, rect  # noqa: E402

FAILURES = []
PASSED = []


def check(holds, what):
    print(("ok: " if holds else "FAIL: ") + what)
    (PASSED if holds else FAILURES).append(what)
    return holds


# (what it shows, script, frames)
CAPTURES = [
    ("default, first frame", "", 1),
    ("default, pass 100", "", 100),
    ("dots", "1", 30),
    ("cells and dots", "1{wait 2}1", 30),
    ("shaded cells", "1{wait 2}1{wait 2}1", 30),
    ("light off", "{Tab}", 20),
    ("background off", "p", 20),
    ("clearing off (trails)", "c", 40),
    ("help", "{F1}", 10),
    ("palette read-out", "8", 2),
    ("palette keys", "{Tab}8{wait 20}*/64", 40),
    ("many points per ring", "+" * 41 + "{wait 45}", 60),
    ("waves and ends", "AAA>>>EEEggtW{wait 3}M", 50),
    ("Escape before the last pass", "ab{Esc}c", 10),
]


def native_raw(bin_dir, keys, frames, folder):
    path = os.path.join(folder, "native.raw")
    subprocess.run([os.path.join(bin_dir, "tube-capture"), "--keys", keys, "--frames",
                    str(frames), "--raw", path], check=True, stdout=subprocess.DEVNULL)
    with open(path, "rb") as raw:
        return raw.read()


def open_capture(browser, server, params):
    browser.navigate(server.url("index.html?" + urllib.parse.urlencode(params)))
    return browser.wait_for("/ (done|error)$/.test(document.title) && document.title", 30)


def capture_tests(browser, server, bin_dir, folder):
    for what, keys, frames in CAPTURES:
        title = open_capture(browser, server, {"keys": keys, "frames": frames})
        if not check(title.endswith(" done"), "%s: the page says %r" % (what, title)):
            continue
        page = bytes(browser.evaluate("Array.from(window.tubeRaw())"))
        native = native_raw(bin_dir, keys, frames, folder)
        same = page == native
        if not same and len(page) == len(native):
            first = next(i for i in range(len(page)) if page[i] != native[i])
            what += " (first difference at byte %d)" % first
        check(same, "%s: %d bytes, identical to tube-capture --raw" % (what, len(page)))
        # The page brings the data files, so the tool has nothing to warn about.
        errors = browser.evaluate("tubeErrors.slice()")
        check(errors == [], "%s: nothing on stderr (%r)" % (what, errors[:1]))

    # What tube-capture says to a malformed script, the page shows as text.
    hostile = [
        ("{<img src=x onerror=window.hacked=1>}", 3, "unknown key script token"),
        ("a{Tab", 3, "unclosed key script token {Tab"),
        ("x", "ten", "bad number of frames ten"),
        # A NUL would cut the tool's argument short: refused as any control code.
        ("ab\0{Esc}", 3, "character code 0 in the key script is not a printable key"),
        ("a{Tab}b", "5\0", "bad number of frames 5\\x00"),
        ("", 5001, "at most 5000 frames"),
        ("", "9" * 40, "at most 5000 frames"),
    ]
    # A character is named as typed into the address, an escape of a byte that
    # starts no UTF-8 character (%ff alone) as the character of that code.
    for query, said in (("keys=%ff", "character U+00FF in the key script"),
                        ("keys=a%C3%BF", "character U+00FF in the key script"),
                        ("keys=%E2%82%AC&frames=2", "character U+20AC in the key")):
        browser.navigate(server.url("index.html?" + query))
        title = browser.wait_for("/ (done|error)$/.test(document.title) && document.title", 30)
        status = browser.evaluate("document.getElementById('status').textContent")
        check(title.endswith(" error") and said in status, "?%s: %r" % (query, status))
    for keys, frames, said in hostile:
        title = open_capture(browser, server, {"keys": keys, "frames": frames})
        status = browser.evaluate(
            "[document.getElementById('status').textContent,"
            " document.getElementById('status').childElementCount, window.hacked || 0,"
            " typeof window.tubeRaw]")
        check(title.endswith(" error") and said in status[0] and status[1] == 0
              and status[2] == 0 and status[3] == "undefined",
              "%r, %r frames: title %r, one line of text %r" % (keys, frames, title, status[0]))


# Real key events as a US keyboard sends them: (key, code, text, virtual key, modifiers).
KEYS = {
    "1": ("1", "Digit1", "1", 49, 0),
    "P": ("P", "KeyP", "P", 80, 8),
    "C": ("C", "KeyC", "C", 67, 8),
    "+": ("+", "Equal", "+", 187, 8),
    "F1": ("F1", "F1", "", 112, 0),
    "8": ("8", "Digit8", "8", 56, 0),
    "Tab": ("Tab", "Tab", "", 9, 0),
    "Escape": ("Escape", "Escape", "", 27, 0),
    "Space": (" ", "Space", " ", 32, 0),
    "Left": ("ArrowLeft", "ArrowLeft", "", 37, 0),
    "Ctrl+L": ("l", "KeyL", "", 76, 2),
    "Alt+Enter": ("Enter", "Enter", "\r", 13, 1),
}


def press(browser, name):
    key, code, text, virtual, modifiers = KEYS[name]
    browser.key(key, code, text, virtual, modifiers)


CANVAS = "document.getElementById('screen')"


def canvas_pixels(browser):
    """The canvas as rows of (r, g, b)."""
    data = browser.evaluate(
        "(() => { const c = %s; const d = c.getContext('2d').getImageData(0, 0, c.width, c.height);"
        " return [c.width, c.height, Array.from(d.data)]; })()" % CANVAS)
    width, height, rgba = data
    return width, height, [tuple(rgba[i:i + 3]) for i in range(0, len(rgba), 4)]


def check_picture(browser, what, help_on=True):
    """Not blank; the swatch in place; the help text on: as the window test."""
    width, height, pixels = canvas_pixels(browser)
    colours = len(set(pixels))
    check((width, height) == (320, 200) and colours >= 16,
          "%s: %d x %d canvas, %d colours" % (what, width, height, colours))
    lit = 0
    bad = []
    for i in range(256):
        r, c = divmod(i, 16)
        colour = pixels[(2 * r + 1) * width + 2 * c + 1]
        if i < 128:
            lit += colour != (0, 0, 0)
        elif i == 255 and colour != (255, 255, 255):
            bad.append((i, colour))
        elif 128 <= i < 255 and colour != (0, 0, 0):
            bad.append((i, colour))
    check(not bad and lit >= 64, "%s: swatch in place (%d of entries 0-127 lit; wrong: %s)"
          % (what, lit, bad[:3]))
    if not help_on:
        return
    area = [pixels[y * width + x] for y in range(40, 192) for x in range(10, 310)]
    ink = 100 * sum(p == (255, 255, 255) for p in area) // len(area)
    check(ink >= 2, "%s: help text on (%d%% ink)" % (what, ink))


def canvas_fills(browser, what, above):
    """The canvas fills the page (or the part above `above`) at 4:3, centred."""
    box = browser.evaluate("(() => { const r = %s.getBoundingClientRect();"
                           " return [r.left, r.top, r.width, r.height, innerWidth, innerHeight,"
                           " getComputedStyle(%s).imageRendering]; })()" % (CANVAS, CANVAS))
    left, top, width, height, view_w, view_h = box[:6]
    if above is not None:
        view_h = above
    check(abs(width * 3 - height * 4) <= 4 and (abs(width - view_w) <= 1 or abs(height - view_h) <= 1)
          and abs(2 * left + width - view_w) <= 2 and abs(2 * top + height - view_h) <= 2
          and box[6] == "pixelated",
          "%s, the canvas fills the page at 4:3, centred, pixelated: %.0f x %.0f in %d x %d, %s"
          % (what, width, height, view_w, view_h, box[6]))


def live_tests(browser, server, folder):
    browser.navigate(server.url("index.html"))
    browser.wait_for("window.Module && Module.tubePresents > 10")
    before = canvas_pixels(browser)[2]
    # Which keys the page kept from the browser, as seen after its own handler.
    browser.evaluate("window.prevented = {}; window.addEventListener('keydown', e =>"
                     " { window.prevented[e.code + (e.ctrlKey ? '+ctrl' : '')] = e.defaultPrevented; })")
    for name in ("1", "P", "C", "+", "F1", "8"):
        press(browser, name)
        time.sleep(0.2)
    time.sleep(0.5)
    check(canvas_pixels(browser)[2] != before, "the keys changed the picture")
    check_picture(browser, "after 1 P C + F1 8")
    shot = os.path.join(folder, "web_live.png")
    browser.screenshot(shot)
    # With the hint line the picture fills what is above it; hidden, the page.
    hints = browser.evaluate("(() => { const r = document.getElementById('hints')"
                             ".getBoundingClientRect(); return [r.top, r.height,"
                             " document.querySelector('#hints .keys').offsetWidth > 0]; })()")
    canvas_fills(browser, "with the hint line", hints[0])
    check(0 < hints[1] <= 20 and hints[2], "one line of key hints under the picture: %s" % hints)
    browser.evaluate("document.getElementById('hide').click()")
    canvas_fills(browser, "without the hint line", None)
    check(browser.evaluate("localStorage.getItem('tubeHints')") == "off",
          "hidden hints are remembered")
    browser.evaluate("document.getElementById('show').click()")

    press(browser, "Tab")
    press(browser, "Ctrl+L")
    time.sleep(0.2)
    focused = browser.evaluate("document.activeElement === %s" % CANVAS)
    prevented = browser.evaluate("window.prevented")
    check(focused, "Tab leaves the focus on the canvas")
    check(prevented.get("Tab") and prevented.get("F1") and prevented.get("Digit8"),
          "Tab, F1 and the demo's keys are kept from the browser: %s" % prevented)
    check(prevented.get("KeyL+ctrl") is False, "Ctrl+L stays with the browser")

    full = "!!document.fullscreenElement"
    states = []
    for _ in range(2):
        press(browser, "Alt+Enter")
        time.sleep(0.3)
        states.append(browser.evaluate(full))
    for kind in ("mousePressed", "mouseReleased"):
        browser.page("Input.dispatchMouseEvent", type=kind, x=400, y=300, button="left",
                     clickCount=2)
    time.sleep(0.3)
    states.append(browser.evaluate(full))
    check(states == [True, False, True],
          "Alt+Enter toggles full screen on and off, a double click on: %s" % states)

    press(browser, "Escape")
    browser.waited("document.title.endsWith('(ended)')", timeout=5)
    status = browser.evaluate("document.getElementById('status').textContent")
    presents = browser.evaluate("Module.tubePresents")
    time.sleep(0.3)
    check("ended" in status and "Reload" in status
          and browser.evaluate("Module.tubePresents") == presents,
          "Escape ends the demo and the page says so: %r" % status)


def close_tests(browser, server):
    """Leaving the page after a burst of keys ends the demo at once, not after the keys."""
    browser.navigate(server.url("index.html"))
    browser.wait_for("window.Module && Module.tubePresents > 10")
    start = time.monotonic()
    browser.evaluate("for (let i = 0; i < 200; ++i) document.dispatchEvent("
                     "new KeyboardEvent('keydown', {key: '1', code: 'Digit1'}));"
                     " window.dispatchEvent(new Event('pagehide'))")
    browser.waited("document.title.endsWith('(ended)')", timeout=1)
    check(browser.evaluate("document.title.endsWith('(ended)')"),
          "200 keys, then the page closes: the demo ended within %.2f s"
          % (time.monotonic() - start))


def gallery_tests(browser, server):
    browser.navigate(server.url("gallery.html"))
    browser.wait_for("window.Module && Module.tubePresents > 0")
    size = "[%s.width, %s.height]" % (CANVAS, CANVAS)
    first = browser.evaluate(size)
    # The mode set shows the cleared screen at a retrace before the card is drawn.
    deadline = time.monotonic() + 5
    while True:
        _, _, pixels = canvas_pixels(browser)
        if len(set(pixels)) >= 8 or time.monotonic() > deadline:
            break
        time.sleep(0.05)
    check(first == [320, 200] and len(set(pixels)) >= 8,
          "the gallery opens on row 1, 320 x 200: %s, %d colours" % (first, len(set(pixels))))
    seen = [first]
    for name in ("Space", "Space", "Left"):
        presents = browser.evaluate("Module.tubePresents")
        press(browser, name)
        browser.wait_for("Module.tubePresents > %d" % presents, timeout=10)
        seen.append(browser.evaluate(size))
    # Rows 1 to 3: 320 x 200, 640 x 200, 640 x 350; Left goes back to row 2.
    check(seen == [[320, 200], [640, 200], [640, 350], [640, 200]],
          "Space, Space, Left step through the cards: %s" % seen)


def data_tests(browser, server, web_dir, folder):
    """The program's warnings (its stderr lines) about data files."""
    # The captures check their stderr in capture_tests.
    browser.navigate(server.url("index.html"))
    browser.wait_for("window.Module && Module.tubePresents > 0")
    check(browser.evaluate("tubeErrors") == [], "the live page with both files: no warning")
    # The page's folder without the picture, and with one that is no picture:
    # each is named with what is wrong, in the form of the programs' warnings.
    for name, picture, problem in (("without the picture", None, " not found"),
                                   ("with a broken picture", b"no picture",
                                    ": not a PCX picture")):
        copy = os.path.join(folder, name.replace(" ", "-"))
        shutil.copytree(web_dir, copy, ignore=shutil.ignore_patterns("Duzevuv.pcx"))
        if picture is not None:
            with open(os.path.join(copy, "Duzevuv.pcx"), "wb") as file:
                file.write(picture)
        served = Server(copy)
        try:
            for page, line in (
                    ("index.html", "tube: no picture: ./Duzevuv.pcx%s, running without it"),
                    ("index.html?frames=2",
                     "tube-capture: no picture: /Duzevuv.pcx%s, running without it")):
                browser.navigate(served.url(page))
                browser.wait_for("window.Module && Module.tubePresents > 0"
                                 " || / done$/.test(document.title)")
                said = browser.evaluate("tubeErrors")
                check(said == [line % problem], "%s %s: %s" % (page, name, said))
        finally:
            served.close()


def server_tests(web_dir):
    """make serve's server: a NUL in the path is a bad request, not a traceback."""
    server = subprocess.Popen(
        [sys.executable, os.path.join(ROOT, "tools", "serve_web.py"), web_dir],
        stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        address = server.stdout.readline().split()[-1].rsplit("/", 1)[0]
        answers = []
        for path in ("/%00", "/index%00.html?keys=a", "/index.html?keys=a%00b"):
            try:
                with urllib.request.urlopen(address + path, timeout=10) as response:
                    answers.append(response.status)
            except urllib.error.HTTPError as error:
                answers.append(error.code)
            except OSError as error:
                answers.append(type(error).__name__)
    finally:
        server.send_signal(signal.SIGINT)
        _, err = server.communicate(timeout=10)
    check(answers == [400, 400, 200] and "Traceback" not in err,
          "the server answers a NUL in the path with 400, in the query with the page: %s%s"
          % (answers, ", stderr: " + err.splitlines()[-1] if err.strip() else ""))


# The keys the program took, each with the number of pictures handed over by
# then: a key taken at the N-th is handled by the pass that picture belongs to.
LOG_KEYS = ("window.taken = []; (() => { const took = Module.tubeTookKey;"
            " Module.tubeTookKey = (into) => { const key = tubeKeys[0];"
            " if (into) taken.push([key[0], key[1], Module.tubePresents]);"
            " return took(into); }; })()")


def token(code, character):
    """The key script token of a key as the page hands it over."""
    named = {"Tab": "{Tab}", "F1": "{F1}", "Space": "{Space}", "ArrowLeft": "{Left}",
             "ArrowRight": "{Right}"}
    if code in named:
        return named[code]
    return {"{": "{LBrace}", "}": "{RBrace}"}.get(chr(character), chr(character))


def script_of(taken, start="", before=0):
    """The key script that feeds the taken keys to the same passes; `before`
    pictures were handed over before the first pass."""
    script, at = start, 1
    for code, character, present in taken:
        present -= before
        if present > at:
            script += "{wait %d}" % (present - at)
            at = present
        script += token(code, character)
    return script


def expected_canvas(bin_dir, folder, script, shown):
    """What the canvas shows at the retrace of pass `shown`: the picture that
    pass N - 1 left in display memory through the DAC that pass N set."""
    pixels = native_raw(bin_dir, script, shown - 1, folder)[:64000]
    dac = native_raw(bin_dir, script, shown, folder)[64000:]
    out = []
    for p in pixels:
        out.append(tuple((v << 2) | (v >> 4) for v in dac[3 * p:3 * p + 3]))
    return out


def snapshot(browser):
    shown, taken, width, rgba = browser.evaluate(
        "(() => { const c = %s; const d = c.getContext('2d').getImageData(0, 0, c.width, c.height);"
        " return [Module.tubeShown, taken.slice(), c.width, Array.from(d.data)]; })()" % CANVAS)
    return shown, taken, width, [tuple(rgba[i:i + 3]) for i in range(0, len(rgba), 4)]


def pictures_before(browser, bin_dir, folder, start):
    """How many pictures the page handed over before the demo's first pass
    (the mode set meets retraces too): the count at which the canvas, with
    no key pressed since the start, is the capture of the start's keys."""
    shown, _, _, page = snapshot(browser)
    for before in range(0, 12):
        if shown - before >= 2 and page == expected_canvas(bin_dir, folder, start, shown - before):
            return before
    return None


def check_same_as_capture(browser, bin_dir, folder, what, before, start=""):
    """The canvas is the capture of the keys the page took, each at the pass
    that took it. A browser's clock may rarely make a pass meet two retraces,
    so the count of pictures before the first pass is found again, near the
    one found at the start, with every key at its pass by the same count."""
    shown, taken, width, page = snapshot(browser)
    for near in (0, 1, -1, 2, -2, 3, -3):
        if before is None or width != 320:
            break
        script = script_of(taken, start, before + near)
        if page == expected_canvas(bin_dir, folder, script, shown - before - near):
            check(True, "%s: the canvas at pass %d is the capture of %r (%d pictures before"
                  " the first pass)" % (what, shown - before - near, script, before + near))
            return taken
    check(False, "%s: the canvas at %d pictures is no capture of the keys %s" % (what, shown, taken))
    return taken


def touch(browser, kind, *points):
    browser.page("Input.dispatchTouchEvent", type=kind,
                 touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in enumerate(points)])


def gesture(browser, tracks, steps=8):
    """Fingers moved together from the start to the end of their tracks."""
    touch(browser, "touchStart", *[t[0] for t in tracks])
    for k in range(1, steps + 1):
        touch(browser, "touchMove", *[(a[0] + (b[0] - a[0]) * k / steps,
                                       a[1] + (b[1] - a[1]) * k / steps) for a, b in tracks])
    # The fingers leave one by one: a single end of two fingers leaves the
    # browser's emulated screen with one still down.
    for n in range(len(tracks) - 1, 0, -1):
        touch(browser, "touchMove", *[t[1] for t in tracks[:n]])
    touch(browser, "touchEnd")


def apart(a, b):
    return a[2] <= b[0] or b[2] <= a[0] or a[3] <= b[1] or b[3] <= a[1]


def phone(browser, width, height):
    browser.page("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=1, mobile=True)


def phone_layout(browser, folder, what):
    canvas, strip, hints = rect(browser, "#screen"), rect(browser, "#strip"), rect(browser, "#hints")
    inside = 0 <= canvas[0] and canvas[2] <= browser.evaluate("innerWidth") + 1
    check(inside and apart(canvas, strip) and apart(canvas, hints) and strip[2] > strip[0]
          and browser.evaluate("document.querySelector('#hints .taps').offsetWidth > 0"),
          "%s: the picture %s, the strip %s and the touch hints %s do not overlap"
          % (what, canvas, strip, hints))
    browser.screenshot(os.path.join(os.environ.get("TUBE_WEB_SHOTS", folder), "phone-%s.png" % what))


def touch_tests(browser, server, bin_dir, folder):
    browser.page("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
    try:
        # The gallery first: after a pinch the emulated screen sends a page that
        # follows only clicks.
        phone(browser, 844, 390)
        browser.navigate(server.url("gallery.html"))
        browser.wait_for("window.Module && Module.tubePresents > 0")
        size = "[%s.width, %s.height]" % (CANVAS, CANVAS)
        seen = [browser.evaluate(size)]
        for kind in ("tap right", "swipe left", "swipe right", "tap left"):
            presents = browser.evaluate("Module.tubePresents")
            c = rect(browser, "#screen")
            x, y = c[0] + (c[2] - c[0]) * (0.25 if kind == "tap left" else 0.75), (c[1] + c[3]) / 2
            if kind.startswith("tap"):
                touch(browser, "touchStart", (x, y))
                touch(browser, "touchEnd")
            else:
                gesture(browser, [((x, y), (x + (-80 if kind == "swipe left" else 80), y))])
            # Every step of the walk changes the mode, and the card's mode is
            # set a pass or more after the pass that read the key.
            browser.wait_for("Module.tubePresents > %d && (%s + '') != '%s'"
                             % (presents, size, ",".join(map(str, seen[-1]))), timeout=10)
            seen.append(browser.evaluate(size))
        check(seen == [[320, 200], [640, 200], [640, 350], [640, 200], [320, 200]],
              "the gallery steps by tap right, swipe left, swipe right, tap left: %s" % seen)
        phone(browser, 390, 844)
        browser.navigate(server.url("index.html"))
        browser.wait_for("window.Module && Module.tubePresents > 12")
        browser.evaluate(LOG_KEYS)
        before = pictures_before(browser, bin_dir, folder, "")
        check(before is not None, "the live demo is the capture, %s pictures before its first pass"
              % before)
        phone_layout(browser, folder, "upright")
        c = rect(browser, "#screen")
        x, y = (c[0] + c[2]) / 2, (c[1] + c[3]) / 2
        touch(browser, "touchStart", (x, y))
        touch(browser, "touchEnd")
        gesture(browser, [((x - 40, y), (x + 24, y))])          # 64 px right: 4 x '.'
        gesture(browser, [((x, y + 20), (x, y - 28))])          # 48 px up: 3 x 'a'
        gesture(browser, [((x - 45, y), (x - 65, y)), ((x + 45, y), (x + 65, y))])  # 40 px apart: 2 x 's'
        gesture(browser, [((x - 40, y + 20), (x - 40, y - 12)),
                          ((x + 40, y + 20), (x + 40, y - 12))])  # 32 px up: 2 x 'e'
        b = rect(browser, "#strip [data-key=p]")
        touch(browser, "touchStart", ((b[0] + b[2]) / 2, (b[1] + b[3]) / 2))
        touch(browser, "touchEnd")
        browser.wait_for("taken.length >= 13", timeout=5)
        time.sleep(0.3)
        taken = check_same_as_capture(browser, bin_dir, folder, "tap, drag, pinch, button", before)
        typed = "".join(token(k[0], k[1]) for k in taken)
        check(typed == "1....aaasseep", "the gestures pressed 1, . x 4, a x 3, s x 2, e x 2, p: %r"
              % typed)
        # The touches' read-out stands in the hint line for a while.
        browser.wait_for("!document.querySelector('#hints.reading')", timeout=5)
        phone(browser, 844, 390)
        time.sleep(0.2)
        phone_layout(browser, folder, "on its side")
    finally:
        browser.page("Emulation.setTouchEmulationEnabled", enabled=False)
        browser.page("Emulation.clearDeviceMetricsOverride")


def address(browser):
    time.sleep(0.3)  # the page sets the address 150 ms after a burst of keys
    return urllib.parse.unquote(browser.evaluate("location.hash"))


def type_keys(browser, text):
    for ch in text:
        if ch == "\t":
            press(browser, "Tab")
        else:
            browser.key(ch, "", ch, ord(ch.upper()), 8 if ch.isupper() or ch in "+*<>" else 0)


def open_fresh(browser, url):
    """Loads url anew: from the same page, a change of #keys= alone would not."""
    browser.navigate("about:blank")
    browser.wait_for("location.href === 'about:blank'")
    browser.navigate(url)
    browser.wait_for("location.href !== 'about:blank' && document.readyState !== 'loading'")


def link_tests(browser, server, bin_dir, folder):
    link = "AAA>>>>g{Tab}1"  # compacted already: each group's keys in the page's order
    open_fresh(browser, server.url("index.html#keys=" + urllib.parse.quote(link)))
    browser.wait_for("window.Module && Module.tubePresents > 25")
    browser.evaluate(LOG_KEYS)
    before = pictures_before(browser, bin_dir, folder, link)
    check(before is not None, "#keys=%s: the canvas is the capture of those keys (%s pictures"
          " before the first pass)" % (link, before))
    check(address(browser) == "#keys=" + link, "the address keeps the link's keys: %r"
          % address(browser))
    # Each step from the one before: (keys typed, the address after them).
    steps = [
        ("a" * 10, "AAAA>>>>g{Tab}1"),
        ("+" * 25, "AAAA>>>>g" + "+" * 22 + "{Tab}1"),  # 44 points at most
        ("pp" + "ws" + "s" + "\t", "AAAA>>>>g" + "+" * 22 + "1"),  # back where they were
        ("g" * 9 + "t", "AAAA>>>>" + "g" * 6 + "+" * 22 + "1"),  # a shift of 9 at most
    ]
    for typed, want in steps:
        type_keys(browser, typed)
        got = address(browser)
        check(got == "#keys=" + want, "after %r the address is %r" % (typed, got))
    press(browser, "Escape")
    time.sleep(0.3)
    check(address(browser).endswith("1"), "Escape is not kept in the address")

    for hash_text, said in (("<img src=x onerror=window.hacked=1>", "no use for"),
                            ("a" * 2001, "longer than 2000"), ("%E0%A4%A", "URI")):
        open_fresh(browser, server.url("index.html#keys=" + hash_text))
        browser.wait_for("window.Module && Module.tubePresents > 0")
        status = browser.evaluate(
            "[document.getElementById('status').textContent,"
            " document.getElementById('status').childElementCount, window.hacked || 0]")
        check(said in status[0] and status[1] == 0 and status[2] == 0,
              "#keys=%s...: one line of text %r, the demo runs" % (hash_text[:12], status[0]))


# Links longer than the keyboard buffer's 15 keys: (what, keys, a phone's
# screen or the desktop's).
LONG_LINKS = [
    ("16 keys", "AAA>>>>g{Tab}1+++ppc", None),
    ("40 keys", "AA>>ggg+++++{Tab}1p" + "eeeeeeeeee" + "8642*/" + "ss{F1}m" + "<<zz1", (390, 844)),
    ("200 keys", "".join(("A", ".", "+", "8", "e", "6", "*", "g", "w", "{Tab}", "<", "z", "t",
                          "-", "2", "d", "1", "4", "/", "S")[i % 20] for i in range(200)), None),
]


def keys_of(script):
    """The keys of a key script, a named key as one."""
    keys, i = [], 0
    while i < len(script):
        end = script.index("}", i) + 1 if script[i] == "{" else i + 1
        keys.append(script[i:end])
        i = end
    return keys


def open_link(browser, server, bin_dir, folder, what, link):
    """Opens a link and waits for the demo to have taken its keys; true when
    the canvas then is the capture of them all."""
    count = len(keys_of(link))
    open_fresh(browser, server.url("index.html#keys=" + urllib.parse.quote(link)))
    browser.wait_for("window.Module && tubeKeys.length === 0 && Module.tubePresents > %d"
                     % (count + 10), timeout=30)
    browser.evaluate(LOG_KEYS)
    before = pictures_before(browser, bin_dir, folder, link)
    return check(before is not None, "%s, %d keys in %d characters: the canvas is the capture"
                 " of all of them (%s pictures before the first pass)"
                 % (what, count, len(link), before))


def long_link_tests(browser, server, bin_dir, folder):
    """Every key of a long link is taken, one a pass from the first as a key
    script's, so the page is the capture of them all; the address it keeps is
    compacted, and opened in turn it shows the capture of its own keys and
    keeps itself."""
    for what, link, screen in LONG_LINKS:
        if screen:
            phone(browser, *screen)
            what += " on a %d x %d phone" % screen
        try:
            if not open_link(browser, server, bin_dir, folder, "#keys= with " + what, link):
                continue
            kept = address(browser)[len("#keys="):]
            check(0 < len(kept) <= len(link), "%s: the address keeps %r" % (what, kept))
            if open_link(browser, server, bin_dir, folder, "its address", kept):
                check(address(browser) == "#keys=" + kept, "%s: the address opened keeps itself:"
                      " %r" % (what, address(browser)))
        finally:
            if screen:
                browser.page("Emulation.clearDeviceMetricsOverride")


def file_tests(browser, web_dir):
    # What the other pages say from the disk, folder_e2e.py checks.
    base = "file://" + os.path.abspath(web_dir) + "/"
    open_fresh(browser, base + "tube-standalone.html")
    browser.wait_for("window.Module && Module.tubePresents > 10")
    time.sleep(0.1)
    check(browser.evaluate("tubeErrors") == [], "tube-standalone.html brings its data files")
    check_picture(browser, "tube-standalone.html from the disk", help_on=False)


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    web_dir, bin_dir = sys.argv[1:]
    if not os.path.exists(os.path.join(web_dir, "index.html")) or not find_chromium():
        print("SKIP: no web page at %s (make web) or no Chromium" % web_dir)
        return 77
    server = Server(web_dir)
    browser = Browser()
    try:
        with tempfile.TemporaryDirectory() as folder:
            capture_tests(browser, server, bin_dir, folder)
            live_tests(browser, server, folder)
            close_tests(browser, server)
            gallery_tests(browser, server)
            data_tests(browser, server, web_dir, folder)
            touch_tests(browser, server, bin_dir, folder)
            link_tests(browser, server, bin_dir, folder)
            long_link_tests(browser, server, bin_dir, folder)
            file_tests(browser, web_dir)
        server_tests(web_dir)
    finally:
        browser.close()
        server.close()
    print("%d passed, %d failed" % (len(PASSED), len(FAILURES)))
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
