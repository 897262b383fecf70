// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGSELECTEXTTRIGGER_H
#define QVX_DLGSELECTEXTTRIGGER_H

#include "dialogs/trigger/qvx_dlgselecttriggerbase.h"

class QButtonGroup;

// The trigger-mode dialog of one external trigger source of a card: the standard
// and pulse-width modes the source offers, its levels in whole mV where they are
// adjustable, the card's pulse width, and the source's termination and coupling
// where it has them. OK (or each change with "Update Directly") writes into the
// card's trigger setting; from the "Software" style every card goes to "Single
// hardware source" with this source the only OR source. GUI thread only.
class QVX_DlgSelectExtTrigger : public QVX_DlgSelectTriggerBase
{
    Q_OBJECT

public:
    QVX_DlgSelectExtTrigger(const QString &sSource, int lDevice, int lSourceIndex, int lSourceMaskBit,
                            bool bAdjustableLevels, QVX_Settings *poSettings, int lPwDisplayMode,
                            QWidget *poParent = nullptr);

    QButtonGroup *poModeGroup() const { return m_poModeGroup; }

public Q_SLOTS:
    void slButtonOk();
    void slSetTrigMode(int lTrigMode);
    void slGroupChanged(int lGroup);
    void slSliderLvl0ValueChanged(int lValue);
    void slSliderLvl1ValueChanged(int lValue);
    void slSliderPWChanged(int lValue);
    void slTerminationChanged(int lIdx);
    void slCouplingChanged(int lIdx);

protected:
    void vEnableLevel1(bool bOn) override;
    void vApplySettings(bool bEmit);

private:
    // A position moved onto the slider's step (offset 5 mV, as the cards round).
    static int lSnap(int lValue, int lStep);
    void vShowDelta(int lLevel0, int lLevel1);
    void vSetVisibleLevel(int lLevel, int lValue);

    int lSourceIndex;
    uint32_t dwTrigMode = 0;
    int lPage = 0;
    int lSourceMaskBit;
    double dLevelStep = 1.0;
    bool bLevel1Shown = false;
    bool m_bAdjustable;
    QButtonGroup *m_poModeGroup;
};

#endif
