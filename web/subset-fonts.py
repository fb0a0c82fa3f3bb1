#!/usr/bin/env python3
"""Cuts fonts down to the characters the game can show, for the web build's data file.

The characters are read from every file under the given folder (the catalogues of po/), so a new
language's letters are kept without a change here; printable ASCII is always kept, for numbers,
sums and names the code writes itself.

    subset-fonts.py LOCALE_DIR OUT_DIR FONT...
writes OUT_DIR/<name of each FONT>, and prints one line per font with its sizes.
"""
import os
import subprocess
import sys


def characters(locale_dir):
    chars = {chr(c) for c in range(0x20, 0x7F)}
    chars.update("\u00a0\u2026\u2013\u2014\u2018\u2019\u201c\u201d\u00d7")
    for folder, _, files in os.walk(locale_dir):
        for name in files:
            with open(os.path.join(folder, name), encoding="utf-8", errors="ignore") as f:
                chars.update(c for c in f.read() if c.isprintable() or c == "\u200d")
    return "".join(sorted(chars))


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    locale_dir, out_dir, fonts = sys.argv[1], sys.argv[2], sys.argv[3:]
    os.makedirs(out_dir, exist_ok=True)
    text_file = os.path.join(out_dir, "characters.txt")
    with open(text_file, "w", encoding="utf-8") as f:
        f.write(characters(locale_dir))
    for font in fonts:
        out = os.path.join(out_dir, os.path.basename(font))
        subprocess.run(["pyftsubset", font, "--text-file=" + text_file, "--output-file=" + out,
                        "--layout-features=*", "--drop-tables+=FFTM",
                        "--name-IDs=*", "--name-languages=*", "--notdef-outline"],
                       check=True)
        print(f"{os.path.basename(font)}: {os.path.getsize(font)} -> {os.path.getsize(out)} bytes")


if __name__ == "__main__":
    main()
