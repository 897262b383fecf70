// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGDIGITALJUMPTOLOCATION_H
#define QVX_DLGDIGITALJUMPTOLOCATION_H

#include <QPointer>
#include <QWidget>

#include <cstdint>

#include "settings/setupfile/digjumptolocsetup.h"
#include "displays/qvx_displayenums.h"

class QComboBox;
class QGroupBox;
class QVX_BaseDisplay;
class QVX_Channel;

// Page of the floating "Jump to location" dock: moves a cursor of a digital
// display to an edge or bus value of the channel locked to it. The panel
// does not search: it fills one request and sends it to the display. This
// form offers the start-point list and the edge and bus-value requests; the
// step boxes, pulse and bus-value rows and the cursor rows come with the
// rest of the form.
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

    // The window that holds the panel (its parent): hidden or not and its
    // geometry; all zero without a parent.
    DigJumpToLocSetup oGetSetup() const;
    // Gives the parent window the stored geometry, fitted into the screen (a
    // width or height of 0 keeps the window's own), then hides or shows it.
    // Nothing without a parent.
    void vApplySetup(const DigJumpToLocSetup &oSetup);
    DISPLAY_CURSOR eGetActiveCursor() const { return m_eActiveCursor; }

    // One edge jump (search types 0 to 5) or bus-value jump (10, 11) of the
    // active cursor, lCount steps (1 to 10000; bus values always 1), from the
    // chosen start point. Sends sigJumpToLocation with the attached
    // display's id and the channel locked to the active cursor; sends
    // nothing without a display, without a locked channel, or for any
    // other search type or count. dwBusValue is used by bus-value jumps only.
    void vJumpToEdgeOrBusValue(int lSearchType, int lCount, uint32_t dwBusValue = 0);

Q_SIGNALS:
    // One jump request for the display with that id; the channel is not owned.
    void sigJumpToLocation(int lDisplayId, QVX_Channel *poChannel, ST_DI_SEARCH_SET stSearchSet);
    // The user picked the other cursor as the one a search moves.
    void sigChangeActiveCursor(int lDisplayId, DISPLAY_CURSOR eActiveCursor);

public Q_SLOTS:
    void slUpdate();

private:
    QPointer<QVX_BaseDisplay> m_poDisplay;
    DISPLAY_CURSOR m_eActiveCursor = CURSOR_A;
    QGroupBox *m_poGroup = nullptr;
    QComboBox *m_poStartPoint = nullptr;
};

#endif
