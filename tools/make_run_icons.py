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
    m.write_resources(root, 'qvx_runicons.qrc', sorted(icons.items()))


if __name__ == '__main__':
    main()
