// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

class QCheckBox;
class QGroupBox;
class QSpinBox;
class QVX_ClockComboSpinBox;

// "Setup harmonics cursors": per cursor (0 = A, 1 = B) whether harmonic
// lines are shown, how many, whether they fold at a mirror frequency and
// which. The FFT screen fills it, runs it modally and reads it back.
// Indices other than 0 and 1 are ignored (setters) or read as 0 / false.
// GUI thread only.
class QVX_DlgHarmonicsCursor : public QVX_Dialog
{
    Q_OBJECT

public:
    explicit QVX_DlgHarmonicsCursor(QWidget* poParent);

    // A count of 0 leaves the cursor's group unchecked (the count shows 1);
    // the Nyquist frequency is shown held to 1 Hz ... 1 GHz. A cursor locked
    // to a channel folds at the channel's own frequency, so its entry is
    // hidden. The entry is enabled while the group and the mirror box are
    // checked.
    void vSetCursorSettings(int lCursor, int32_t lNumHarmonics, bool bMirror, bool bLocked, double dNyquist);
    int32_t lGetNumHarmonics(int lCursor) const;
    bool bGetMirror(int lCursor) const;
    double dGetNyquistFrequency(int lCursor) const;
    // A Nyquist frequency as the entry holds it: 1 Hz ... 1 GHz.
    static double dHeldToRange(double dNyquist);

private Q_SLOTS:
    void slEnableNyquistA();
    void slEnableNyquistB();

private:
    struct CursorGroup
    {
        QGroupBox* poGroup = nullptr;
        QSpinBox* poCount = nullptr;
        QCheckBox* poMirror = nullptr;
        QVX_ClockComboSpinBox* poNyquist = nullptr;
    };
    void vEnableNyquist(CursorGroup& o);
    const CursorGroup* poGroup(int lCursor) const;

    CursorGroup m_aoGroups[2];
};
