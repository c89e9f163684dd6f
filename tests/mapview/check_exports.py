# Reads the map view's export files with the readers of other programs and compares what
# they give back with what went in.
#   check_exports.py csv-rows FILE              prints the rows of a CSV file as JSON
#   check_exports.py csv|kml|gtm SAMPLER SCHEMAS  writes samples into a temporary folder
#                                               and reads them back
import csv
import io
import json
import os
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

KML = "{http://www.opengis.net/kml/2.2}"


def csv_rows(path):
    with open(path, encoding="utf-8", newline="") as f:
        if f.read(1) == "\ufeff":
            sys.exit("byte-order mark")
        f.seek(0)
        return list(csv.reader(f, delimiter=";"))


def xml_text(text):
    # What an XML reader gives back: characters XML cannot hold are gone, line ends are LF.
    kept = "".join(c for c in text if c in "\t\n\r" or ord(c) >= 0x20 and c not in "\ufffe\uffff")
    return kept.replace("\r\n", "\n").replace("\r", "\n")


def fail(message):
    print(message, file=sys.stderr)
    sys.exit(1)


def check_csv(folder, expected):
    rows = csv_rows(os.path.join(folder, "points.csv"))
    if rows != expected["csv"]:
        fail("csv rows differ:\n%r\n%r" % (rows, expected["csv"]))


def check_kml(folder, expected, schemas):
    path = os.path.join(folder, "points.kml")
    env = dict(os.environ, XML_CATALOG_FILES=os.path.join(schemas, "catalog.xml"))
    subprocess.run(["xmllint", "--noout", "--nonet", "--schema", os.path.join(schemas, "ogckml22.xsd"), path],
                   env=env, check=True)
    root = ET.parse(path).getroot()
    marks = root.findall(f"{KML}Document/{KML}Folder/{KML}Placemark")
    points = expected["points"]
    if len(marks) != len(points):
        fail("%d placemarks for %d points" % (len(marks), len(points)))
    for mark, point in zip(marks, points):
        name = mark.find(f"{KML}name").text or ""
        if name != xml_text(point["name"]):
            fail("placemark name %r for %r" % (name, point["name"]))
        lon, lat, alt = (float(v) for v in mark.find(f"{KML}Point/{KML}coordinates").text.split(","))
        # Up to 15 significant digits are written.
        if (lon, lat, alt) != tuple(float("%.15g" % point[k]) for k in ("longitude", "latitude", "altitude")):
            fail("coordinates %r for %r" % ((lon, lat, alt), point))


def check_gtm(folder, expected):
    path = os.path.join(folder, "points.gtm")
    out = subprocess.run(["gpsbabel", "-i", "gtm", "-f", path, "-o", "unicsv,utc=0", "-F", "-"],
                         check=True, capture_output=True)
    # GPSBabel reads the names as UTF-8; the Windows-1252 bytes of accents are checked on the
    # file's bytes by the unit tests, so only the ASCII part is compared here.
    rows = list(csv.DictReader(io.StringIO(out.stdout.decode("utf-8", "replace"), newline="")))
    points = expected["points"]
    if len(rows) != len(points):
        fail("%d waypoints read for %d points:\n%s" % (len(rows), len(points), out.stdout.decode("utf-8", "replace")))
    for row, point in zip(rows, points):
        for key, value in (("Latitude", point["latitude"]), ("Longitude", point["longitude"])):
            if abs(float(row[key]) - value) > 1e-6:
                fail("%s %s for %r" % (key, row[key], point))
        # GPSBabel prints one decimal.
        if abs(float(row["Altitude"]) - point["altitude"]) > 0.051:
            fail("altitude %s for %r" % (row["Altitude"], point))
        ref = point["ref"].strip()
        short = (ref or point["name"]).encode("cp1252", "replace")[:10]
        if short.isascii() and short.decode("ascii").isprintable() and row["Name"] != short.decode("ascii").ljust(10):
            fail("short name %r for %r" % (row["Name"], point))
        name = point["name"]
        # Its unicsv output turns line breaks into other marks: printable names only.
        if name.isascii() and name.isprintable() and row["Description"] != name:
            fail("name %r for %r" % (row["Description"], point))
        if point["seconds"]:
            stamp = point["date"].replace("/", "-")
            if "%s %s" % (row["Date"].replace("/", "-"), row["Time"]) != stamp:
                fail("date %s %s for %r" % (row["Date"], row["Time"], point))


def main():
    if sys.argv[1] == "csv-rows":
        json.dump(csv_rows(sys.argv[2]), sys.stdout, ensure_ascii=True)
        return
    kind, sampler, schemas = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run([sampler, folder], check=True)
        with open(os.path.join(folder, "expected.json"), encoding="utf-8") as f:
            expected = json.load(f)
        if kind == "csv":
            check_csv(folder, expected)
        elif kind == "kml":
            check_kml(folder, expected, schemas)
        else:
            check_gtm(folder, expected)


main()
