#!/usr/bin/env python3
"""Reads every PDF under the given folders word by word (pdftotext -bbox) and lists the words
that stand off their page or over another word. Exit status 1 when it found any."""
import html.parser
import os
import subprocess
import sys

EDGE = 0.5     # points a word may touch past the page's edge (rounding)
OVERLAP = 0.3  # share of the smaller word's box another word may cover


class Words(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.pages = []
        self.word = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if tag == "page":
            self.pages.append((float(a["width"]), float(a["height"]), []))
        elif tag == "word":
            self.word = [float(a[k]) for k in ("xmin", "ymin", "xmax", "ymax")] + [""]

    def handle_data(self, data):
        if self.word is not None:
            self.word[4] += data

    def handle_endtag(self, tag):
        if tag == "word" and self.word is not None:
            self.pages[-1][2].append(self.word)
            self.word = None


def faults(path):
    out = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True)
    if out.returncode != 0:
        return ["cannot be read"]
    reader = Words()
    reader.feed(out.stdout.decode("utf-8", "replace"))
    found = []
    for number, (width, height, words) in enumerate(reader.pages, 1):
        for x0, y0, x1, y1, text in words:
            if x0 < -EDGE or y0 < -EDGE or x1 > width + EDGE or y1 > height + EDGE:
                found.append("page %d: '%s' off the page (%.1f %.1f %.1f %.1f)" % (number, text, x0, y0, x1, y1))
        for i, a in enumerate(words):
            for b in words[i + 1:]:
                w = min(a[2], b[2]) - max(a[0], b[0])
                h = min(a[3], b[3]) - max(a[1], b[1])
                if w <= 0 or h <= 0:
                    continue
                smaller = min((a[2] - a[0]) * (a[3] - a[1]), (b[2] - b[0]) * (b[3] - b[1]))
                if smaller > 0 and w * h > OVERLAP * smaller:
                    found.append("page %d: '%s' over '%s'" % (number, a[4], b[4]))
    return found


def main():
    bad = 0
    for top in sys.argv[1:]:
        for folder, _, files in os.walk(top):
            for name in sorted(files):
                if name.lower().endswith(".pdf"):
                    path = os.path.join(folder, name)
                    for fault in faults(path):
                        print("%s: %s" % (path, fault))
                        bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
