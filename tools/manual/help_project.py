#!/usr/bin/env python3
"""Writes the manual's help project from its pages, or checks it.

    python3 tools/manual/help_project.py [manual folder]          writes
    python3 tools/manual/help_project.py --check [manual folder]  checks

The help project (quarvix.hhp, with the contents quarvix.hhc and the index
quarvix.hhk) is what the program's help viewer opens. Contents and index are
made from the pages in PAGES: each page's <title>, and each <h2 id="...">
as an index entry. The check also sees that every link and picture of every
page resolves, that every picture has a text, and that no page is left out.
Standard library only.
"""
import html
import os
import re
import sys
from html.parser import HTMLParser

# The manual's pages in reading order; the first is the contents page.
PAGES = (
    "index.html",
    "front-panel.html",
    "screen.html",
    "recording.html",
    "analyser.html",
    "calibration.html",
    "files.html",
    "linux-serial.html",
)

# The start page in each language the program has a catalog for
# (po/<language>.po translates "index.html" to its name): in the help
# project's files, checked as the pages are, but not in the contents or the
# index, which stay the English pages'.
TRANSLATED = ("index.de.html", "index.fr.html", "index.es.html")

# Documents beside the manual that its pages may link to; installed with it.
# A link to one not written yet is reported, not failed.
NEIGHBOURS = ("../log-format.md",)


class Page(HTMLParser):
    def __init__(self):
        super().__init__()
        self.title = ""
        self.sections = []      # (id, heading text)
        self.links = []         # href and src values
        self.ids = set()
        self.pictures_without_text = []
        self._in = None
        self._text = ""
        self._id = None

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        if "id" in a:
            self.ids.add(a["id"])
        if tag == "a" and "name" in a:
            self.ids.add(a["name"])
        for key in ("href", "src"):
            if a.get(key):
                self.links.append(a[key])
        if tag == "img" and not a.get("alt"):
            self.pictures_without_text.append(a.get("src", "?"))
        if tag in ("title", "h2"):
            self._in, self._text, self._id = tag, "", a.get("id")

    def handle_endtag(self, tag):
        if tag == self._in:
            text = " ".join(self._text.split())
            if tag == "title":
                self.title = text
            elif self._id:
                self.sections.append((self._id, text))
            self._in = None

    def handle_data(self, data):
        if self._in:
            self._text += data


def read_page(folder, name):
    p = Page()
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        p.feed(f.read())
    return p


def sitemap_entry(indent, name, local):
    return ('%s<LI> <OBJECT type="text/sitemap">\n%s  <param name="Name" value="%s">\n'
            '%s  <param name="Local" value="%s">\n%s  </OBJECT>\n'
            % (indent, indent, html.escape(name), indent, local, indent))


def project_files(folder):
    pages = {name: read_page(folder, name) for name in PAGES}
    front = pages[PAGES[0]]
    hhp = ("[OPTIONS]\n"
           "Compatibility=1.1 or later\n"
           "Compiled file=Quarvix.chm\n"
           "Contents file=quarvix.hhc\n"
           "Index file=quarvix.hhk\n"
           "Default topic=%s\n"
           "Display compile progress=No\n"
           "Language=0x809 English (United Kingdom)\n"
           "Title=%s\n"
           "\n[FILES]\n" % (PAGES[0], front.title)) + "".join(n + "\n" for n in PAGES + TRANSLATED)
    head = '<!DOCTYPE HTML PUBLIC "-//IETF//DTD HTML//EN">\n<HTML>\n<HEAD>\n</HEAD>\n<BODY>\n'
    # Every page at the top level, its sections under it.
    hhc = head + "<UL>\n"
    for name in PAGES:
        hhc += sitemap_entry("", pages[name].title, name)
        if name != PAGES[0] and pages[name].sections:
            hhc += "<UL>\n"
            for sid, text in pages[name].sections:
                hhc += sitemap_entry("  ", text, "%s#%s" % (name, sid))
            hhc += "</UL>\n"
    hhc += "</UL>\n</BODY>\n</HTML>\n"
    entries = [(pages[n].title, n) for n in PAGES]
    entries += [(text, "%s#%s" % (n, sid)) for n in PAGES for sid, text in pages[n].sections]
    hhk = head + "<UL>\n"
    for text, local in sorted(entries, key=lambda e: (e[0].lower(), e[1])):
        hhk += sitemap_entry("", text, local)
    hhk += "</UL>\n</BODY>\n</HTML>\n"
    return {"quarvix.hhp": hhp, "quarvix.hhc": hhc, "quarvix.hhk": hhk}, pages


def check(folder):
    problems = []
    on_disk = sorted(f for f in os.listdir(folder) if f.endswith(".html"))
    for name in on_disk:
        if name not in PAGES and name not in TRANSLATED:
            problems.append("%s is not in the contents (PAGES)" % name)
    for name in TRANSLATED:
        if not os.path.isfile(os.path.join(folder, name)):
            problems.append("%s, a translated start page, is missing" % name)
    files, pages = project_files(folder)
    pages.update({name: read_page(folder, name) for name in TRANSLATED if os.path.isfile(os.path.join(folder, name))})
    for name, text in files.items():
        path = os.path.join(folder, name)
        current = open(path, encoding="utf-8").read() if os.path.exists(path) else None
        if current != text:
            problems.append("%s is out of date: run tools/manual/help_project.py" % name)
    for name, page in pages.items():
        if not page.title:
            problems.append("%s has no title" % name)
        for src in page.pictures_without_text:
            problems.append("%s: picture %s has no alt text" % (name, src))
        for link in page.links:
            if re.match(r"^[a-z]+:", link):
                continue
            target, _, anchor = link.partition("#")
            if target in NEIGHBOURS:
                if not os.path.exists(os.path.join(folder, target)):
                    print("note: %s links to %s, not written yet" % (name, target))
                continue
            target = target or name
            path = os.path.normpath(os.path.join(folder, target))
            if not path.startswith(os.path.normpath(folder) + os.sep):
                problems.append("%s: %s leaves the manual" % (name, link))
            elif not os.path.isfile(path):
                problems.append("%s: %s does not exist" % (name, link))
            elif anchor and target.endswith(".html") and anchor not in read_page(folder, target).ids:
                problems.append("%s: %s has no anchor %s" % (name, target, anchor))
    for p in problems:
        print("manual:", p)
    if not problems:
        print("manual: %d pages, links and pictures resolve, help project current" % len(PAGES))
    return not problems


def main():
    args = sys.argv[1:]
    checking = "--check" in args
    args = [a for a in args if a != "--check"]
    here = os.path.dirname(os.path.abspath(__file__))
    folder = args[0] if args else os.path.join(here, "..", "..", "docs", "manual")
    if checking:
        sys.exit(0 if check(folder) else 1)
    files, _ = project_files(folder)
    for name, text in files.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)
        print("wrote", name)


if __name__ == "__main__":
    main()
