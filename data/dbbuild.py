#!/usr/bin/env python3
"""Compile a shipped database from its text sources (format: docs/data.md).

    dbbuild.py --source DIR --output FILE [--templates DIR]

DIR holds *.sql files (the schema, run in name order) and one <table>.csv per table. The optional
template folder holds one *.txt file per step family, loaded into the table 计算模板. Any fault in a
source is reported as "file:line: message" and fails the build; the output is written to a
temporary file and renamed only when the whole database was built.
"""

import argparse
import csv
import hashlib
import io
import os
import re
import sqlite3
import sys


class SourceError(Exception):
    def __init__(self, path, line, message):
        super().__init__(f"{path}:{line}: {message}")


NUMBER = re.compile(r"^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$")
INTEGER = re.compile(r"^[+-]?\d+$")


def affinity(declared):
    """What a cell of a column must look like, from the column's declared type."""
    t = (declared or "").upper()
    if "INT" in t:
        return "integer"
    if "BLOB" in t:
        return "blob"
    if any(k in t for k in ("REAL", "FLOA", "DOUB", "NUMERIC", "DECIMAL")):
        return "real"
    return "text"


def read_lines(path):
    with open(path, "rb") as f:
        raw = f.read()
    try:
        text = raw.decode("utf-8")
    except UnicodeDecodeError as e:
        line = raw[: e.start].count(b"\n") + 1
        raise SourceError(path, line, "not UTF-8") from None
    if text.startswith("\ufeff"):
        text = text[1:]
    return text.split("\n")


def parse_directive(path, lineno, body, directives):
    name, _, value = body.partition(":")
    name = name.strip()
    cols = [c.strip() for c in value.split(",") if c.strip()]
    if name not in ("key", "range") or not cols:
        raise SourceError(path, lineno, f"unknown directive '#! {body.strip()}'")
    if name == "range" and len(cols) != 2:
        raise SourceError(path, lineno, "'#! range:' names the lower and the upper bound column")
    if name in directives:
        raise SourceError(path, lineno, f"'#! {name}:' given twice")
    directives[name] = (cols, lineno)


def convert(path, lineno, column, kind, cell, folder):
    if cell == "":
        return None
    if kind == "integer":
        if not INTEGER.match(cell):
            raise SourceError(path, lineno, f"column {column}: '{cell}' is not an integer")
        return int(cell)
    if kind == "real":
        if not NUMBER.match(cell):
            raise SourceError(path, lineno, f"column {column}: '{cell}' is not a number")
        return float(cell)
    if kind == "blob":
        target = os.path.normpath(os.path.join(folder, cell))
        if not os.path.isfile(target):
            raise SourceError(path, lineno, f"column {column}: no file '{cell}'")
        with open(target, "rb") as f:
            return f.read()
    return cell


def load_csv(db, path, table):
    columns = {r[1]: affinity(r[2]) for r in db.execute(f'PRAGMA table_info("{table}")')}
    if not columns:
        raise SourceError(path, 1, f"no table {table} in the schema")
    folder = os.path.dirname(path)
    directives = {}
    header = None
    seen_keys = {}
    last_range = {}
    rows = []
    lines = read_lines(path)
    for lineno, line in enumerate(lines, start=1):
        if line.endswith("\r"):
            line = line[:-1]
        if line.startswith("#!"):
            if header is not None:
                raise SourceError(path, lineno, "directives come before the header line")
            parse_directive(path, lineno, line[2:], directives)
            continue
        if line.startswith("#") or line.strip() == "":
            continue
        try:
            cells = next(csv.reader(io.StringIO(line), strict=True))
        except csv.Error as e:
            raise SourceError(path, lineno, f"bad CSV: {e}") from None
        cells = [c.strip() for c in cells]
        if header is None:
            header = cells
            for c in header:
                if c not in columns:
                    raise SourceError(path, lineno, f"table {table} has no column {c}")
            if len(set(header)) != len(header):
                raise SourceError(path, lineno, "a column is named twice")
            for name, (cols, dline) in directives.items():
                for c in cols:
                    if c not in header:
                        raise SourceError(path, dline, f"'#! {name}:' names {c}, which is not in the header")
            continue
        if len(cells) != len(header):
            raise SourceError(path, lineno, f"{len(cells)} cells, the header has {len(header)}")
        values = [convert(path, lineno, c, columns[c], cell, folder) for c, cell in zip(header, cells)]
        row = dict(zip(header, values))
        if "key" in directives:
            key = tuple(row[c] for c in directives["key"][0])
            if key in seen_keys:
                raise SourceError(path, lineno,
                                  f"duplicate key {key_text(directives['key'][0], key)}, first at line {seen_keys[key]}")
            seen_keys[key] = lineno
        if "range" in directives:
            check_range(path, lineno, row, directives, last_range)
        rows.append((lineno, values))
    if header is None:
        raise SourceError(path, len(lines), "no header line")
    names = ",".join(f'"{c}"' for c in header)
    marks = ",".join("?" for _ in header)
    for lineno, values in rows:
        try:
            db.execute(f'INSERT INTO "{table}" ({names}) VALUES ({marks})', values)
        except sqlite3.Error as e:
            raise SourceError(path, lineno, str(e)) from None


