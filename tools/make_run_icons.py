# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the icons of the running state of the run actions (auto-trigger
Singleshot and Loop, and the turning loop indicator) into resources/images/
and writes resources/qvx_runicons.qrc; drawn with the action-icon helpers."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_action_icons as m  # noqa: E402


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    icons = {
        'singleauto': m.badge(m.ORANGE, '1A', round_=True),
        'recauto': m.badge(m.ORANGE, 'LA', round_=True),
    }
    # The run indicator turns by quarter turns: one corner mark shows it.
    running = m.badge(m.GREEN, 'LP', round_=True)
    running.fill(15, 2, 21, 7, m.WHITE)
    icons['reclooprunning'] = running
    for name, canvas in sorted(icons.items()):
        with open(os.path.join(root, 'resources', 'images', name + '.png'), 'wb') as f:
            f.write(canvas.png())
    with open(os.path.join(root, 'resources', 'qvx_runicons.qrc'), 'w') as f:
        f.write('<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n')
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/resources">\n')
        for name in sorted(icons):
            f.write('    <file>images/%s.png</file>\n' % name)
        f.write('  </qresource>\n</RCC>\n')


if __name__ == '__main__':
    main()
