'''A desktop's portal backend for the real portal front-end, as a python-dbusmock template.

Global shortcuts (org.freedesktop.impl.portal.GlobalShortcuts): every shortcut asked for is bound
with its preferred trigger, and Press(id) sends Activated for it to the newest session, as the
desktop does when the user presses the keys.

Screen cast (org.freedesktop.impl.portal.ScreenCast): the chooser is answered by Answer(response,
node): 0 shares PipeWire node `node` (a monitor, 1280 x 720 unless CastSize(width, height) said
otherwise) with restore data, 1 is the user's cancel, 2 the desktop's refusal.'''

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


CAST_IFACE = 'org.freedesktop.impl.portal.ScreenCast'

START = '''
response, node = self.cast_answer
width, height = self.cast_size
results = dbus.Dictionary({}, signature='sv')
if response == 0:
    results['streams'] = dbus.Array([dbus.Struct((dbus.UInt32(node), dbus.Dictionary({
        'size': dbus.Struct((dbus.Int32(width), dbus.Int32(height)), signature='ii'),
        'source_type': dbus.UInt32(1)}, signature='sv')), signature='ua{sv}')],
        signature='(ua{sv})')
    results['persist_mode'] = dbus.UInt32(2)
    results['restore_data'] = dbus.Struct(('skyvesseltest', dbus.UInt32(1),
                                           dbus.String('HEADLESS-1', variant_level=1)),
                                          signature='suv')
ret = (dbus.UInt32(response), results)
'''

OK = 'ret = (dbus.UInt32(0), dbus.Dictionary({}, signature="sv"))'


def load(mock, parameters):
    mock.sessions = []
    mock.cast_answer = (2, 0)
    mock.cast_size = (1280, 720)
    mock.AddProperty(MAIN_IFACE, 'version', dbus.UInt32(1))
    mock.AddProperties(CAST_IFACE, {'version': dbus.UInt32(4),
                                    'AvailableSourceTypes': dbus.UInt32(3),
                                    'AvailableCursorModes': dbus.UInt32(3)})
    mock.AddMethods(CAST_IFACE, [
        ('CreateSession', 'oosa{sv}', 'ua{sv}', OK),
        ('SelectSources', 'oosa{sv}', 'ua{sv}', OK),
        ('Start', 'oossa{sv}', 'ua{sv}', START),
        ('Answer', 'uu', '', 'self.cast_answer = (int(args[0]), int(args[1]))'),
        ('CastSize', 'ii', '', 'self.cast_size = (int(args[0]), int(args[1]))'),
    ])
    mock.AddMethods(MAIN_IFACE, [
        ('CreateSession', 'oosa{sv}', 'ua{sv}',
         'self.sessions.append(args[1]); '
         'ret = (dbus.UInt32(0), dbus.Dictionary({}, signature="sv"))'),
        ('BindShortcuts', 'ooa(sa{sv})sa{sv}', 'ua{sv}', BIND),
        ('ListShortcuts', 'oo', 'ua{sv}',
         'ret = (dbus.UInt32(0), dbus.Dictionary({}, signature="sv"))'),
        ('Press', 's', '', PRESS),
    ])
