'''A GeoClue2 stand-in for dbusmock (python3 -m dbusmock --template geoclue2.py).

The manager hands out one client. Once the client is started it reports the first of the
locations given in the parameters; each call of the test's own method ReportNext (interface
org.freedesktop.GeoClue2.Mock on the client) reports the next one, and Leave ends the service. A report makes the location
the client's Location property and emits LocationUpdated. Parameters (JSON):
  "locations": [[latitude, longitude, accuracy, altitude, seconds, microseconds], ...]
'''

import os

import dbus
from gi.repository import GLib

import dbusmock

BUS_NAME = 'org.freedesktop.GeoClue2'
MAIN_OBJ = '/org/freedesktop/GeoClue2/Manager'
MAIN_IFACE = 'org.freedesktop.GeoClue2.Manager'
SYSTEM_BUS = True

CLIENT_IFACE = 'org.freedesktop.GeoClue2.Client'
LOCATION_IFACE = 'org.freedesktop.GeoClue2.Location'
CLIENT_PATH = '/org/freedesktop/GeoClue2/Client/1'


def load(mock, parameters):
    locations = parameters.get('locations', [])
    reported = [0]

    mock.AddProperties(MAIN_IFACE, {'InUse': dbus.Boolean(False), 'AvailableAccuracyLevel': dbus.UInt32(8)})
    mock.AddMethods(MAIN_IFACE, [
        ('GetClient', '', 'o', f'ret = dbus.ObjectPath("{CLIENT_PATH}")'),
        ('CreateClient', '', 'o', f'ret = dbus.ObjectPath("{CLIENT_PATH}")'),
        ('DeleteClient', 'o', '', ''),
    ])
    mock.AddObject(CLIENT_PATH, CLIENT_IFACE, {
        'Location': dbus.ObjectPath('/'),
        'DistanceThreshold': dbus.UInt32(0),
        'TimeThreshold': dbus.UInt32(0),
        'DesktopId': '',
        'RequestedAccuracyLevel': dbus.UInt32(0),
        'Active': dbus.Boolean(False),
    }, [])
    client = dbusmock.get_object(CLIENT_PATH)

    for i, (lat, lon, accuracy, altitude, seconds, micros) in enumerate(locations):
        mock.AddObject(f'/org/freedesktop/GeoClue2/Location/{i + 1}', LOCATION_IFACE, {
            'Latitude': dbus.Double(lat),
            'Longitude': dbus.Double(lon),
            'Accuracy': dbus.Double(accuracy),
            'Altitude': dbus.Double(altitude),
            'Speed': dbus.Double(-1.0),
            'Heading': dbus.Double(-1.0),
            'Description': '',
            'Timestamp': dbus.Struct((dbus.UInt64(seconds), dbus.UInt64(micros)), signature='tt'),
        }, [])

    def report():
        if reported[0] >= len(locations):
            return False
        reported[0] += 1
        old = client.props[CLIENT_IFACE]['Location']
        new = dbus.ObjectPath(f'/org/freedesktop/GeoClue2/Location/{reported[0]}')
        # Set directly: this dbusmock cannot announce a changed object path property.
        client.props[CLIENT_IFACE]['Location'] = new
        client.EmitSignal(CLIENT_IFACE, 'LocationUpdated', 'oo', [old, new])
        return False

    def start(self):
        self.UpdateProperties(CLIENT_IFACE, {'Active': dbus.Boolean(True)})
        # After the reply, as the service's first fix comes.
        GLib.idle_add(report)

    def report_next(self):
        GLib.idle_add(report)

    def stop(self):
        self.UpdateProperties(CLIENT_IFACE, {'Active': dbus.Boolean(False)})

    client.AddMethod(CLIENT_IFACE, 'Start', '', '', start)
    client.AddMethod(CLIENT_IFACE, 'Stop', '', '', stop)
    client.AddMethod('org.freedesktop.GeoClue2.Mock', 'ReportNext', '', '', report_next)

    def leave(self):
        # After the reply: the service ends and its name leaves the bus.
        GLib.timeout_add(10, lambda: os._exit(0))

    client.AddMethod('org.freedesktop.GeoClue2.Mock', 'Leave', '', '', leave)
