#!/usr/bin/env python3
"""Fails when a source file includes against the layering of the program.

Every include of the program's own code is written relative to app/, so its
first folder (and, inside the inventory, its second) names the layer it comes
from. A layer may include only itself and what its arrows allow, never upward.
Usage: check_includes.py <source root>
"""
import os
import re
import sys

# What each layer may include (besides itself); the rule is transitive and
# written out in full so that a reader sees each layer's whole reach.
ALLOWED = {
    "res": set(),
    "foundation": {"res"},
    "service": {"foundation", "res"},
    "inventory/model": {"service", "foundation", "res"},
    "inventory/store": {"inventory/model", "service", "foundation", "res"},
    "inventory/scan": {"inventory/model", "service", "foundation", "res"},
    "inventory/connection": {"inventory/store", "inventory/scan", "inventory/model", "service", "foundation", "res"},
    "inventory/jobs": {"inventory/connection", "inventory/store", "inventory/scan", "inventory/model",
                       "service", "foundation", "res"},
    "inventory/selfupdate": {"inventory/connection", "inventory/store", "inventory/scan", "inventory/model",
                             "service", "foundation", "res"},
    "kit": {"foundation", "res"},
}
INVENTORY = {k for k in ALLOWED if k.startswith("inventory/")}
ALLOWED["views"] = {"kit"} | INVENTORY | ALLOWED["kit"] | {"service"}
ALLOWED["shell"] = {"views"} | ALLOWED["views"]
ALLOWED["main"] = {"shell"} | ALLOWED["shell"]
# Code beside the program may use the foundation, the same way the program does.
ALLOWED["QlbRO64"] = {"kit", "foundation", "res"}
ALLOWED["QlbBrowserCPL"] = {"kit", "foundation", "res"}

# Generated and third-party headers, found on their own include paths.
BARE_ALLOWED = {"soapH.h", "soapStub.h", "stdsoap2.h"}

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def layer_of(path):
    """The layer of an app-relative path, or None when it names no layer."""
    parts = path.split("/")
    if parts[0] == "inventory" and len(parts) > 2:
        return "inventory/" + parts[1]
    if parts[0] in ALLOWED and len(parts) > 1:
        return parts[0]
    return None


def main():
    root = sys.argv[1]
    faults = []
    for top in ["app", "QlbRO64", "QlbBrowserCPL"]:
        for folder, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not name.endswith((".h", ".cpp", ".c")):
                    continue
                path = os.path.join(folder, name)
                rel = os.path.relpath(path, os.path.join(root, "app") if top == "app" else root)
                if "tests" in rel.split("/"):
                    continue  # tests may reach any layer they test
                own = layer_of(rel) if top == "app" else top
                if own is None:
                    continue
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for target in INCLUDE.findall(text):
                    shown = "app/" + rel if top == "app" else os.path.join(top, rel)
                    other = layer_of(target)
                    if other is None:
                        if top == "app" and "/" not in target and target not in BARE_ALLOWED:
                            faults.append(f'{shown}: "{target}" does not name its folder')
                        continue
                    if other != own and other not in ALLOWED[own]:
                        faults.append(f'{shown}: "{target}" ({other}) is not allowed in {own}')
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s) against the layering")
        return 1
    print("includes follow the layering")
    return 0


if __name__ == "__main__":
    sys.exit(main())
