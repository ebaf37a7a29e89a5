'''A desktop portal with a file chooser only (org.freedesktop.portal.FileChooser), for the photo
picker's tests, loaded by python3-dbusmock as a template on the test's private bus.

OpenFile makes the Request object the caller expects (its path from the caller's name and its
handle_token), returns it, and then answers on it with the Response signal. Parameters:
  response: 0 picked (the default), 1 cancelled, 2 ended another way;
  uris: the URIs a pick answers with;
  hang: true to never answer the call (the caller's deadline ends it);
  silent: true to answer the call but never send the Response (as a dialog left open).
The calls' arguments are in the mock's call log (org.freedesktop.DBus.Mock.GetCalls).
'''

import time

import dbus
from dbusmock import mockobject
from gi.repository import GLib

BUS_NAME = 'org.freedesktop.portal.Desktop'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.portal.FileChooser'
SYSTEM_BUS = False
REQUEST_IFACE = 'org.freedesktop.portal.Request'


def load(mock, parameters):
    mock.response = int(parameters.get('response', 0))
    mock.uris = [str(u) for u in parameters.get('uris', [])]
    mock.hang = bool(parameters.get('hang', False))
    mock.silent = bool(parameters.get('silent', False))
    mock.AddProperty(MAIN_IFACE, 'version', dbus.UInt32(3))


@dbus.service.method(MAIN_IFACE, in_signature='ssa{sv}', out_signature='o', sender_keyword='sender')
def OpenFile(self, parent_window, title, options, sender=None):
    if self.hang:
        time.sleep(600)
    token = str(options.get('handle_token', 'mock'))
    path = '/org/freedesktop/portal/desktop/request/' + sender[1:].replace('.', '_') + '/' + token
    if path not in mockobject.objects:
        self.AddObject(path, REQUEST_IFACE, {}, [('Close', '', '', '')])
    results = {}
    if self.response == 0:
        results['uris'] = dbus.Array(self.uris, signature='s')

    def answer():
        mockobject.objects[path].EmitSignal(REQUEST_IFACE, 'Response', 'ua{sv}',
                                            [dbus.UInt32(self.response), dbus.Dictionary(results, signature='sv')])
        return False

    if not self.silent:
        GLib.idle_add(answer)
    return dbus.ObjectPath(path)
