#!/usr/bin/env python3
"""Writes JSONTestSuiteExpected.txt: for every y_ file of the parsing suite, the value the kit's JSON
reader must give, worked out by Python's own json module with this reader's rules laid over it:

  - a number with no '.' is a signed 64-bit integer, or 0 when it is out of range or has an exponent
    ("1E22" is the integer 0); a number with '.' is a double, or 0.0 when it is out of range;
  - a repeated name keeps its first position and takes the last value;
  - an escaped surrogate that is not half of a pair becomes U+FFFD.

One line per file: the file name, a tab, the value in this notation:
  N none, T / F booleans, I<decimal> integer, D<16 hex digits> the bits of a double,
  S<hex of the UTF-8 bytes>; text, L<count>[...] list, M<count>{<text><value>...} map.

Run: python3 tests/kit/JSONTestSuiteExpected.py tests/data/JSONTestSuite/test_parsing
"""

import json
import math
import os
import re
import struct
import sys

INT64_MIN, INT64_MAX = -(2**63), 2**63 - 1


class Double:
    def __init__(self, value):
        self.value = value


def parse_int(text):
    value = int(text)
    return value if INT64_MIN <= value <= INT64_MAX else 0


def parse_float(text):
    if "." not in text:
        return 0  # An exponent without a point: no integer, so the integer 0.
    value = float(text)
    if math.isinf(value):
        return Double(0.0)
    if value == 0.0 and re.search(r"[1-9]", text.split("e")[0].split("E")[0]):
        return Double(0.0)  # Below the smallest double: out of range, so 0.0 (not -0.0).
    return Double(value)


def pairs(entries):
    return ("map", entries)


def text_form(text):
    fixed = "".join("\ufffd" if 0xD800 <= ord(c) <= 0xDFFF else c for c in text)
    return "S" + fixed.encode("utf-8").hex() + ";"


def form(value):
    if value is None:
        return "N"
    if value is True:
        return "T"
    if value is False:
        return "F"
    if isinstance(value, Double):
        return "D" + struct.pack(">d", value.value).hex()
    if isinstance(value, int):
        return "I" + str(value)
    if isinstance(value, float):
        raise ValueError("a float outside the number hooks")
    if isinstance(value, str):
        return text_form(value)
    if isinstance(value, list):
        return "L%d[%s]" % (len(value), "".join(form(v) for v in value))
    if isinstance(value, tuple) and value[0] == "map":
        names, values = [], {}
        for name, item in value[1]:
            if name not in values:
                names.append(name)
            values[name] = item
        return "M%d{%s}" % (len(names), "".join(text_form(n) + form(values[n]) for n in names))
    raise ValueError(repr(value))


def main():
    folder = sys.argv[1]
    out_path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "JSONTestSuiteExpected.txt")
    lines = []
    for name in sorted(os.listdir(folder)):
        if not name.startswith("y_"):
            continue
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read().decode("utf-8")
        value = json.loads(data, parse_int=parse_int, parse_float=parse_float, object_pairs_hook=pairs)
        lines.append(name + "\t" + form(value))
    with open(out_path, "w", newline="\n") as out:
        out.write("\n".join(lines) + "\n")
    print("%d files -> %s" % (len(lines), out_path))


if __name__ == "__main__":
    main()
