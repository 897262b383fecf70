// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGDIGITALJUMPTOLOCATION_H
#define QVX_DLGDIGITALJUMPTOLOCATION_H

#include <QPointer>
#include <QWidget>

#include "qvx_displayenums.h"

class QGroupBox;
class QVX_BaseDisplay;

// Page of the floating "Jump to location" dock: searches a bit pattern in
// the channels of a digital display. Until the search is built the page
// shows which display and which cursor it works on, and nothing more.
class QVX_DlgDigitalJumpToLocation : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_DlgDigitalJumpToLocation(QWidget *poParent = nullptr);

    // Works on that digital display (not owned; may be null): its id, its
    // cursors, its channels. The group title reads "Display (<id>)".
    void vSetDisplay(QVX_BaseDisplay *poDisplay);
    // Follows the active cursor of the display with that id; other ids are ignored.
    void vSetActiveCursor(int lDisplayId, DISPLAY_CURSOR eActiveCursor);

    QVX_BaseDisplay *poGetDisplay() const;
    DISPLAY_CURSOR eGetActiveCursor() const { return m_eActiveCursor; }

Q_SIGNALS:
    // The user picked the other cursor as the one a search moves.
    void sigChangeActiveCursor(int lDisplayId, DISPLAY_CURSOR eActiveCursor);

public Q_SLOTS:
    void slUpdate();

private:
    QPointer<QVX_BaseDisplay> m_poDisplay;
    DISPLAY_CURSOR m_eActiveCursor = CURSOR_A;
    QGroupBox *m_poGroup = nullptr;
};

#endif
