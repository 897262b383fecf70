// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLabel>
#include <QMap>
#include <QPoint>
#include <QString>
#include <QVariant>

#include "displays/qvx_displayenums.h"

class QAction;
class QMenu;
class QMimeData;
class QVX_Channel;

// One channel's label in a display's channel panel: the name in the
// channel's colour, its context menu (add, remove, keep, cursor locks and,
// for spread bands, scaling), the cursor-lock marks and the start and
// target of channel drags. The channel is not owned. GUI thread only.
class QVX_ChannelLabel : public QLabel
{
    Q_OBJECT

public:
    // lKind: 0 analog, 1 FFT, 2 histogram, 3 digital, 4 spread, 5 X-Y.
    QVX_ChannelLabel(QVX_Channel *poChannel, int lKind, QWidget *poParent = nullptr,
                     Qt::WindowFlags oFlags = Qt::WindowFlags());

    // Rebinds the label to another channel; locks, marks and the text limit
    // are reset.
    void setChannel(QVX_Channel *poChannel);
    QVX_Channel *poGetChannel() const { return m_poChannel; }
    int lGetChannelId() const { return m_lChId; }
    int lGetLabelKind() const { return m_lLabelKind; }
    const QString &sGetText() const { return m_sText; }
    const QString &sGetMimeFormat() const { return m_sMimeFormat; }

    // On: the name padded with blanks to n characters, or cut to n followed
    // by " ..."; off: the plain name.
    void setMaxTextLength(bool bOn, int n);
    int lGetMaxTextLength() const { return m_lMaxTextLength; }

    // Value per division of a spread band. A 1-2-5 value (or any value with
    // bForce) is rounded down onto the 1-2-5 grid and the rounded value is
    // returned; another value is kept as it is, off the grid.
    double setValuePerDiv(const QString &sUnit, bool bForce, double dValue);
    void setValuePerDivRaw(const QString &sUnit, double dValue);
    double roundValuePerDiv(const QString &sUnit, double dValue);
    // Mantissa 1, 2 or 5 times a power of ten; false for 0, negative and
    // non-finite values.
    static bool isOneTwoFiveValue(double dValue);
    double dGetValuePerDiv() const { return m_dValuePerDiv; }
    double dGetScaledValuePerDiv() const { return m_dScaledValuePerDiv; }
    const QString &sGetPrefixedUnit() const { return m_sPrefixedUnit; }
    bool bIsOnGrid() const { return m_bOnGrid; }

    void setFontPointSize(int lPointSize);
    // Sets the lock action's state; a change runs the lock as a user toggle does.
    void setLockCursorChecked(DISPLAY_CURSOR eCursor, bool bLocked);
    bool bIsCursorLocked(DISPLAY_CURSOR eCursor) const { return m_abLocked[eCursor & 1]; }
    // Unlocks both cursors without announcing it, clears marks, selection,
    // drop marks and the text limit.
    void resetLockState();

    void setMapValue(const QString &sKey, const QVariant &oValue);
    // An invalid value when the key is absent.
    QVariant getMapValue(const QString &sKey) const;

    // The menu of the label's kind, with its selection entries shown only
    // on a marked label (the context menu opens it at the mouse).
    QMenu *poPrepareContextMenu();
    QAction *poGetLockAction(DISPLAY_CURSOR eCursor) const { return m_apoLockAction[eCursor & 1]; }

    // The drag payload: the channel id as one 32-bit integer in a Qt data
    // stream, under the label's mime format.
    QMimeData *poCreateDragData() const;

