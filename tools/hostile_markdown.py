#!/usr/bin/env python3
"""Writes Markdown documents that push the document view to its limits, one file each.

Usage: tools/hostile_markdown.py OUT_DIR [NAME...]   (default: every document)
Prints the names written, one a line, in the order of DOCUMENTS.
"""
import sys
from pathlib import Path

PICTURE = "assets/tutorials/01-lines/grip.png"
GIFS = ["assets/tutorials/01-lines/straight-lines.gif", "assets/tutorials/01-lines/hatching.gif",
        "assets/tutorials/06-cylinder/cylinder-steps.gif"]


def text(megabytes):
    words = ("line box ellipse shadow plane cylinder sphere light pencil contour "
             "proportion gesture sketch value edge form").split()
    paragraph = []
    out, size, n = [], 0, 0
    while size < megabytes * 1024 * 1024:
        paragraph = " ".join(words[(n + i * 7) % len(words)] for i in range(100))
        chunk = f"Paragraph {n}: {paragraph}.\n\n"
        out.append(chunk)
        size += len(chunk)
        n += 1
    return "".join(out)


def table(rows, columns):
    head = "|" + "|".join(f" H{c} " for c in range(columns)) + "|\n"
    rule = "|" + "|".join("---" for _ in range(columns)) + "|\n"
    body = "".join("|" + "|".join(f" r{r}c{c} " for c in range(columns)) + "|\n"
                   for r in range(rows - 1))
    return "# Table\n\n" + head + rule + body


DOCUMENTS = {
    "text-20mb": lambda: text(20),
    "pictures-100k": lambda: f"![p]({PICTURE})\n\n" * 100_000,
    "gifs-5k": lambda: "".join(f"Step {i}.\n\n![g]({GIFS[i % len(GIFS)]})\n\n" for i in range(5000)),
    "table-300x300": lambda: table(300, 300),
    "table-100x100": lambda: table(100, 100),
    "word-2mb": lambda: "# Word\n\n" + "w" * (2 * 1024 * 1024) + "\n",
    "word-300k": lambda: "# Word\n\n" + "w" * 300_000 + "\n",
    "quotes-10k": lambda: "> " * 10_000 + "deep\n",
    "list-deep-1k": lambda: "".join("  " * i + f"- level {i}\n" for i in range(1000)),
    "list-100k": lambda: "".join(f"- item {i}\n" for i in range(100_000)),
    "rules-250k": lambda: "Rules\n\n" + "***\n\n" * 250_000,
    "links-50k-paragraph": lambda: "".join(f"[link {i}](related:{i % 16 + 1}) " for i in range(50_000)),
}


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for name in sys.argv[2:] or DOCUMENTS:
        (out / f"{name}.md").write_text(DOCUMENTS[name](), encoding="utf-8")
        print(name)


if __name__ == "__main__":
    main()
