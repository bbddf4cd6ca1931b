"""The web folder as a visitor meets it, in headless Chromium at phone and
desktop sizes.

1. The way in: the demo's, the gallery's and the examples' pages link to
   pages.html, which links every page of the folder; each link is followed,
   by a click on a desktop and by a tap on a phone, and each page starts.
2. From the disk: every page that needs a server says the same thing (a static
   server with its command, on this machine only, and the one-file demo by
   name, which exists), over the foot of the picture and off its hint line.
3. The hint lines and buttons at the smallest phone, upright and on its side,
   and at desktop sizes: no line of words is cut, no button label wraps, the
   hint line's buttons are a finger's size, nothing covers the picture.
4. The first touch: a drag, a pinch and the strip's buttons show the value
   they moved in the hint line, and say when it is at its limit; the read-out
   leaves the picture as the capture of the same keys.
5. A page made by tube_add_page (the examples') centres its canvas on a wide
   window as the demo's and the gallery's do, and the message that the
   program has ended stays off the line under the picture on all of them.

Usage: folder_e2e.py WEB_DIR BIN_DIR  (exit 77: no page or no Chromium)"""
import json
import os
import sys
import tempfile
import time
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import web_e2e  # noqa: E402
from browser import Browser, Server, find_chromium  # noqa: E402
from web_e2e import (LOG_KEYS, apart, canvas_fills, check, check_same_as_capture,  # noqa: E402
                     gesture, open_fresh, pictures_before, rect, touch)

# (width, height, a touch screen)
PHONES = [(320, 568), (568, 320), (390, 844), (844, 390)]
DESKTOPS = [(1366, 768), (960, 720)]
EXAMPLES = ["draw-13h", "planar-16", "pcx-view", "shape-paint"]
# Every page pages.html must list, by its path in the folder.
PAGES = (["index.html", "tube-standalone.html", "gallery.html"]
         + ["examples/%s/index.html" % name for name in EXAMPLES])
# The pages that need a server, and the one-file demo each names from the disk.
SERVED = ([("index.html", "tube-standalone.html"), ("gallery.html", "tube-standalone.html")]
          + [("examples/%s/index.html" % name, "../../tube-standalone.html") for name in EXAMPLES])
SERVER_COMMAND = "python3 -m http.server --bind 127.0.0.1"
SHOTS = os.environ.get("TUBE_WEB_SHOTS")


def size(browser, width, height, touch_screen):
    browser.page("Emulation.setTouchEmulationEnabled", enabled=touch_screen, maxTouchPoints=5)
    browser.page("Emulation.setDeviceMetricsOverride", width=width, height=height,
                 deviceScaleFactor=1, mobile=touch_screen)


def shot(browser, folder, name):
    browser.screenshot(os.path.join(SHOTS or folder, name + ".png"))


def box(browser, selector):
    """The element's box, or None where it is not shown."""
    return browser.evaluate(
        "(() => { const e = document.querySelector(%r); if (!e || !e.offsetWidth) return null;"
        " const r = e.getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; })()"
        % selector)


def text_box(browser, selector):
    """The box of the element's words and the number of lines they take."""
    return browser.evaluate(
        "(() => { const e = document.querySelector(%r); const range = document.createRange();"
        " range.selectNodeContents(e); const r = range.getBoundingClientRect();"
        " const tops = new Set(Array.from(range.getClientRects()).map(q => Math.round(q.top)));"
        " return [[r.left, r.top, r.right, r.bottom], tops.size]; })()" % selector)


def within(inner, outer, slack=0.5):
    return (inner[0] >= outer[0] - slack and inner[1] >= outer[1] - slack
            and inner[2] <= outer[2] + slack and inner[3] <= outer[3] + slack)


def started(browser, timeout=20):
    """The page's program presented a picture (or the page says why not)."""
    return bool(browser.waited("window.Module && Module.tubePresents > 0", timeout=timeout))


# 1. The way in.

