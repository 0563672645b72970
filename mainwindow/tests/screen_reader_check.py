# SPDX-License-Identifier: MIT
"""What a screen reader finds and hears in the running window, through AT-SPI.

    screen_reader_check.py APP_NAME WINDOW_ID TWO_DRIVES

The window was opened on film.avi, in a folder that also holds notes.txt
and série.bin (long to split); TWO_DRIVES is 1 when the window's drive box
lists a second drive after the root.
Finds the application, its push buttons "Découper" and "Joindre" (Découper
enabled, Joindre not), the lists "Dossiers" and "Fichiers", the drive box
labelled "Lecteurs" with its drive as its value (its text), the size box
labelled "Taille des partitions", the link "Qorvan Corporation" (a key stop
with an action), and nothing unnamed or decorative beside them. Then, keys
sent by xdotool to WINDOW_ID, follows the events a screen reader speaks
from: the framed entry of each list as the focus comes in and as the
arrows move it, the selected entry named "sélectionné" when it is reached,
when Space selects it (the entry focused anew, which readers speak whole)
and for where-am-I, the drive box's change of drive, the focus that stays where it
is on F5, and entries that are no longer focused once their list has lost
the focus. Then presses "Découper" through its action: the completion box
names film.avi. Last, splits série.bin: the progress dialog's Annuler is
heard when it opens, the dialog sends few events a second, and its
Annuler, pressed, stops the split. Exit 0 when all is right; the caller
checks what the presses did.
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests", "lib"))
import atspitree  # noqa: E402
from atspitree import fail, find_application  # noqa: E402

SELECTED = ", sélectionné"
# What a screen reader may get from the progress dialog each second: one
# change of its texts, its title and its bar.
MOST_EVENTS_PER_SECOND = 6


def plain(name):
    """An entry's file name, without what says that it is selected."""
    return name[:-len(SELECTED)] if name.endswith(SELECTED) else name


def walk(node):
    return atspitree.walk(node, most_depth=40)


class Heard:
    """The events a screen reader speaks from, as they come."""

    def __init__(self):
        self.events = []
        # Every event with its time, for the counts.
        self.times = []
        pyatspi.Registry.registerEventListener(self.on_event, "object", "window")

    def on_event(self, event):
        self.times.append((time.time(), event.type))
        try:
            source = event.source
            parent = source.parent.name if source.parent is not None else ""
            data = event.any_data if isinstance(event.any_data, str) else ""
            self.events.append((event.type, event.detail1, source.name, source.getRole(), parent, data))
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
    drives = labelled["Lecteurs"]
    drive = drive_value(drives)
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
    return buttons, lists, drives


def drive_value(box):
    """What a screen reader reads as a combo box's value: its text here."""
    text = box.queryText()
    return text.getText(0, text.characterCount)


def named(events, kind, text):
    return [e for e in events if e[0] == kind and e[5] == text]


def check_lists(heard, window, lists, drives, two_drives):
    # The window starts with the focus on Dossiers: its open folder is heard,
    # once, as the selected entry.
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    heard.pump(1.0)
    start = last_focused(heard.events)
    if not start or start[1] != "Dossiers" or not start[0].endswith(SELECTED):
        fail("l'entrée de Dossiers n'est pas annoncée au départ : %s" % heard.events)
    told = [f for f in focused(heard.events) if f[1] == "Dossiers"]
    if len(told) != 1:
        fail("l'entrée de Dossiers est annoncée %d fois au départ : %s" % (len(told), heard.events))
    # The entry, not only the list, is what is heard last; the file of the
    # command line is heard as selected.
    events = heard.after(window, "Tab")
    if last_focused(events) != ("film.avi" + SELECTED, "Fichiers"):
        fail("Tab vers Fichiers n'annonce pas « film.avi, sélectionné » en dernier : %s" % events)
    stale = [name for name, child in children_named(lists, "Dossiers").items()
             if child.getState().contains(pyatspi.STATE_FOCUSED)]
    if stale:
        fail("des entrées de Dossiers restent « focused » : %s" % stale)
    events = heard.after(window, "Down")
    if last_focused(events) != ("notes.txt", "Fichiers"):
        fail("la flèche n'annonce pas notes.txt : %s" % events)
    files = children_named(lists, "Fichiers")
    if files["notes.txt"].getState().contains(pyatspi.STATE_SELECTED) or \
            not files["film.avi" + SELECTED].getState().contains(pyatspi.STATE_SELECTED):
        fail("la flèche a déplacé la sélection")
    # Space: the selection, and the entry's new name, which readers speak.
    events = heard.after(window, "space")
    if last_focused(events) != ("notes.txt" + SELECTED, "Fichiers"):
        fail("Espace : « notes.txt, sélectionné » n'est pas dit : %s" % events)
    # Where-am-I reads the focused entry's name and states.
    files = children_named(lists, "Fichiers")
    here = [n for n, c in files.items() if c.getState().contains(pyatspi.STATE_FOCUSED)
            and c.getState().contains(pyatspi.STATE_SELECTED)]
    if here != ["notes.txt" + SELECTED] or "film.avi" not in files:
        fail("où suis-je : %s (entrées : %s)" % (here, sorted(files)))
    check_drives(heard, window, drives, two_drives)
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
    events = heard.after(window, "Tab", "Home", "space")
    if last_focused(events) != ("film.avi" + SELECTED, "Fichiers"):
        fail("film.avi n'est pas sélectionné de nouveau : %s" % events)


