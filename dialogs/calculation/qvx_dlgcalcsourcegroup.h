// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QGroupBox;
class QVX_DlgCheckedChannelList;
class QWidget;

// Lays out the source chooser of a signal calculation dialog: a splitter
// ("poSplitter") at the top of the form area, its left pane the untitled
// group "poGroupSource" holding the checked list "poDlgCheckedChannelList",
// its right pane "layoutWidget" (a vertical layout closed by a stretch) for
// the dialog's own rows. The destination rows stay below the splitter.
// Returns the list; the group and the right pane through the pointers.
// Everything is owned by the form area. GUI thread.
QVX_DlgCheckedChannelList* poAddSourceGroup(QWidget* poFormArea, QGroupBox** ppoGroup, QWidget** ppoRight);
// Moves poWidget (the destination widget, the common settings) out of
// wherever the base placed it to the end of the right pane, above its
// closing stretch. With a group name the widget goes into an untitled
// group of that name (spacing 2, margins 2), which is returned.
QGroupBox* poMoveToPane(QWidget* poRight, QWidget* poWidget, const char* pszGroupName = nullptr);
