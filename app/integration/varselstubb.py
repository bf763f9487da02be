#!/usr/bin/python3
# A stand-in for the desktop's notification service and file manager on a test session bus:
# records every notice (summary, body) and every item shown, one JSON line each.
import json
import sys

import gi

gi.require_version("Gio", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

logg, klar = sys.argv[1], sys.argv[2]

XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
  </interface>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>
"""
node = Gio.DBusNodeInfo.new_for_xml(XML)
teller = [0]


def skriv(post):
    with open(logg, "a", encoding="utf-8") as f:
        f.write(json.dumps(post, ensure_ascii=False) + "\n")


def kall(_buss, _avsender, _sti, grensesnitt, metode, args, svar):
    if metode == "Notify":
        teller[0] += 1
        skriv({"app": args[0], "tittel": args[3], "tekst": args[4]})
        svar.return_value(GLib.Variant("(u)", (teller[0],)))
    elif metode == "GetCapabilities":
        svar.return_value(GLib.Variant("(as)", (["body"],)))
    elif metode == "GetServerInformation":
        svar.return_value(GLib.Variant("(ssss)", ("stubb", "nivra", "1", "1.2")))
    elif metode == "ShowItems":
        skriv({"vis": list(args[0])})
        svar.return_value(None)


buss = Gio.bus_get_sync(Gio.BusType.SESSION, None)
for i in node.interfaces:
    sti = "/org/freedesktop/Notifications" if i.name.endswith("Notifications") else "/org/freedesktop/FileManager1"
    buss.register_object(sti, i, kall, None, None)
eide = [0]


def fikk(*_):
    eide[0] += 1
    if eide[0] == 2:
        open(klar, "w").close()


for navn in ("org.freedesktop.Notifications", "org.freedesktop.FileManager1"):
    Gio.bus_own_name_on_connection(buss, navn, Gio.BusNameOwnerFlags.NONE, fikk, None)
GLib.MainLoop().run()
