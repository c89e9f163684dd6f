# Reads a CSV file of the program as a spreadsheet would (";" between values, UTF-8)
# and prints its rows as JSON, for the tests to compare with what they wrote.
import csv
import json
import sys

with open(sys.argv[1], encoding="utf-8", newline="") as f:
    if f.read(1) == "\ufeff":
        sys.exit("byte-order mark")
    f.seek(0)
    rows = list(csv.reader(f, delimiter=";"))
json.dump(rows, sys.stdout, ensure_ascii=True)