def check_drives(heard, window, drives, two_drives):
    """The drive box says its drive when reached, and a new one when it changes."""
    first = drive_value(drives)
    events = heard.after(window, "Tab")
    if not last_focused(events) or last_focused(events)[0] != "Lecteurs" or drive_value(drives) != first:
        fail("Tab vers les lecteurs n'arrive pas sur « Lecteurs » (%s) : %s" % (first, events))
    if not two_drives:
        print("un seul lecteur : le changement de lecteur n'est pas essayé")
        return
    # The box's list tells the new drive, as an entry that takes the focus.
    events = heard.after(window, "Down")
    second = drive_value(drives)
    if second == first or not last_focused(events) or last_focused(events)[0] != second:
        fail("le changement de lecteur (%s puis %s) n'est pas dit : %s" % (first, second, events))
    events = heard.after(window, "Up")
    if drive_value(drives) != first or not last_focused(events) or last_focused(events)[0] != first:
        fail("le retour au lecteur %s n'est pas dit : %s" % (first, events))


def find_window(app, role, text, seconds):
    """A window of app with role that holds a label containing text."""
    deadline = time.time() + seconds
    while time.time() < deadline:
        for i in range(app.childCount):
            try:
                top = app.getChildAtIndex(i)
                if top is None or top.getRole() != role:
                    continue
                labels = [n.name for n in walk(top) if n.getRole() == pyatspi.ROLE_LABEL]
            except Exception:  # a window closing meanwhile
                continue
            if any(text in label for label in labels):
                return top, labels
        time.sleep(0.1)
    return None, []


def press(node, what):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    found = [i for i, n in enumerate(names) if n.lower() in ("press", "click")]
    if not found:
        fail("%s n'offre pas d'action d'appui (actions : %s)" % (what, names))
    if not action.doAction(found[0]):
        fail("l'appui sur %s est refusé" % what)


def close_box(box, what):
    ok = [n for n in walk(box) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "OK"]
    if not ok:
        fail("%s n'a pas de bouton OK" % what)
    press(ok[0], what)


def check_long_split(heard, app, window, buttons):
    """série.bin split: Annuler heard at once, few events a second."""
    # The focus is still in Fichiers, where the split was asked.
    subprocess.run(["xdotool", "windowfocus", "--sync", window], check=True)
    # Parts of 9000 Ko: a set holds 999 at most.
    heard.after(window, "Tab", "Tab", "End", *["BackSpace"] * 6, "9", "0", "0", "0", "shift+Tab", "shift+Tab")
    events = heard.after(window, "s", "space")
    if last_focused(events) != ("série.bin" + SELECTED, "Fichiers"):
        fail("série.bin n'est pas sélectionné : %s" % events)
    heard.events.clear()
    heard.times.clear()
    press(buttons["Découper"], "« Découper »")
    dialog, _ = find_window(app, pyatspi.ROLE_DIALOG, "série.bin", 10)
    if dialog is None:
        fail("pas de dialogue de progression pour série.bin : %s" % [
            (top.getRole(), top.name, [n.name for n in walk(top) if n.getRole() == pyatspi.ROLE_LABEL])
            for top in (app.getChildAtIndex(i) for i in range(app.childCount)) if top is not None])
    opened = time.time()
    heard.pump(1.0)
    told = [f for f in focused(heard.events) if f[0] == "Annuler"]
    if not told:
        fail("l'ouverture du dialogue n'annonce pas « Annuler » : %s" % heard.events)
    # Counted while it runs, Annuler's own word left aside.
    heard.pump(3.0)
    counted = [t for t in heard.times if t[0] > opened + 1.0]
    seconds = time.time() - (opened + 1.0)
    rate = len(counted) / seconds
    print("dialogue de progression : %d événements en %.1f s (%.1f par seconde)" % (len(counted), seconds, rate))
    if rate > MOST_EVENTS_PER_SECOND:
        fail("le dialogue de progression envoie %.1f événements par seconde : %s"
             % (rate, sorted(set(t[1] for t in counted))))
    cancel = [n for n in walk(dialog) if n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == "Annuler"]
    press(cancel[0], "« Annuler »")
    # Cancelled; on a very fast disk the split may have ended first.
    box = None
    deadline = time.time() + 30
    while box is None and time.time() < deadline:
        for role in (pyatspi.ROLE_ALERT, pyatspi.ROLE_DIALOG):
            for text in ("nnul", "Terminé"):
                box = box or find_window(app, role, text, 0.1)[0]
    if box is None:
        fail("pas de boîte après « Annuler »")
    close_box(box, "la boîte d'annulation")


def main():
    app = find_application(sys.argv[1], 30)
    if app is None:
        fail("application « %s » absente du bus d'accessibilité" % sys.argv[1])
    window, two_drives = sys.argv[2], sys.argv[3] == "1"
    heard = Heard()
    buttons, lists, drives = check_tree(list(walk(app)))
    check_lists(heard, window, lists, drives, two_drives)
    press(buttons["Découper"], "« Découper »")
    # The completion box names the file that was split.
    box, labels = find_window(app, pyatspi.ROLE_ALERT, "Découpage Terminé", 30)
    if box is None:
        box, labels = find_window(app, pyatspi.ROLE_DIALOG, "Découpage Terminé", 1)
    if box is None:
        fail("pas de boîte « Découpage Terminé »")
    if not any("film.avi\u00a0» découpé" in label for label in labels):
        fail("la boîte de fin ne nomme pas film.avi : %s" % labels)
    close_box(box, "la boîte de fin")
    check_long_split(heard, app, window, buttons)
    print("contrôles trouvés et nommés, listes et lecteurs suivis au clavier, sélection dite, "
          "film.avi découpé et nommé, dialogue de progression entendu à son rythme")


main()
