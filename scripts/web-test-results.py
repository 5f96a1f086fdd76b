"""Joins the JUnit files of one engine's test files (scripts/web-test) into one results file.

usage: web-test-results.py DIR OUT
DIR holds NAME.xml for each test file, as node's junit reporter wrote it, and NAME.timeout for
a file that was stopped at the time limit (it holds the limit in seconds): such a file counts as
one failed test case beside whatever it reported before it was stopped.
"""
import os
import sys
import xml.etree.ElementTree as ET

folder, out = sys.argv[1:]
joined = ET.Element("testsuites")
names = sorted({os.path.splitext(n)[0] for n in os.listdir(folder)})
for name in names:
    xml = os.path.join(folder, name + ".xml")
    try:
        for child in ET.parse(xml).getroot():
            joined.append(child)
    except (OSError, ET.ParseError):
        # A runner stopped in the middle leaves no file, or half of one.
        pass
    stopped = os.path.join(folder, name + ".timeout")
    if os.path.exists(stopped):
        limit = open(stopped).read().strip()
        suite = ET.SubElement(joined, "testsuite", name=name + ".js", tests="1", failures="1")
        case = ET.SubElement(suite, "testcase", name=f"{name}.js within {limit} s",
                             classname=name)
        ET.SubElement(case, "failure", message=f"the test file ran longer than {limit} s and "
                      "was stopped").text = "stopped by scripts/web-test"
ET.ElementTree(joined).write(out, encoding="utf-8", xml_declaration=True)
