# SPDX-License-Identifier: MIT
"""What a screen reader finds and hears in the running window, through AT-SPI.

    screen_reader_check.py APP_NAME WINDOW_ID

The window was opened on film.avi, in a folder that also holds notes.txt.
Finds the application, its push buttons "Découper" and "Joindre" (Découper
enabled, Joindre not), the lists "Dossiers" and "Fichiers", the drive box
labelled "Lecteurs" with its drive as its value, the size box labelled
"Taille des partitions", the link "Qorvan Corporation" (a key stop with an
action), and nothing unnamed or decorative beside them. Then, keys sent by
xdotool to WINDOW_ID, follows the events a screen reader speaks from: the
framed entry of each list as the focus comes in and as the arrows move it,
the selection made by Space, the focus that stays where it is on F5, and
entries that are no longer focused once their list has lost the focus.
Last, presses "Découper" through its action. Exit 0 when all is right; the
caller checks what the press did.
"""
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib


def fail(message):
    print("ÉCHEC : " + message, file=sys.stderr)
    sys.exit(1)


def find_application(name, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.2)
    return None


def walk(node, depth=0):
    if node is None or depth > 40:
        return
    yield node
    for i in range(node.childCount):
        yield from walk(node.getChildAtIndex(i), depth + 1)


class Heard:
    """The events a screen reader speaks from, as they come."""

    def __init__(self):
        self.events = []
        pyatspi.Registry.registerEventListener(
            self.on_event, "object:state-changed:focused", "object:state-changed:selected")

    def on_event(self, event):
        try:
            source = event.source
            parent = source.parent.name if source.parent is not None else ""
            self.events.append((event.type, event.detail1, source.name, source.getRole(), parent))
        except Exception:  # an object gone meanwhile says nothing
            pass

    def pump(self, seconds):
        context = GLib.MainContext.default()
        deadline = time.time() + seconds
        while time.time() < deadline:
            while context.pending():
                context.iteration(False)
            time.sleep(0.02)

    def after(self, window, *keys):
        """Sends keys, returns what was heard meanwhile."""
        self.pump(0.2)
        self.events.clear()
        for key in keys:
            subprocess.run(["xdotool", "key", "--window", window, key], check=True)
            self.pump(0.3)
        self.pump(1.0)
        return list(self.events)


def focused(events):
    """(name, parent) of each object that took the focus."""
    return [(e[2], e[4]) for e in events if e[0] == "object:state-changed:focused" and e[1] == 1]


def last_focused(events):
    """Where the focus ended: what a screen reader speaks last."""
    taken = focused(events)
    return taken[-1] if taken else None


def children_named(lists, name):
    node = lists[name]
    return {node.getChildAtIndex(i).name: node.getChildAtIndex(i) for i in range(node.childCount)}


def check_tree(nodes):
    buttons = {n.name: n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON}
    for name in ("Découper", "Joindre"):
        if name not in buttons:
            fail("pas de bouton « %s » (boutons : %s)" % (name, sorted(buttons)))
    sensitive = {name: buttons[name].getState().contains(pyatspi.STATE_SENSITIVE) for name in buttons}
    if not sensitive["Découper"] or sensitive["Joindre"]:
        fail("états inattendus : %s" % sensitive)
    lists = {n.name: n for n in nodes if n.name in ("Dossiers", "Fichiers")}
    if len(lists) != 2:
        fail("listes trouvées : %s" % sorted(lists))
    # Qt names a combo box by its value; the label relation says what it is.
    labelled = {}
    for n in nodes:
        if n.getRole() != pyatspi.ROLE_COMBO_BOX:
            continue
        for relation in n.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                for i in range(relation.getNTargets()):
                    labelled[relation.getTarget(i).name] = n
    for label in ("Lecteurs", "Taille des partitions :"):
        if label not in labelled:
            fail("pas de liste déroulante étiquetée « %s » (étiquettes : %s)" % (label, sorted(labelled)))
    drive = labelled["Lecteurs"].name
    if not drive or drive == "Lecteurs":
        fail("la liste des lecteurs ne dit pas son lecteur : « %s »" % drive)
    links = [n for n in nodes if n.getRole() == pyatspi.ROLE_LINK and n.name == "Qorvan Corporation"]
    if not links:
        fail("pas de lien « Qorvan Corporation »")
    link = links[0]
    if not link.getState().contains(pyatspi.STATE_FOCUSABLE):
        fail("le lien « Qorvan Corporation » n'est pas un arrêt du clavier")
    action = link.queryAction()
    if not [i for i in range(action.nActions) if action.getName(i).lower() in ("press", "click", "jump")]:
        fail("le lien « Qorvan Corporation » n'a pas d'action")
    # Beside the controls, nothing unnamed and no picture.
    surface = lists["Dossiers"].parent
    unnamed = [surface.getChildAtIndex(i).getRoleName() for i in range(surface.childCount)
               if not surface.getChildAtIndex(i).name]
    if unnamed:
        fail("objets sans nom à côté des contrôles : %s" % unnamed)
    images = [n.name for n in nodes if n.getRole() == pyatspi.ROLE_IMAGE]
    if images:
        fail("images exposées : %s" % images)
    return buttons, lists, drive


