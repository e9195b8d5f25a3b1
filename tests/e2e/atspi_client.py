#!/usr/bin/env python3
"""A screen reader's view of the recorder through AT-SPI (pyatspi), for tst_e2e_atspi.

atspi_client.py walk          prints each object of the program's window: role, name, actions
atspi_client.py press NAME    does the first action of the push button named NAME
The program is found by its process id in SONVELLE_PID; it may take a while to register.
"""
import json
import os
import sys
import time

import pyatspi


def application(pid, deadline):
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            try:
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.2)
    raise SystemExit("the program did not register on the accessibility bus")


def walk(node, depth=0):
    try:
        actions = node.queryAction()
        action_names = [actions.getName(i) for i in range(actions.nActions)]
    except NotImplementedError:
        action_names = []
    states = node.getState()
    yield {
        "role": node.getRoleName(),
        "name": node.name or "",
        "actions": action_names,
        "showing": states.contains(pyatspi.STATE_SHOWING),
        "enabled": states.contains(pyatspi.STATE_ENABLED),
        "depth": depth,
    }
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def main():
    pid = int(os.environ["SONVELLE_PID"])
    app = application(pid, time.monotonic() + 30)
    if sys.argv[1] == "walk":
        for entry in walk(app):
            print(json.dumps(entry, ensure_ascii=False))
        return
    if sys.argv[1] == "press":
        for node in pyatspi.findAllDescendants(
                app, lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == sys.argv[2]):
            node.queryAction().doAction(0)
            print("pressed")
            return
        raise SystemExit("no push button named " + sys.argv[2])


main()
