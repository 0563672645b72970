# SPDX-License-Identifier: MIT
"""What the AT-SPI checks share: reaching an application's accessible tree
as an assistive technology does, and failing in words."""
import sys
import time

import pyatspi


def fail(message):
    print("ÉCHEC : " + message, file=sys.stderr)
    sys.exit(1)


def applications(name):
    """The running applications called name, as the registry lists them."""
    return [app for app in pyatspi.Registry.getDesktop(0) if app is not None and app.name == name]


def find_application(name, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        found = applications(name)
        if found:
            return found[0]
        time.sleep(0.2)
    return None


def walk(node, most_depth=60, depth=0):
    """Every node below node, node first; deeper than most_depth is left out."""
    if node is None or depth > most_depth:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), most_depth, depth + 1)
