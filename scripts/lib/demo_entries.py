#!/usr/bin/env python3
"""Writes the demo programs' uninstall entries as a registry file, and empty
stand-ins for their uninstallers below the prefix's drive_c (except for the
entries marked "orphan", which the cleaner is meant to find).

Usage: demo_entries.py PROGRAMS_JSON OUT_REG DRIVE_C WINDOWS_USER
"""

import json
import os
import sys

UNINSTALL = "Microsoft\\Windows\\CurrentVersion\\Uninstall"
HIVES = {
    # The 32-bit view is where a 32-bit installer writes on 64-bit Windows.
    "32": ("HKEY_LOCAL_MACHINE\\SOFTWARE\\Wow6432Node\\" + UNINSTALL, "C:\\Program Files (x86)"),
    "64": ("HKEY_LOCAL_MACHINE\\SOFTWARE\\" + UNINSTALL, "C:\\Program Files"),
    "user": ("HKEY_CURRENT_USER\\Software\\" + UNINSTALL, None),
}


def reg_text(value):
    return '"%s"' % value.replace("\\", "\\\\").replace('"', '\\"')


def unix_path(drive_c, windows_path):
    return os.path.join(drive_c, *windows_path[3:].split("\\"))


def main(programs_json, out_reg, drive_c, user):
    with open(programs_json, encoding="utf-8") as f:
        programs = json.load(f)["programs"]
    lines = ["Windows Registry Editor Version 5.00", ""]
    for program in programs:
        key_root, folder_root = HIVES[program["view"]]
        if folder_root is None:
            folder_root = "C:\\users\\%s\\AppData\\Local\\Programs" % user
        location = folder_root + "\\" + program["folder"]
        values = [(name, program[name]) for name in
                  ("DisplayName", "DisplayVersion", "Publisher", "InstallDate", "URLInfoAbout") if name in program]
        values.append(("InstallLocation", location))
        if program.get("msi"):
            values.append(("UninstallString", "MsiExec.exe /I%s" % program["key"]))
            values.append(("InstallSource", "C:\\ProgramData\\Package Cache\\%s\\" % program["key"]))
            values.append(("WindowsInstaller", 1))
        else:
            uninstaller = location + "\\" + program["uninstaller"]
            command = '"%s"' % uninstaller
            if program.get("uninstallArgs"):
                command += " " + program["uninstallArgs"]
            values.append(("UninstallString", command))
            values.append(("DisplayIcon", uninstaller))
            if not program.get("orphan"):
                path = unix_path(drive_c, uninstaller)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                open(path, "ab").close()
        if "EstimatedSize" in program:
            values.append(("EstimatedSize", program["EstimatedSize"]))
        lines.append("[%s\\%s]" % (key_root, program["key"]))
        for name, value in values:
            if isinstance(value, int):
                lines.append('"%s"=dword:%08x' % (name, value))
            else:
                lines.append('"%s"=%s' % (name, reg_text(value)))
        lines.append("")
    with open(out_reg, "w", encoding="utf-16", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
