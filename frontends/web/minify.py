"""Shrinks the page's JavaScript with terser: a .js file whole, and in an HTML
page every inline script; names are shortened only inside functions, since the
page's scripts and the program's glue share their top-level names.
Usage: minify.py TERSER FILE [OUT] (OUT: FILE itself, as emcc's --js-transform asks)"""
import os
import re
import subprocess
import sys

# Debian's terser loads its modules from Debian's node folder.
ENV = dict(os.environ, NODE_PATH=os.pathsep.join(
    p for p in ("/usr/share/nodejs", os.environ.get("NODE_PATH")) if p))


def shrink(terser, text, *options):
    done = subprocess.run([terser, "--mangle", *options], input=text, capture_output=True,
                          text=True, env=ENV)
    if done.returncode != 0:
        sys.exit("minify.py: terser failed: " + done.stderr.strip())
    return done.stdout.strip()


def main():
    terser, source = sys.argv[1:3]
    target = sys.argv[3] if len(sys.argv) > 3 else source
    with open(source, encoding="utf-8") as f:
        text = f.read()
    if source.endswith(".html"):
        text = re.sub(r"<script>(.*?)</script>",
                      lambda m: "<script>\n" + shrink(terser, m.group(1), "--compress") + "\n</script>", text,
                      flags=re.S)
    else:  # emcc's own passes read the glue next, and need its layout kept
        text = shrink(terser, text, "--format", "quote_keys=true") + "\n"
    with open(target + ".tmp", "w", encoding="utf-8") as out:
        out.write(text)
    os.replace(target + ".tmp", target)


main()
