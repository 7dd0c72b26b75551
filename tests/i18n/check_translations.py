#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks translations/tarnek_<lang>.ts against the texts the wing marks for translation.

lupdate itself reads src/ui/ into a scratch .ts (so what counts as marked is what Qt's own
tool finds: QT_TRANSLATE_NOOP in the tables, tr() and QCoreApplication::translate in the
code); every committed .ts must parse and hold each of those (context, text) pairs, so a
text added later without running the update_translations target fails here. Texts the .ts
holds that nothing marks any longer fail too (lupdate -no-obsolete drops them).

Unfinished entries (not yet translated) are allowed while the translators work. When every
language is done, pass --finished (add it to the test in tests/CMakeLists.txt) and any
entry still type="unfinished" or obsolete fails.

    check_translations.py --lupdate LUPDATE --root TREE [--finished]
"""
import argparse
import pathlib
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

LANGUAGES = ["hi", "es", "pt_BR", "fr", "ta", "te", "bn", "zh_CN", "ar"]
# Mnemonics, register and pair names, conditions and hex numbers read the same in every
# course, so none may be marked; a table text that is one of them was marked by mistake.
# (OK, the status-bar indicators CAP, NUM and SCRL and the kit's DATA over its display
# are words and are translated.)
NEVER_MARKED = re.compile(r"^(?:[A-Z]{1,5}|[0-9A-F]+H?|0x[0-9A-Fa-f]*|[A-Z]x)$")
WORDS = {"OK", "CAP", "NUM", "SCRL", "DATA"}


def messages(ts_path):
    """(context, source) -> the <translation> element, for every message of a .ts file."""
    found = {}
    for context in ET.parse(ts_path).getroot().iter("context"):
        name = context.findtext("name", "")
        for message in context.iter("message"):
            found[(name, message.findtext("source", ""))] = message.find("translation")
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--lupdate", required=True)
    parser.add_argument("--root", required=True, type=pathlib.Path)
    parser.add_argument("--finished", action="store_true")
    args = parser.parse_args()
    sources = sorted(str(p) for p in (args.root / "src" / "ui").rglob("*") if p.suffix in (".cpp", ".h"))
    with tempfile.TemporaryDirectory() as scratch:
        fresh = pathlib.Path(scratch) / "marked.ts"
        list_file = pathlib.Path(scratch) / "sources.txt"
        list_file.write_text("\n".join(sources) + "\n")
        subprocess.run([args.lupdate, "-silent", "-locations", "none", "@" + str(list_file), "-ts", str(fresh)],
                       check=True)
        marked = set(messages(fresh))
    if not marked:
        print("lupdate found no marked texts in src/ui/")
        return 1
    problems = [f"[{context}] {source!r}: a mnemonic, register or number is marked for translation"
                for context, source in sorted(marked)
                if NEVER_MARKED.match(source) and source not in WORDS]
    for lang in LANGUAGES:
        path = args.root / "translations" / f"tarnek_{lang}.ts"
        if not path.exists():
            problems.append(f"{path}: missing")
            continue
        try:
            held = messages(path)
        except ET.ParseError as error:
            problems.append(f"{path}: does not parse: {error}")
            continue
        for context, source in sorted(marked - set(held)):
            problems.append(f"{path.name}: [{context}] {source!r} is marked but not in the file (run lupdate)")
        for context, source in sorted(set(held) - marked):
            problems.append(f"{path.name}: [{context}] {source!r} is no longer marked (run lupdate)")
        if args.finished:
            for key, translation in sorted(held.items()):
                kind = translation.get("type") if translation is not None else "unfinished"
                if kind in ("unfinished", "obsolete", "vanished"):
                    problems.append(f"{path.name}: [{key[0]}] {key[1]!r} is {kind}")
    for problem in problems:
        print(problem)
    print(f"{len(marked)} marked texts, {len(LANGUAGES)} languages, {len(problems)} problems")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
