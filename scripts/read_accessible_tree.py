#!/usr/bin/python3
"""Reads the program's windows over the desktop's accessibility bus, as a
screen reader does: opens the configuration dialog, the status board and its
transfer log, and the message editor with the keyboard, prints every named
object, types into a line area and prints its text, caret and the
announcements it made.

Run by scripts/check-accessibility.sh, which starts the bus and the program.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

DEADLINE = 20  # seconds to wait for a window or an object


def pump(seconds=0.2):
    end = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < end:
        while context.pending():
            context.iteration(False)
        time.sleep(0.01)


def program():
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name.lower() == "pavrix":
                return app
        pump(0.2)
    sys.exit("the program did not appear on the accessibility bus")


def window(app, title):
    # The editors' titles may also carry the file's name.
    end = time.monotonic() + DEADLINE
    while time.monotonic() < end:
        windows = [child for child in app if child is not None]
        for match in (lambda name: name == title, lambda name: title in name):
            for child in windows:
                if match(child.name):
                    return child
        pump(0.2)
    sys.exit("no window named " + repr(title))


def find(root, role, name):
    for node in walk(root):
        if node.getRoleName() == role and node.name == name:
            return node
    sys.exit("no %s named %r" % (role, name))


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


# Roles a screen reader announces as controls; the rest only structure them.
CONTROLS = {"push button", "toggle button", "radio button", "check box", "combo box", "text",
            "list", "table", "tree table", "tree", "spin button", "label", "page tab"}


def show(root, out):
    print("window %r" % root.name, file=out)
    for node in walk(root):
        role = node.getRoleName()
        if role not in CONTROLS:
            continue
        line = "  %-13s %r" % (role, node.name)
        labels = [r.getTarget(0).name for r in node.getRelationSet()
                  if r.getRelationType() == pyatspi.RELATION_LABELLED_BY]
        if labels:
            line += " labelled-by %r" % labels[0]
        if node.description:
            line += " desc %r" % node.description
        print(line, file=out)


# X keysyms of the named keys used here; a letter is its own.
KEYSYMS = {"Return": 0xFF0D, "Escape": 0xFF1B, "Left": 0xFF51}


def key(name):
    keysym = KEYSYMS[name] if name in KEYSYMS else ord(name)
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)
    pump(0.15)


def focus_window(root):
    # No window manager gives the window the keyboard: a click on a spot of
    # it that holds no control does.
    x, y, width, height = root.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    pyatspi.Registry.generateMouseEvent(x + width - 3, y + height - 3, "b1c")
    pump(0.3)


def press_with_enter(button):
    button.queryComponent().grabFocus()
    pump(0.3)
    key("Return")


def main():
    out = sys.stdout
    app = program()
    main_window = window(app, "Pavrix V.M.2.41M")
    show(main_window, out)
    focus_window(main_window)

    press_with_enter(find(main_window, "push button", "Config"))
    config = window(app, "Configuration")
    show(config, out)
    key("Escape")

    press_with_enter(find(main_window, "push button", "Displays"))
    board = window(app, "Displays")
    show(board, out)
    press_with_enter(find(board, "push button", "Transfer Log"))
    show(window(app, "Transfer Log"), out)
    key("Escape")
    pump(0.3)
    focus_window(board)
    key("Escape")
    pump(0.3)
    focus_window(main_window)

    press_with_enter(find(main_window, "push button", "Message"))
    editor = window(app, "Message Editor")
    heard = []

    def listen(event):
        if event.source is not None and event.source.name.startswith("Line "):
            what = "%s %s at %d" % (event.source.name, event.type, event.detail1)
            if event.type.startswith("object:text-changed"):
                what += " %r" % event.any_data
            heard.append(what)

    pyatspi.Registry.registerEventListener(listen, "object:text-changed:insert",
                                           "object:text-changed:delete",
                                           "object:text-caret-moved")
    press_with_enter(find(editor, "push button", "New"))
    window(app, "New")
    key("Return")
    pump(0.5)
    show(editor, out)
    line = find(editor, "text", "Line 1")
    line.queryComponent().grabFocus()
    pump(0.3)
    for letter in "HELLO":
        key(letter)
    key("Left")
    pump(0.5)
    text = line.queryText()
    print("Line 1 text %r caret %d of %d" % (text.getText(0, -1), text.caretOffset,
                                            text.characterCount), file=out)
    print("Line 1 heard:", file=out)
    for entry in heard:
        print("  " + entry, file=out)
    empty = find(editor, "text", "Line 2").queryText()
    print("Line 2 text %r" % empty.getText(0, -1), file=out)


if __name__ == "__main__":
    main()
