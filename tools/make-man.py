#!/usr/bin/env python3
"""Writes a program's manual page from its own --help and --version, so that the
page and the option table never disagree.

Usage: tools/make-man.py PROGRAM SECTION OUTPUT [SEE-ALSO...]
  SEE-ALSO  pages such as tube-capture.6, listed under SEE ALSO

The help has one layout for every program (run/options.cpp): a usage line, the
summary, "options:" with one row an option, then notes: paragraphs, and lists
under a heading line that ends in ':' ("keys (capital letters ...):").
"""
import re
import subprocess
import sys

MANUALS = {"1": "User Commands", "6": "Games"}


def run(program, option):
    result = subprocess.run([program, option], capture_output=True, text=True, check=True)
    return result.stdout


def escape(text, dashes=r"(?<!\w)-+(?=\w)"):
    """Plain text for roff: backslashes kept, no line read as a request, and
    the options named in it ("--from") with minus signs, typed as they read."""
    text = text.replace("\\", "\\e")
    text = re.sub(dashes, lambda m: "\\-" * len(m.group(0)), text)
    return "\\&" + text if text[:1] in (".", "'") else text


def literal(text):
    """An option or key name: every dash a minus sign."""
    return escape(text, "-")


def blocks(lines):
    """The lines split at blank lines."""
    block = []
    for line in lines + [""]:
        if line.strip():
            block.append(line)
        elif block:
            yield block
            block = []


def rows(block):
    """(name, text) of each row "  NAME  text", continuation lines joined."""
    found = []
    for line in block:
        if found and re.match(r"   ", line):
            found[-1][1].append(line.strip())
            continue
        match = re.match(r"  (\S.*?)(?:  +(.*))?$", line)
        if not match:
            sys.exit(f"make-man: not a row of a list: {line!r}")
        found.append((match.group(1), [match.group(2) or ""]))
    return [(name, " ".join(t for t in text if t)) for name, text in found]


def option_tag(name):
    """"--frames N" as bold name and italic value; "-h, --help" as both names."""
    parts = []
    for alternative in name.split(", "):
        option, _, value = alternative.partition(" ")
        tag = f"\\fB{literal(option)}\\fR"
        if value:
            tag += f" \\fI{escape(value)}\\fR"
        parts.append(tag)
    return ", ".join(parts)


def page(program, section, see_also):
    help_lines = run(program, "--help").rstrip("\n").split("\n")
    version = run(program, "--version").strip()
    usage = help_lines[0]
    if not usage.startswith("usage: "):
        sys.exit(f"make-man: {program} --help does not start with a usage line")
    words = usage[len("usage: "):].split()
    name = words[0]
    parts = list(blocks(help_lines[1:]))
    at = next(i for i, b in enumerate(parts) if b[0] == "options:")
    summary, options, notes = parts[:at], parts[at][1:], parts[at + 1:]

    first = " ".join(summary[0])
    first = first.split(". ")[0].rstrip(".")
    word = first.split()[0]
    if not (len(word) > 1 and word.isupper()):  # "a flight", "shows", but "VGA"
        first = first[0].lower() + first[1:]

    out = [f'.TH {name.upper()} {section} "" "{version}" "{MANUALS[section]}"', ".nh",
           ".SH NAME", f"{literal(name)} \\- {escape(first)}",
           ".SH SYNOPSIS"]
    synopsis = [f"\\fB{literal(name)}\\fR"]
    for word in words[1:]:
        synopsis.append(re.sub(r"[A-Z]+", lambda m: f"\\fI{m.group(0)}\\fR", escape(word)))
    out.append(" ".join(synopsis))
    out.append(".SH DESCRIPTION")
    for i, paragraph in enumerate(summary):
        if i:
            out.append(".PP")
        out.append(escape(" ".join(paragraph)))
    out.append(".SH OPTIONS")
    for option, text in rows(options):
        out += [".TP", option_tag(option), escape(text)]

    for block in notes:
        heading = re.match(r"(\w[\w ]*?)(?: \((.*)\))?:$", block[0])
        if heading and len(block) > 1:
            out.append(f".SH {heading.group(1).upper()}")
            if heading.group(2):
                remark = heading.group(2)
                out.append(escape(remark[0].upper() + remark[1:] + "."))
            for key, text in rows(block[1:]):
                out += [".TP", f"\\fB{literal(key)}\\fR", escape(text)]
        else:
            out += [".SH NOTES" if ".SH NOTES" not in out else ".PP", escape(" ".join(block))]

    if see_also:
        out.append(".SH SEE ALSO")
        refs = []
        for ref in see_also:
            title, _, number = ref.rpartition(".")
            refs.append(f"\\fB{literal(title)}\\fR({number})")
        out.append(", ".join(refs))
    return "\n".join(out) + "\n"


def main():
    if len(sys.argv) < 4 or sys.argv[2] not in MANUALS:
        sys.exit("usage: tools/make-man.py PROGRAM 1|6 OUTPUT [SEE-ALSO...]")
    text = page(sys.argv[1], sys.argv[2], sys.argv[4:])
    with open(sys.argv[3], "w", encoding="utf-8") as out:
        out.write(text)


main()