def key_text(cols, key):
    shown = (f"{v:g}" if isinstance(v, float) else str(v) for v in key)
    return "(" + ", ".join(f"{c}={v}" for c, v in zip(cols, shown)) + ")"


def check_range(path, lineno, row, directives, last_range):
    """Within one group (the key columns other than the bounds) the ranges rise without overlap."""
    low, high = directives["range"][0]
    lo, hi = row[low], row[high]
    if lo is None or hi is None:
        raise SourceError(path, lineno, f"{low} and {high} are both needed")
    if not lo < hi:
        raise SourceError(path, lineno, f"{low} {lo:g} is not below {high} {hi:g}")
    key_cols = directives.get("key", ([], 0))[0]
    group = tuple(row[c] for c in key_cols if c not in (low, high))
    if group in last_range:
        prev_hi, prev_line = last_range[group]
        if lo < prev_hi:
            raise SourceError(path, lineno,
                              f"range {lo:g}-{hi:g} out of order: line {prev_line} already reaches {prev_hi:g}")
    last_range[group] = (hi, lineno)


HEADER = re.compile(r"^==\s*([^|]+?)\s*\|\s*(.*?)\s*$")


def load_templates(db, folder, table="计算模板"):
    first_seen = {}
    for name in sorted(os.listdir(folder)):
        if not name.endswith(".txt"):
            continue
        path = os.path.join(folder, name)
        current = None
        rows = []
        for lineno, line in enumerate(read_lines(path), start=1):
            if line.endswith("\r"):
                line = line[:-1]
            if line.startswith("#"):
                continue
            m = HEADER.match(line)
            if m:
                # Several symbols (the book and drawing variants) may share one text.
                symbols, title = [x.strip() for x in m.group(1).split(",")], m.group(2)
                text = []
                for symbol in symbols:
                    if not symbol:
                        raise SourceError(path, lineno, "empty symbol")
                    if symbol in first_seen:
                        raise SourceError(path, lineno, f"symbol {symbol} already defined at {first_seen[symbol]}")
                    first_seen[symbol] = f"{name}:{lineno}"
                    current = [symbol, title, text, lineno]
                    rows.append(current)
                continue
            if line.startswith("\\#") or line.startswith("\\=="):
                line = line[1:]
            if current is None:
                if line.strip():
                    raise SourceError(path, lineno, "text before the first '== SYMBOL | TITLE' line")
                continue
            current[2].append(line)
        for symbol, title, text, lineno in rows:
            while text and text[-1].strip() == "":
                text.pop()
            if not text:
                raise SourceError(path, lineno, f"symbol {symbol} has no text")
            # A row is stored without its last line end, so a joining `$` closing the last line
            # would join nothing and be printed; `$$` is a printed dollar and stays.
            tail = len(text[-1]) - len(text[-1].rstrip("$"))
            if tail % 2 == 1:
                text[-1] = text[-1][:-1]
            db.execute(f'INSERT INTO "{table}" (SYMBOL, TITLE, CONTEXT) VALUES (?, ?, ?)',
                       (symbol, title, "\n".join(text)))


def content_id(db):
    """A digest of the schema and of every row of every table, as a nonzero 32-bit signed integer.

    Stored as the file's application id, so that the program tells at once whether a user's copy
    made from an earlier build holds the same tables, columns, indexes and rows, without reading
    them: a copy brought to this content once is not compared again.
    """
    h = hashlib.sha256()
    for row in db.execute("SELECT type, name, sql FROM sqlite_master WHERE name NOT LIKE 'sqlite%' ORDER BY name"):
        h.update(repr(row).encode())
    tables = [r[0] for r in db.execute(
        "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite%' ORDER BY name")]
    for t in tables:
        h.update(repr(t).encode())
        for row in db.execute(f'SELECT * FROM "{t}" ORDER BY rowid'):
            h.update(repr(row).encode())
    n = int.from_bytes(h.digest()[:4], "big", signed=True)
    return n or 1


def build(source, output, templates):
    tmp = output + ".tmp"
    if os.path.exists(tmp):
        os.remove(tmp)
    db = sqlite3.connect(tmp)
    try:
        names = sorted(os.listdir(source))
        for name in names:
            if name.endswith(".sql"):
                path = os.path.join(source, name)
                try:
                    db.executescript("\n".join(read_lines(path)))
                except sqlite3.Error as e:
                    raise SourceError(path, 1, str(e)) from None
        for name in names:
            if name.endswith(".csv"):
                load_csv(db, os.path.join(source, name), name[:-4])
        if templates:
            load_templates(db, templates)
        db.commit()
        db.execute(f"PRAGMA application_id = {content_id(db)}")
        db.execute("VACUUM")
    except BaseException:
        db.close()
        os.remove(tmp)
        raise
    db.close()
    os.replace(tmp, output)


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--source", required=True)
    p.add_argument("--output", required=True)
    p.add_argument("--templates")
    a = p.parse_args()
    os.makedirs(os.path.dirname(os.path.abspath(a.output)), exist_ok=True)
    try:
        build(a.source, a.output, a.templates)
    except SourceError as e:
        print(f"error: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
