# SPDX-License-Identifier: MIT
"""Chooses an entry of a file manager's open menu, through AT-SPI.

    filemanager_check.py APP_NAME LABEL [ABSENT_LABEL]

The menu of a file is open in APP_NAME. LABEL must be one of its items,
and ABSENT_LABEL, when given, none of them; LABEL is then chosen through
its action, as a screen reader or a click would. Exit 0 when all is right.
"""
import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from atspitree import applications, fail, walk  # noqa: E402


def shown_items(app_name):
    for app in applications(app_name):
        for node in walk(app):
            if node.getRole() == pyatspi.ROLE_MENU_ITEM and node.getState().contains(pyatspi.STATE_SHOWING):
                yield node


def main():
    app_name, label = sys.argv[1], sys.argv[2]
    absent = sys.argv[3] if len(sys.argv) > 3 else None
    deadline = time.time() + 30
    item = None
    names = []
    while item is None and time.time() < deadline:
        names = []
        for node in shown_items(app_name):
            names.append(node.name)
            if node.name == label:
                item = node
        if item is None:
            time.sleep(0.3)
    if item is None:
        fail(f"« {label} » absent du menu de {app_name} : {names}")
    if absent is not None and absent in names:
        fail(f"« {absent} » est offert aussi : {names}")
    print(f"menu de {app_name} : « {label} » choisi parmi {len(names)} entrées")
    item.queryAction().doAction(0)


main()
