#!/usr/bin/env python3
"""The README and the guides: every link between them resolves, and the README stays a short
front door (its two commands on the first screen, the rest in docs/)."""
import re
import sys
from pathlib import Path

root = Path(sys.argv[1]).resolve()
documents = [root / "README.md", root / "bench" / "README.md", *sorted((root / "docs").glob("*.md"))]
most_words, run_within = 1500, 300

link = re.compile(r"\[[^\]]*\]\(([^)\s]+)\)")
fence = re.compile(r"^(```|~~~)")


def prose(path):
    """The lines outside code blocks, where a link is a link."""
    inside = False
    for line in path.read_text(encoding="utf-8").splitlines():
        if fence.match(line.strip()):
            inside = not inside
            continue
        if not inside:
            yield line


def anchors(path):
    """The anchors a heading gets, as the usual Markdown renderers make them."""
    found = set()
    for line in prose(path):
        heading = re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
        if heading:
            text = re.sub(r"[`*_]", "", heading.group(1)).strip().lower()
            found.add(re.sub(r"[^\w\- ]", "", text).replace(" ", "-"))
    return found


faults = []
for document in documents:
    if not document.exists():
        faults.append(f"{document.relative_to(root)} is missing")
        continue
    for line in prose(document):
        for target in link.findall(line):
            if re.match(r"^[a-z][a-z0-9+.-]*:", target):  # a web address: not checked here
                continue
            target_path, _, anchor = target.partition("#")
            resolved = (document.parent / target_path).resolve() if target_path else document
            name = document.relative_to(root)
            if not resolved.exists():
                faults.append(f"{name}: link to {target}: no such file")
            elif anchor and resolved.suffix == ".md" and anchor not in anchors(resolved):
                faults.append(f"{name}: link to {target}: no such heading")
            elif root not in resolved.parents and resolved != root:
                faults.append(f"{name}: link to {target} leaves the repository")

words = " ".join(prose(root / "README.md")).split()
if len(words) > most_words:
    faults.append(f"README.md has {len(words)} words, more than {most_words}")
opening = " ".join((root / "README.md").read_text(encoding="utf-8").split()[:run_within])
if "make run" not in opening:
    faults.append(f"README.md: 'make run' is not within its first {run_within} words")

for fault in faults:
    print(fault)
sys.exit(1 if faults else 0)
