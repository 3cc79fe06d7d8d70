#!/usr/bin/python3
# A second program on the display that offers one file as a file manager
# does: a small window whose face is a drag source of "text/uri-list".
# Writes the window's top-left corner and size to the report file once it
# is mapped; quits when the drag ends or after two minutes.
import sys

import gi

gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, GLib, Gtk  # noqa: E402

uri, report = sys.argv[1], sys.argv[2]

window = Gtk.Window(title="drag source")
window.set_default_size(160, 80)
window.move(760, 120)
box = Gtk.EventBox()
box.add(Gtk.Label(label="palette"))
window.add(box)
box.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [Gtk.TargetEntry.new("text/uri-list", 0, 0)],
                    Gdk.DragAction.COPY)


def data_get(widget, context, selection, info, time):
    selection.set_uris([uri])


def drag_end(widget, context):
    GLib.timeout_add(500, Gtk.main_quit)


def mapped(widget, event):
    x, y = widget.get_window().get_origin()[1:]
    with open(report, "w") as f:
        f.write("%d %d %d %d\n" % (x, y, widget.get_allocated_width(), widget.get_allocated_height()))
    return False


box.connect("drag-data-get", data_get)
box.connect("drag-end", drag_end)
window.connect("map-event", mapped)
window.connect("destroy", Gtk.main_quit)
GLib.timeout_add_seconds(120, Gtk.main_quit)
window.show_all()
Gtk.main()