def tap_or_click(browser, target, touch_screen):
    x, y = (target[0] + target[2]) / 2, (target[1] + target[3]) / 2
    if touch_screen:
        touch(browser, "touchStart", (x, y))
        touch(browser, "touchEnd")
    else:
        for kind in ("mousePressed", "mouseReleased"):
            browser.page("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                         clickCount=1)


def wait_location(browser, ending, timeout=10):
    return bool(browser.waited("location.href.endsWith(%r) && document.readyState === 'complete'"
                               % ending, timeout=timeout))


def link_tests(browser, server, folder):
    index = server.url("pages.html")
    for width, height, touch_screen in [(1366, 768, False), (320, 568, True)]:
        what = "%d x %d" % (width, height)
        size(browser, width, height, touch_screen)
        # Each page's own link to the list, followed as a visitor would.
        for page in ["index.html", "gallery.html", "tube-standalone.html",
                     "examples/draw-13h/index.html"]:
            open_fresh(browser, server.url(page))
            started(browser)
            link = box(browser, "#pages")
            if not check(link is not None and (not touch_screen or finger_sized(
                    link, [0, 0, width, height])),
                         "%s, %s: a link to the list of pages is shown, %s"
                         % (what, page, link)):
                continue
            tap_or_click(browser, link, touch_screen)
            check(wait_location(browser, "/pages.html")
                  and browser.evaluate("location.href") == index,
                  "%s, %s: its link leads to %s: %s"
                  % (what, page, index, browser.evaluate("location.href")))
        # The list: every page of the folder, each link followed to a page
        # whose program starts.
        open_fresh(browser, index)
        hrefs = browser.evaluate("Array.from(document.querySelectorAll('a'))"
                                 ".map(a => a.getAttribute('href'))")
        listed = [h for h in hrefs if h in PAGES]
        check(sorted(listed) == sorted(PAGES), "%s: pages.html links every page: %s"
              % (what, hrefs))
        for page in listed:
            open_fresh(browser, index)
            # Scrolled to, as a visitor would on a small screen.
            browser.evaluate("document.querySelector('a[href=\"%s\"]').scrollIntoView()" % page)
            link = box(browser, "a[href=%r]" % page)
            if touch_screen:
                check(finger_sized(link, [0, 0, width, height]),
                      "%s: the link to %s is a finger's size: %s" % (what, page, link))
            tap_or_click(browser, link, touch_screen)
            arrived = wait_location(browser, "/" + page)
            check(arrived and started(browser) and not browser.evaluate(
                      "document.getElementById('status').textContent"),
                  "%s: pages.html's link to %s opens it, and its program starts"
                  % (what, page))
        shot(browser, folder, "pages-%dx%d" % (width, height))


# 2. From the disk.

def file_tests(browser, web_dir, folder):
    said = {}
    for width, height, touch_screen in [(1366, 768, False), (320, 568, True)]:
        size(browser, width, height, touch_screen)
        for page, one_file in SERVED:
            what = "%s from the disk at %d x %d" % (page, width, height)
            open_fresh(browser, "file://" + os.path.join(os.path.abspath(web_dir), page))
            text = browser.waited("document.getElementById('status').textContent", 10) or ""
            name = os.path.basename(page)
            address = "http://127.0.0.1:8000/" + ("" if name == "index.html" else name)
            named = os.path.join(web_dir, os.path.dirname(page), one_file)
            check(SERVER_COMMAND in text and address in text and one_file in text
                  and os.path.exists(named) and "make" not in text.split(),
                  "%s says what to do: %r" % (what, text))
            # The same words on every page, but for the page's own names.
            said[page] = text.replace(one_file, "ONE-FILE").replace(address, "ADDRESS")
            status, line = box(browser, "#status"), box(browser, "#hints") or box(browser, "#keys")
            stage = box(browser, "#stage")
            check(status is not None and line is not None and apart(status, line)
                  and within(status, stage) and within(text_box(browser, "#status")[0], status),
                  "%s: the message %s lies over the picture %s, off its line %s"
                  % (what, status, stage, line))
            if page in ("index.html", "examples/draw-13h/index.html"):
                shot(browser, folder, "disk-%s-%dx%d" % (page.replace("/", "-"), width, height))
    check(len(set(said.values())) == 1, "every page says the same from the disk: %s"
          % sorted(set(said.values())))
    # The list itself needs no server: its links lead to files that are there.
    open_fresh(browser, "file://" + os.path.join(os.path.abspath(web_dir), "pages.html"))
    targets = browser.evaluate("Array.from(document.querySelectorAll('a[href]'), a => a.href)")
    missing = [t for t in targets if t.startswith("file://")
               and not os.path.exists(urllib.parse.unquote(t[7:]))]
    check(targets and not missing, "pages.html from the disk: its %d links are files that are"
          " there (missing: %s)" % (len(targets), missing))


# 3. Hint lines and buttons.

def hint_line(browser, what, words):
    """The hint line's words fit: no line cut, none under its buttons."""
    hints = box(browser, "#hints")
    (text, lines) = text_box(browser, "#hints " + words)
    fits = browser.evaluate("(() => { const h = document.getElementById('hints');"
                            " return [h.scrollWidth, h.clientWidth, h.scrollHeight,"
                            " h.clientHeight]; })()")
    covered = [s for s in ("#hide", "#pages")
               if box(browser, s) and not apart(text, box(browser, s))]
    check(hints is not None and within(text, hints) and fits[0] <= fits[1] and fits[2] <= fits[3]
          and not covered and lines <= 2,
          "%s: the hint line's words %s fit in %s on %d line(s) (scroll %s), clear of %s"
          % (what, [round(v) for v in text], hints, lines, fits, covered or "its buttons"))
    return lines


def pages_at(browser, server, sizes, touch_screen):
    """The demo and the gallery, each opened afresh at each size."""
    for width, height in sizes:
        size(browser, width, height, touch_screen)
        for page in ("index.html", "gallery.html"):
            open_fresh(browser, server.url(page))
            started(browser)
            yield "%s at %d x %d" % (page, width, height), page, [0, 0, width, height]


def finger_sized(b, view):
    return b is not None and b[2] - b[0] >= 40 and b[3] - b[1] >= 40 and within(b, view)


def layout_tests(browser, server, folder):
    for what, page, view in pages_at(browser, server, PHONES, True):
        hint_line(browser, what, ".taps")
        canvas, hints = box(browser, "#screen"), box(browser, "#hints")
        targets = {s: box(browser, s) for s in ("#hide", "#pages")}
        small = {s: b for s, b in targets.items() if not finger_sized(b, view)}
        check(not small, "%s: the hint line's × and link are 40 x 40 or more, on the"
              " screen: %s" % (what, targets))
        check(within(canvas, view) and apart(canvas, hints),
              "%s: the picture %s is on the screen, clear of the hint line %s"
              % (what, canvas, hints))
        if page == "index.html":
            buttons = browser.evaluate(
                "Array.from(document.querySelectorAll('#strip button'), b => {"
                " const r = b.getBoundingClientRect(), range = document.createRange();"
                " range.selectNodeContents(b);"
                " const tops = new Set(Array.from(range.getClientRects(), q => Math.round(q.top)));"
                " return [b.textContent, [r.left, r.top, r.right, r.bottom], tops.size]; })")
            bad = [(label, [round(v) for v in b], lines) for label, b, lines in buttons
                   if lines != 1 or b[2] - b[0] < 40 or b[3] - b[1] < 32
                   or not within(b, view) or not apart(b, canvas)]
            check(len(buttons) == 16 and not bad,
                  "%s: the 16 buttons each on one line, 40 x 32 or more, on the screen,"
                  " clear of the picture (wrong: %s)" % (what, bad))
        if view[2:] == [320, 568]:
            shot(browser, folder, "%s-320x568" % page)
        # Hidden, the words leave the ? in their place, as large, and
        # nothing else moves.
        browser.evaluate("document.getElementById('hide').click()")
        show, strip = box(browser, "#show"), box(browser, "#strip")
        check(finger_sized(show, view) and apart(show, canvas)
              and (strip is None or apart(show, strip)) and box(browser, "#screen") == canvas,
              "%s: with the hints hidden, the ? %s is 40 x 40 or more, clear of the"
              " picture and the buttons, and the picture stays" % (what, show))
        browser.evaluate("document.getElementById('show').click()")
    for what, page, view in pages_at(browser, server, DESKTOPS, False):
        check(hint_line(browser, what, ".keys") == 1, "%s: the keys take one line" % what)
        if view[2:] == [1366, 768]:
            shot(browser, folder, "%s-1366x768" % page)


# 4. The first touch.

def readout(browser):
    return browser.evaluate(
        "(() => { const r = document.getElementById('readout');"
        " return r.offsetWidth ? r.textContent : null; })()")


def wait_readout(browser, old):
    return browser.waited("(() => { const r = document.getElementById('readout');"
                          " return r.offsetWidth && r.textContent !== %s"
                          " && r.textContent; })()" % json.dumps(old), timeout=5) or readout(browser)


def feedback_tests(browser, server, bin_dir, folder):
    size(browser, 320, 568, True)
    open_fresh(browser, server.url("index.html"))
    browser.wait_for("window.Module && Module.tubePresents > 12")
    browser.evaluate(LOG_KEYS)
    before = pictures_before(browser, bin_dir, folder, "")
    c = box(browser, "#screen")
    x, y = (c[0] + c[2]) / 2, (c[1] + c[3]) / 2

    def button(key):
        def press():
            tap_or_click(browser, box(browser, "#strip [data-key=%r]" % key), True)
        return press

    # (what is done, how, the read-out after it); from the demo's start, each
    # after the one before. The near end starts at its limit, and the stretch
    # comes down to its limit at 0.
    steps = [
        ("a 64 px drag to the right", lambda: gesture(browser, [((x - 40, y), (x + 24, y))]),
         "sideways wave 6"),
        ("a 48 px drag up", lambda: gesture(browser, [((x, y + 20), (x, y - 28))]),
         "up-down wave 6"),
        ("two fingers 32 px up", lambda: gesture(browser, [((x - 40, y + 20), (x - 40, y - 12)),
                                                           ((x + 40, y + 20), (x + 40, y - 12))]),
         "far end 3560"),
        ("the points + button", button("+"), "points 23"),
        ("the squeeze button", button("t"), "stretch 1"),
        ("the squeeze button again", button("t"), "stretch 0"),
        ("the squeeze button at the limit", button("t"), "stretch 0 · at its limit"),
        ("a pinch apart, the near end where it starts", lambda: gesture(
            browser, [((x - 45, y), (x - 65, y)), ((x + 45, y), (x + 65, y))]),
         "near end 30 · at its limit"),
    ]
    shown = None
    for what, do, want in steps:
        do()
        shown = wait_readout(browser, shown)
        check(shown == want, "%s: the hint line reads %r (%r wanted)" % (what, shown, want))
        if what.startswith("a 64"):
            hint_line(browser, "with the read-out", "#readout")
            shot(browser, folder, "readout-320x568")
    back = bool(browser.waited("!document.getElementById('readout').offsetWidth", timeout=5))
    check(back and box(browser, "#hints .taps") is not None,
          "the read-out gives the line back to the hints after a while")
    # What the page shows beside the picture changes nothing in it.
    time.sleep(0.3)
    check_same_as_capture(browser, bin_dir, folder, "after the touches and their read-outs", before)
    # A keyboard's keys do not bring the read-out up.
    browser.evaluate("document.dispatchEvent(new KeyboardEvent('keydown',"
                     " {key: 'a', code: 'KeyA'}))")
    time.sleep(0.3)
    check(readout(browser) is None, "a key from the keyboard brings no read-out")


# 5. A user's page, beside the demo's and the gallery's.

# (page, its line under the picture, the key that ends it)
ENDINGS = [
    ("index.html", "#hints", ("Escape", "Escape", "", 27)),
    ("gallery.html", "#hints", ("Escape", "Escape", "", 27)),
    ("examples/draw-13h/index.html", "#keys", (" ", "Space", " ", 32)),
    ("examples/pcx-view/index.html", "#keys", (" ", "Space", " ", 32)),
]


def end_tests(browser, server, folder):
    size(browser, 1366, 768, False)
    for page, line, key in ENDINGS:
        open_fresh(browser, server.url(page))
        if not check(started(browser), "%s: the page starts" % page):
            continue
        # The gallery's first card is 320 x 200 as the others' pictures are.
        canvas_fills(browser, "%s at 1366 x 768" % page, box(browser, line)[1])
        browser.key(*key)
        browser.waited("document.title.endsWith('(ended)')", timeout=5)
        status, under = box(browser, "#status"), box(browser, line)
        text = browser.evaluate("document.getElementById('status').textContent")
        check("ended" in text and status is not None and under is not None
              and apart(status, under),
              "%s: once ended, %r %s is off the line under the picture %s"
              % (page, text, status, under))
        if page.startswith("examples/pcx-view"):
            shot(browser, folder, "pcx-view-ended-1366x768")


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    web_dir, bin_dir = sys.argv[1:]
    if not os.path.exists(os.path.join(web_dir, "pages.html")) or not find_chromium():
        print("SKIP: no web folder at %s (make web) or no Chromium" % web_dir)
        return 77
    server = Server(web_dir)
    try:
        with tempfile.TemporaryDirectory() as folder:
            # After a pinch the emulated screen may follow only clicks: the
            # touches come first, in a browser of their own.
            for tests in (lambda b: feedback_tests(b, server, bin_dir, folder),
                          lambda b: layout_tests(b, server, folder),
                          lambda b: link_tests(b, server, folder),
                          lambda b: file_tests(b, web_dir, folder),
                          lambda b: end_tests(b, server, folder)):
                browser = Browser()
                try:
                    tests(browser)
                finally:
                    browser.close()
    finally:
        server.close()
    print("%d passed, %d failed" % (len(web_e2e.PASSED), len(web_e2e.FAILURES)))
    return 1 if web_e2e.FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