def check_lists(heard, window, lists, drive):
    # The window starts with the focus on Dossiers: its open folder is heard.
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    heard.pump(1.0)
    start = last_focused(heard.events)
    if not start or start[1] != "Dossiers":
        fail("l'entrée de Dossiers n'est pas annoncée au départ : %s" % heard.events)
    # The entry, not only the list, is what is heard last.
    events = heard.after(window, "Tab")
    if last_focused(events) != ("film.avi", "Fichiers"):
        fail("Tab vers Fichiers n'annonce pas film.avi en dernier : %s" % events)
    stale = [name for name, child in children_named(lists, "Dossiers").items()
             if child.getState().contains(pyatspi.STATE_FOCUSED)]
    if stale:
        fail("des entrées de Dossiers restent « focused » : %s" % stale)
    events = heard.after(window, "Down")
    if last_focused(events) != ("notes.txt", "Fichiers"):
        fail("la flèche n'annonce pas notes.txt : %s" % events)
    files = children_named(lists, "Fichiers")
    if files["notes.txt"].getState().contains(pyatspi.STATE_SELECTED) or \
            not files["film.avi"].getState().contains(pyatspi.STATE_SELECTED):
        fail("la flèche a déplacé la sélection")
    events = heard.after(window, "space")
    if not [e for e in events if e[0] == "object:state-changed:selected" and e[1] == 1 and e[2] == "notes.txt"]:
        fail("Espace : la sélection de notes.txt n'est pas annoncée : %s" % events)
    events = heard.after(window, "Tab")
    if not last_focused(events) or last_focused(events)[0] != drive:
        fail("Tab vers les lecteurs n'annonce pas « %s » : %s" % (drive, events))
    events = heard.after(window, "shift+Tab", "shift+Tab")
    if not last_focused(events) or last_focused(events)[1] != "Dossiers":
        fail("le retour dans Dossiers n'est pas annoncé : %s" % events)
    # F5 reloads Fichiers; the focus stays in Dossiers and is heard there only.
    events = heard.after(window, "F5")
    wrong = [f for f in focused(events) if "Fichiers" in f]
    if wrong:
        fail("F5 annonce Fichiers alors que le focus reste dans Dossiers : %s" % events)
    stale = [name for name, child in children_named(lists, "Fichiers").items()
             if child.getState().contains(pyatspi.STATE_FOCUSED)]
    if stale:
        fail("des entrées de Fichiers restent « focused » : %s" % stale)
    # Back to film.avi, selected again for the split.
    events = heard.after(window, "Tab", "Up", "space")
    reselected = [e for e in events if e[0] == "object:state-changed:selected" and e[1] == 1 and e[2] == "film.avi"]
    if last_focused(events) != ("film.avi", "Fichiers") or not reselected:
        fail("film.avi n'est pas sélectionné de nouveau : %s" % events)


def main():
    app = find_application(sys.argv[1], 30)
    if app is None:
        fail("application « %s » absente du bus d'accessibilité" % sys.argv[1])
    heard = Heard()
    buttons, lists, drive = check_tree(list(walk(app)))
    check_lists(heard, sys.argv[2], lists, drive)
    action = buttons["Découper"].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    press = [i for i, n in enumerate(names) if n.lower() in ("press", "click")]
    if not press:
        fail("« Découper » n'offre pas d'action d'appui (actions : %s)" % names)
    if not action.doAction(press[0]):
        fail("l'appui sur « Découper » est refusé")
    print("contrôles trouvés et nommés, listes suivies au clavier, « Découper » appuyé")


main()
