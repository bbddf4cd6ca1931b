"""Writes tube-standalone.html beside the demo page: the page with its style,
its program, the program's module and the two data files inside it, for a copy
opened from the disk, where the browser fetches nothing beside the page.
Usage: standalone.py WEB_DIR"""
import base64
import os
import sys

DATA = ("Duzevuv.pcx", "sansf16b.fnt")

# Hands the page what it would have fetched: the module's bytes and the data
# files into the program's Module, and the program's text to run.
BRING = """<script>
function TubeStandalone(module) {
  function bytes(id) {
    var text = atob(document.getElementById(id).textContent), out = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) out[i] = text.charCodeAt(i);
    return out;
  }
  module.wasmBinary = bytes('tube.wasm');
  module.tubeFiles = {};
  module.tubeData.forEach(function (name) { module.tubeFiles[name] = bytes(name); });
  return document.getElementById('tube.js').textContent;
}
</script>
"""


def main():
    web = sys.argv[1]

    def read(name):
        with open(os.path.join(web, name), "rb") as f:
            return f.read()

    page = read("index.html").decode()
    program = read("tube.js").decode()
    # Script text ends at the first "</script"; "<!--" would change how it is read.
    if "</script" in program.lower() or "<!--" in program:
        sys.exit("standalone.py: tube.js cannot be put inside the page as it is")
    blocks = ['<script type="text/plain" id="tube.js">%s</script>\n' % program]
    for name in ("tube.wasm",) + DATA:
        blocks.append('<script type="text/plain" id="%s">%s</script>\n'
                      % (name, base64.b64encode(read(name)).decode()))
    style = "<style>\n%s</style>" % read("page.css").decode()
    for old, new in (('<link rel="stylesheet" href="page.css">', style),
                     ('<link rel="preload" href="tube.js" as="script">\n', ""),
                     ("<script>\nvar Module", BRING + "".join(blocks) + "<script>\nvar Module")):
        if old not in page:
            sys.exit("standalone.py: index.html has no %r" % old)
        page = page.replace(old, new, 1)
    with open(os.path.join(web, "tube-standalone.html"), "w") as out:
        out.write(page)
    return 0


if __name__ == "__main__":
    sys.exit(main())
