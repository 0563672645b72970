# SPDX-License-Identifier: MIT
"""What a screen reader finds in the running window, through AT-SPI.

    screen_reader_check.py APP_NAME

Finds the application, its push buttons "Découper" and "Joindre" (Découper
enabled, Joindre not: the window was opened on a file to split), the
controls named "Dossiers", "Fichiers", "Lecteurs" and the size box labelled
"Taille des partitions", then presses "Découper" through its action, as a
screen reader's user would. Exit 0 when all is found and the press was
accepted; the caller checks what the press did.
"""
import sys
import time

import pyatspi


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


def main():
    app = find_application(sys.argv[1], 30)
    if app is None:
        fail("application « %s » absente du bus d'accessibilité" % sys.argv[1])
    nodes = list(walk(app))
    buttons = {n.name: n for n in nodes if n.getRole() == pyatspi.ROLE_PUSH_BUTTON}
    for name in ("Découper", "Joindre"):
        if name not in buttons:
            fail("pas de bouton « %s » (boutons : %s)" % (name, sorted(buttons)))
    sensitive = {name: buttons[name].getState().contains(pyatspi.STATE_SENSITIVE) for name in buttons}
    if not sensitive["Découper"] or sensitive["Joindre"]:
        fail("états inattendus : %s" % sensitive)
    names = {n.name for n in nodes}
    for name in ("Dossiers", "Fichiers"):
        if name not in names:
            fail("pas de contrôle nommé « %s »" % name)
    # Qt names a combo box by its value; the label relation says what it is.
    labelled = set()
    for n in nodes:
        if n.getRole() != pyatspi.ROLE_COMBO_BOX:
            continue
        for relation in n.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                for i in range(relation.getNTargets()):
                    labelled.add(relation.getTarget(i).name)
    for label in ("Lecteurs", "Taille des partitions :"):
        if label not in labelled:
            fail("pas de liste déroulante étiquetée « %s » (étiquettes : %s)" % (label, sorted(labelled)))
    action = buttons["Découper"].queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    press = [i for i, n in enumerate(names) if n.lower() in ("press", "click")]
    if not press:
        fail("« Découper » n'offre pas d'action d'appui (actions : %s)" % names)
    if not action.doAction(press[0]):
        fail("l'appui sur « Découper » est refusé")
    print("boutons %s trouvés par leur nom, contrôles nommés, « Découper » appuyé" % sorted(buttons))


main()
