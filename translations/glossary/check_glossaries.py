#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Checks the translation glossaries of this folder, one <code>.tsv a language.

Every file is UTF-8, starts with the header line `english<TAB>translation<TAB>note`, and every
line has exactly three tab-separated fields (the note may be empty, the other two may not). No
English term comes twice in a file, and the English column is the same set of terms in all the
files. Prints each problem as file:line and exits 1 if there is one.

Usage: check_glossaries.py [folder]   (the folder defaults to the one this script is in)
"""

import sys
from pathlib import Path

LANGUAGES = ["hi", "es", "pt_BR", "fr", "ta", "te", "bn", "zh_CN", "ar"]
HEADER = ["english", "translation", "note"]


def check_file(path, problems):
    """Returns the file's English terms, adding what is wrong with it to problems."""
    terms = []
    try:
        text = path.read_bytes().decode("utf-8")
    except UnicodeDecodeError as error:
        problems.append(f"{path.name}: not UTF-8 ({error})")
        return terms
    if text.startswith("\ufeff"):
        problems.append(f"{path.name}:1: starts with a byte order mark")
        text = text[1:]
    if not text.endswith("\n"):
        problems.append(f"{path.name}: the last line has no newline")
    lines = text.split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines or lines[0].split("\t") != HEADER:
        problems.append(f"{path.name}:1: the header is not english<TAB>translation<TAB>note")
    seen = {}
    for number, line in enumerate(lines[1:], start=2):
        where = f"{path.name}:{number}"
        if line.endswith("\r"):
            problems.append(f"{where}: CRLF line end")
            line = line[:-1]
        fields = line.split("\t")
        if len(fields) != 3:
            problems.append(f"{where}: {len(fields)} fields, not 3")
            continue
        english, translation, _note = fields
        if any(field != field.strip() for field in fields):
            problems.append(f"{where}: a field starts or ends with a space")
        if not english.strip():
            problems.append(f"{where}: the English column is empty")
            continue
        if not translation.strip():
            problems.append(f"{where}: no translation for '{english}'")
        if english in seen:
            problems.append(f"{where}: '{english}' again (first on line {seen[english]})")
        else:
            seen[english] = number
        terms.append(english)
    return terms


def main():
    folder = Path(sys.argv[1]) if len(sys.argv) > 1 else Path(__file__).resolve().parent
    problems = []
    term_sets = {}
    for code in LANGUAGES:
        path = folder / f"{code}.tsv"
        if not path.is_file():
            problems.append(f"{path.name}: missing")
            continue
        term_sets[code] = set(check_file(path, problems))
    for path in sorted(folder.glob("*.tsv")):
        if path.stem not in LANGUAGES:
            problems.append(f"{path.name}: not one of the glossary's languages")
    if term_sets:
        everyone = set().union(*term_sets.values())
        for code, terms in term_sets.items():
            for term in sorted(everyone - terms):
                problems.append(f"{code}.tsv: lacks '{term}'")
    for problem in problems:
        print(problem)
    if problems:
        return 1
    counts = ", ".join(f"{code} {len(terms)}" for code, terms in term_sets.items())
    print(f"glossaries agree: {counts} terms")
    return 0


if __name__ == "__main__":
    sys.exit(main())
