// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGDIGITALJUMPTOLOCATION_H
#define QVX_DLGDIGITALJUMPTOLOCATION_H

#include <QPointer>

#include <cstdint>

#include "settings/setupfile/digjumptolocsetup.h"
#include "displays/qvx_displayenums.h"
#include "widgets/qvx_dialog.h"

class QAbstractButton;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;
class QToolButton;
class QVX_BaseDisplay;
class QVX_Channel;
class QVX_RadixSpinBox;

// Page of the floating "Jump to location" dock: moves a cursor of a digital
// display to the next or previous edge, pulse or bus value of the channel
// locked to it. The panel does not search: it fills one request per button
// press and sends it, with the display id and the channel, to the display,
// which searches and reports a search that finds nothing itself.
class QVX_DlgDigitalJumpToLocation : public QVX_Dialog
{
    Q_OBJECT

public:
    explicit QVX_DlgDigitalJumpToLocation(QWidget *poParent = nullptr);

    // Attaches that digital display (not owned; may be null): its id, the
    // channels locked to its cursors, its cursor colours and active cursor.
    // Called again whenever its cursor locks change.
    void vSetDisplay(QVX_BaseDisplay *poDisplay);
    // Follows the active cursor (-1 none) of the display with that id; other
    // ids are ignored. Never sends the change back to the display.
    void vSetActiveCursor(int lDisplayId, int eActiveCursor);

    QVX_BaseDisplay *poGetDisplay() const;
    int eGetActiveCursor() const { return m_eActiveCursor; }

    // The window that holds the panel (its parent): hidden or not and its
    // geometry; all zero without a parent.
    DigJumpToLocSetup oGetSetup() const;
    // Gives the parent window the stored geometry, fitted into the screen (a
    // width or height of 0 keeps the window's own), then hides or shows it.
    // Nothing without a parent.
    void vApplySetup(const DigJumpToLocSetup &oSetup);

    // One edge jump (search types 0 to 5) or bus-value jump (10, 11) of the
    // active cursor, lCount steps (1 to 10000; bus values always 1), from the
    // chosen start point. Sends nothing without a display, without a locked
    // channel on the active cursor, or for any other search type or count.
    void vJumpToEdgeOrBusValue(int lSearchType, int lCount, uint32_t dwBusValue = 0);

Q_SIGNALS:
    // One jump request for the display with that id; the channel is not owned.
    void sigJumpToLocation(int lDisplayId, QVX_Channel *poChannel, ST_DI_SEARCH_SET stSearchSet);
    // The user picked the other cursor as the one a search moves.
    void sigChangeActiveCursor(int lDisplayId, DISPLAY_CURSOR eActiveCursor);

public Q_SLOTS:
    // A bus definition changed: refresh the rows and the bus range.
    void slUpdate();
    void slJumpNextEdgePosButton();
    void slJumpPrevEdgePosButton();
    void slJumpNextEdgeNegButton();
    void slJumpPrevEdgeNegButton();
    void slJumpNextEdgeAnyButton();
    void slJumpPrevEdgeAnyButton();
    void slJumpNextPulseButton();
    void slJumpPrevPulseButton();
    void slJumpNextBusValueButton();
    void slJumpPrevBusValueButton();
    void slCursorSelected(QAbstractButton *poButton);

private:
    void vBuildForm();
    void vDetach();
    // True while the attached display still holds the locks read at the
    // last attachment; else the panel detaches (the pointers may be stale).
    bool bLocksValid();
    void vUpdateCursorChannels();
    // Edge and pulse controls or the bus-value box, by the selected channel.
    void vConfigureForChannel(QVX_Channel *poChannel);
    void vJumpToPulse(bool bNext);
    QToolButton *poToolButton(const char *pszName, const QString &sIcon, const QString &sToolTip);
    QSpinBox *poStepBox(const char *pszName, const QString &sToolTip);

    QPointer<QVX_BaseDisplay> m_poDisplay;
    int m_lDisplayId = -1;
    int m_eActiveCursor = -1;
    QVX_Channel *m_poChannelA = nullptr;
    QVX_Channel *m_poChannelB = nullptr;
    QButtonGroup *m_poCursorButtons = nullptr;

    QGroupBox *m_poGroupCursorA = nullptr;
    QGroupBox *m_poGroupCursorB = nullptr;
    QLineEdit *m_poNameA = nullptr;
    QLineEdit *m_poNameB = nullptr;
    QGroupBox *m_poGroupSet = nullptr;
    QComboBox *m_poStartPoint = nullptr;
    QSpinBox *m_poCountPos = nullptr;
    QSpinBox *m_poCountNeg = nullptr;
    QSpinBox *m_poCountAny = nullptr;
    QGroupBox *m_poGroupPulse = nullptr;
    QComboBox *m_poLevel = nullptr;
    QComboBox *m_poCompOp = nullptr;
    QSpinBox *m_poTimeVal = nullptr;
    QComboBox *m_poTimeUnit = nullptr;
    QSpinBox *m_poPulseCount = nullptr;
    QGroupBox *m_poGroupBus = nullptr;
    QVX_RadixSpinBox *m_poBusValue = nullptr;
    QWidget *m_apoEdgeRows[6] = {};
};

#endif
