#!/usr/bin/env python3
"""Checks that the licence stays stated: LICENSE holds the GPL version 3, the
README says GPL-3.0-or-later, and the third-party notice names gSOAP, OpenSSL
and GoogleTest with their licences. Usage: check_licence.py <source folder>"""
import os
import sys


def read(root, name):
    try:
        with open(os.path.join(root, name), encoding="utf-8") as f:
            return f.read()
    except OSError as error:
        return "<%s>" % error


def main():
    root = sys.argv[1]
    problems = []
    licence = read(root, "LICENSE")
    if "GNU GENERAL PUBLIC LICENSE" not in licence[:200] or "Version 3, 29 June 2007" not in licence[:200]:
        problems.append("LICENSE is not the GNU GPL version 3")
    if "GPL-3.0-or-later" not in read(root, "README.md"):
        problems.append("README.md does not name GPL-3.0-or-later")
    notice = read(root, "THIRD-PARTY-NOTICES.md")
    for name, licence_name in (("gSOAP", "OpenSSL"), ("OpenSSL", "Apache License, Version 2.0"),
                               ("GoogleTest", "BSD 3-Clause")):
        if name not in notice or licence_name not in notice:
            problems.append("THIRD-PARTY-NOTICES.md lacks %s (%s)" % (name, licence_name))
    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
