'''A desktop's global shortcuts backend (org.freedesktop.impl.portal.GlobalShortcuts) for the
real portal front-end, as a python-dbusmock template: it binds every shortcut it is asked to with
the preferred trigger, and Press(id) sends Activated for that shortcut to the newest session, as
the desktop does when the user presses the keys.'''

import dbus

BUS_NAME = 'org.freedesktop.impl.portal.desktop.skyvesseltest'
MAIN_OBJ = '/org/freedesktop/portal/desktop'
MAIN_IFACE = 'org.freedesktop.impl.portal.GlobalShortcuts'
SYSTEM_BUS = False

BIND = '''
bound = dbus.Array([], signature='(sa{sv})')
for (name, options) in args[2]:
    trigger = options.get('preferred_trigger', '')
    bound.append(dbus.Struct((name, dbus.Dictionary({
        'description': options.get('description', ''),
        'trigger_description': trigger}, signature='sv')), signature='sa{sv}'))
ret = (dbus.UInt32(0), dbus.Dictionary({'shortcuts': bound}, signature='sv'))
'''

PRESS = '''
session = self.sessions[-1]
self.EmitSignal('org.freedesktop.impl.portal.GlobalShortcuts', 'Activated', 'osta{sv}',
                [dbus.ObjectPath(session), args[0], dbus.UInt64(1),
                 dbus.Dictionary({}, signature='sv')])
'''


def load(mock, parameters):
    mock.sessions = []
    mock.AddProperty(MAIN_IFACE, 'version', dbus.UInt32(1))
    mock.AddMethods(MAIN_IFACE, [
        ('CreateSession', 'oosa{sv}', 'ua{sv}',
         'self.sessions.append(args[1]); '
         'ret = (dbus.UInt32(0), dbus.Dictionary({}, signature="sv"))'),
        ('BindShortcuts', 'ooa(sa{sv})sa{sv}', 'ua{sv}', BIND),
        ('ListShortcuts', 'oo', 'ua{sv}',
         'ret = (dbus.UInt32(0), dbus.Dictionary({}, signature="sv"))'),
        ('Press', 's', '', PRESS),
    ])
