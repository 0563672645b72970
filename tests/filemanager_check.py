# SPDX-License-Identifier: MIT
"""Chooses an entry of a file manager's open menu, through AT-SPI.

    filemanager_check.py APP_NAME LABEL [ABSENT_LABEL]

The menu of a file is open in APP_NAME. LABEL must be one of its items,
and ABSENT_LABEL, when given, none of them; LABEL is then chosen through
its action, as a screen reader or a click would. Exit 0 when all is right.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "lib"))
from atspitree import applications, fail, walk  # noqa: E402

kSeconds = 30


def shown_items(app_name):
    """The menu items on screen, found in the application's tree (GTK), and
    0: none of them is left unread."""
    deadline = time.time() + kSeconds
    while True:
        items = []
        for app in applications(app_name):
            for node in walk(app):
                if node.getRole() == pyatspi.ROLE_MENU_ITEM and node.getState().contains(pyatspi.STATE_SHOWING):
                    items.append(node)
        if items or time.time() > deadline:
            return items, 0
        time.sleep(0.3)


def focused_menu_items(app_name):
    """The items of the menu that takes the focus (Qt: a popup menu is no
    child of its application in the tree, a screen reader meets it when it
    takes the focus), and how many of its children could not be read (Qt
    loses those of actions an earlier menu showed). Down moves to the next
    item, which announces it; Qt sends some announcements with no object,
    so Down again until one names an item."""
    found = []
    unread = [0]

    def press_down():
        subprocess.run(["xdotool", "key", "Down"], check=False)
        return not found

    def on_focus(event):
        try:
            source = event.source
            if event.detail1 != 1 or source is None or source.getRole() != pyatspi.ROLE_MENU_ITEM:
                return
            if source.getApplication().name != app_name:
                return
            menu = source.parent
            children = [menu.getChildAtIndex(i) for i in range(menu.childCount)]
        except Exception:  # an object gone or never built: its D-Bus errors vary
            return
        found.extend(child for child in children if child is not None and child.getRole() == pyatspi.ROLE_MENU_ITEM)
        unread[0] = children.count(None)
        if found:
            pyatspi.Registry.stop()

    pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
    # The application hears of the new listener before the key comes.
    GLib.timeout_add(700, press_down)
    GLib.timeout_add(kSeconds * 1000, pyatspi.Registry.stop)
    pyatspi.Registry.start()
    return found, unread[0]


def main():
    app_name, label = sys.argv[1], sys.argv[2]
    absent = sys.argv[3] if len(sys.argv) > 3 else None
    items, unread = focused_menu_items(app_name) if app_name == "dolphin" else shown_items(app_name)
    names = [item.name for item in items]
    chosen = [item for item in items if item.name == label]
    if not chosen:
        fail(f"« {label} » absent du menu de {app_name} : {names}")
    if absent is not None and (absent in names or unread):
        fail(f"« {absent} » est offert aussi, ou {unread} entrées illisibles le cachent : {names}")
    print(f"menu de {app_name} : « {label} » choisi parmi {len(names)} entrées lues ({unread} illisibles)")
    chosen[0].queryAction().doAction(0)


main()
