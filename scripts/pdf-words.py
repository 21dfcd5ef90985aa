#!/usr/bin/env python3
"""Reads every PDF under the given folders word by word (pdftotext -bbox) and lists the words
that stand off their page or over another word, and the numbers cut by "…" (a digit, point or
comma of a number just before or after the ellipsis). A PDF named <name>-viewer.pdf, <name>-printed.pdf
or <name>-paper.pdf beside <name>.pdf (the PDF writer's) is another output of the same document:
the words it lacks or adds against the writer's, and those more than TOLERANCE points from the
writer's place, are listed too. Exit status 1 when it found any."""
import html.parser
import os
import re
import subprocess
import sys

EDGE = 0.5     # points a word may touch past the page's edge (rounding)
OVERLAP = 0.3  # share of the smaller word's box another word may cover
TOLERANCE = 2.0  # points an output's word may stand from the writer's
OUTPUTS = ("-viewer.pdf", "-printed.pdf", "-paper.pdf")
# A number that an ellipsis cuts: "1717525…", "0…", "*12.5…", "…25.89"; not a cut word that
# ends in digits ("Výrobek01…").
CUT_NUMBER = re.compile("(^|[^\\w])[-+]?[0-9][0-9.,:/%-]*\u2026|\u2026[0-9.,:/%-]*[0-9]")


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


def read(path):
    out = subprocess.run(["pdftotext", "-bbox", path, "-"], capture_output=True)
    if out.returncode != 0:
        return None
    reader = Words()
    reader.feed(out.stdout.decode("utf-8", "replace"))
    return reader


def strays(writer, output):
    """The words of an output that differ from the writer's PDF or stand away from its place."""
    found = []
    if len(writer.pages) != len(output.pages):
        return ["%d pages, the writer's %d" % (len(output.pages), len(writer.pages))]
    for number, (w_page, o_page) in enumerate(zip(writer.pages, output.pages), 1):
        left = list(o_page[2])
        for x0, y0, _, _, text in w_page[2]:
            same = [o for o in left if o[4] == text]
            if not same:
                found.append("page %d: '%s' missing" % (number, text))
                continue
            best = min(same, key=lambda o: max(abs(o[0] - x0), abs(o[1] - y0)))
            if max(abs(best[0] - x0), abs(best[1] - y0)) > TOLERANCE:
                found.append("page %d: '%s' at %.1f %.1f, the writer's at %.1f %.1f"
                             % (number, text, best[0], best[1], x0, y0))
            left.remove(best)
        for o in left:
            found.append("page %d: '%s' not in the writer's" % (number, o[4]))
    return found


def faults(path):
    reader = read(path)
    if reader is None:
        return ["cannot be read"]
    found = []
    for number, (width, height, words) in enumerate(reader.pages, 1):
        for x0, y0, x1, y1, text in words:
            if x0 < -EDGE or y0 < -EDGE or x1 > width + EDGE or y1 > height + EDGE:
                found.append("page %d: '%s' off the page (%.1f %.1f %.1f %.1f)" % (number, text, x0, y0, x1, y1))
            if CUT_NUMBER.search(text):
                found.append("page %d: '%s' is a number cut by the ellipsis" % (number, text))
        for i, a in enumerate(words):
            for b in words[i + 1:]:
                w = min(a[2], b[2]) - max(a[0], b[0])
                h = min(a[3], b[3]) - max(a[1], b[1])
                if w <= 0 or h <= 0:
                    continue
                smaller = min((a[2] - a[0]) * (a[3] - a[1]), (b[2] - b[0]) * (b[3] - b[1]))
                if smaller > 0 and w * h > OVERLAP * smaller:
                    found.append("page %d: '%s' over '%s'" % (number, a[4], b[4]))
    for suffix in OUTPUTS:
        if path.endswith(suffix):
            writer_path = path[: -len(suffix)] + ".pdf"
            if os.path.exists(writer_path):
                writer = read(writer_path)
                found += strays(writer, reader) if writer else ["%s cannot be read" % writer_path]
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