    bool bMarked = false;
    bool bSelected = false;
    bool bDragEnabled = true;
    bool bInsertBefore = false;
    bool bInsertAfter = false;
    bool bDropLeft = false;
    bool bDropRight = false;
    bool bShowDropMarks = true;
    bool bAllowInsertAfter = false;
    bool bInUse = true;

Q_SIGNALS:
    void sigLabelClicked(int lChId);
    void sigAddChannel(int lChId);
    void sigRemoveChannel(int lChId);
    void sigRemoveAllChannels();
    void sigAddChannels();
    void sigKeepSelectedChannels();
    void sigRemoveSelectedChannels();
    void sigLockCursor(DISPLAY_CURSOR eCursor, int lChId, bool bState);
    void sigMoveChannel(int lChId, int lMoveToChId, bool bInsertAfter);
    void sigInsertChannel(int lChId, int lRefChId, bool bInsertAfter);
    void sigChannelDragAndDrop(bool bRunning);
    void sigSpreadSettings(QVX_Channel *poChannel);
    void sigValuePerDivChanged(int lChId, double dValue, QString sUnit);
    void sigSetOffsetZeroLine(int lChId, int lDirection);

public Q_SLOTS:
    void slUpdate();
    void slCursorColorChanged(DISPLAY_CURSOR eCursor, QColor oColor);

private Q_SLOTS:
    void slRemoveChannel();
    void slLockCursor(bool bState);
    void slLockCursorBoth(bool bState);
    void slScaleDivIn();
    void slScaleDivOut();
    void slSpreadSettings();
    void slOffsetZeroLinePlus();
    void slOffsetZeroLineMinus();
    void slOffsetZeroLineReset();

protected:
    void mousePressEvent(QMouseEvent *poEvent) override;
    void mouseReleaseEvent(QMouseEvent *poEvent) override;
    void mouseDoubleClickEvent(QMouseEvent *poEvent) override;
    void mouseMoveEvent(QMouseEvent *poEvent) override;
    void wheelEvent(QWheelEvent *poEvent) override;
    void keyPressEvent(QKeyEvent *poEvent) override;
    void paintEvent(QPaintEvent *poEvent) override;
    void contextMenuEvent(QContextMenuEvent *poEvent) override;
    void dragEnterEvent(QDragEnterEvent *poEvent) override;
    void dragMoveEvent(QDragMoveEvent *poEvent) override;
    void dragLeaveEvent(QDragLeaveEvent *poEvent) override;
    void dropEvent(QDropEvent *poEvent) override;

private:
    void vCreateActions();
    void vBuildMenu();
    void vStartDrag();
    // What a finished drag means for this label's channel.
    void vFinishDrag(Qt::DropAction eResult);
    void vClearDragProperties();
    // The single channel id of a payload in the label's format; false for
    // anything else (several ids, a truncated id, another format).
    bool bReadSingleId(const QMimeData *poMime, int &rlId) const;
    bool bSameDisplay(const QVX_ChannelLabel *poOther) const;
    // poOther stands before this label in reading order (rows top to
    // bottom, each left to right): a label dropped here from there goes
    // after this one.
    bool bComesBefore(const QWidget *poOther) const;
    void vStepDown();
    void vStepUp();
    void vFinishScale();
    QString sComposeText() const;

    int m_lLabelKind;
    bool m_bOnGrid = true;
    int m_lChId = -1;
    int m_lMaxTextLength = -1;
    int m_lMantissa = 5;
    double m_dDecade = 1;
    double m_dScaledValuePerDiv = 5;
    double m_dValuePerDiv = 5;
    QString m_sText;
    QString m_sMimeFormat;
    QString m_sUnit;
    QString m_sPrefixedUnit;
    QVX_Channel *m_poChannel;
    QPoint m_oPressPos;
    QMenu *m_poMenu = nullptr;
    bool m_abLocked[2] = {false, false};
    QAction *m_apoLockAction[2] = {nullptr, nullptr};
    QColor m_aoCursorColor[2];
    QAction *m_poActAddChannels = nullptr;
    QAction *m_poActRemoveChannel = nullptr;
    QAction *m_poActRemoveAll = nullptr;
    QAction *m_poActKeepSelected = nullptr;
    QAction *m_poActRemoveSelected = nullptr;
    QAction *m_poActLockBoth = nullptr;
    QAction *m_poActSettings = nullptr;
    QAction *m_poActScaleIn = nullptr;
    QAction *m_poActScaleOut = nullptr;
    QAction *m_poActOffsetPlus = nullptr;
    QAction *m_poActOffsetMinus = nullptr;
    QAction *m_poActOffsetReset = nullptr;
    QMap<QString, QVariant> m_moProperties;
};
