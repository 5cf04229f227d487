#!/usr/bin/env python3
"""Reads the AppStream data composed from an installed tree back, in English and in
Chinese, as a software centre would: each language's summary and description must be that
language's own text, whole, with nothing of the other merged in.
Usage: tools/check_appstream.py COMPOSED_XML_GZ APP_ID"""
import gzip
import sys
import xml.etree.ElementTree as ET

LANG = "{http://www.w3.org/XML/1998/namespace}lang"


def has_cjk(text):
    return any("\u4e00" <= ch <= "\u9fff" for ch in text)


def main(path, app_id):
    with gzip.open(path) as f:
        root = ET.parse(f).getroot()
    component = next((c for c in root.iter("component") if c.findtext("id") == app_id), None)
    if component is None:
        sys.exit(f"{app_id} is not in {path}")
    failures = []
    for lang in (None, "zh_CN"):
        name = lang or "English"
        summaries = [s.text or "" for s in component.findall("summary") if s.get(LANG) == lang]
        descriptions = [d for d in component.findall("description") if d.get(LANG) == lang]
        if len(summaries) != 1 or len(descriptions) != 1:
            failures.append(f"{name}: {len(summaries)} summaries, {len(descriptions)} descriptions")
            continue
        units = [" ".join("".join(e.itertext()).split()) for e in descriptions[0].iter()
                 if e.tag in ("p", "li")]
        empty_lists = [e for e in descriptions[0].iter("ul") if len(e) == 0]
        print(f"{name}: {summaries[0]!r}, {len(units)} paragraphs and items")
        for unit in units:
            print(f"  {unit[:70]}")
        if empty_lists:
            failures.append(f"{name}: an empty list")
        if len(summaries[0]) > 35:
            failures.append(f"{name}: the summary has {len(summaries[0])} characters (35 at most)")
        wants_cjk = lang is not None
        for text in [summaries[0]] + units:
            # The English text names the tutorials' language; it may not hold Chinese.
            if has_cjk(text) != wants_cjk:
                failures.append(f"{name}: {text[:40]!r} is in the other language")
            if wants_cjk and any(has_cjk(text[i - 1]) and has_cjk(text[i + 1])
                                 for i in range(1, len(text) - 1) if text[i] == " "):
                failures.append(f"{name}: {text[:40]!r} has a space inside Chinese text")
        if len(units) < 3:
            failures.append(f"{name}: only {len(units)} paragraphs and items")
    languages = {l.text: l.get("percentage") for l in component.iter("lang")}
    if languages.get("zh_CN") != "100":
        failures.append(f"languages: zh_CN is {languages.get('zh_CN')!r} % translated, not 100")
    for failure in failures:
        print("FAIL", failure, file=sys.stderr)
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main(*sys.argv[1:3])
