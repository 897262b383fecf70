// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGSELECTCHTRIGGER_H
#define QVX_DLGSELECTCHTRIGGER_H

#include "dialogs/trigger/qvx_dlgselecttriggerbase.h"

class QButtonGroup;
class QVX_DevAIChannel;

// The trigger-mode dialog of one analog input channel: the modes the channel
// offers, the two levels as raw converter steps on the sliders and in mV (or the
// channel's custom unit) in the boxes, and the pulse width. OK (or each change with
// "Update Directly") writes mode, levels and pulse width into the channel and its
// linked channels, the pulse width into the card's trigger setting where the card
// has one for all channels, and makes the channel the trigger source while the
// card's trigger style is "Software" or "Single hardware source". GUI thread only.
class QVX_DlgSelectChTrigger : public QVX_DlgSelectTriggerBase
{
    Q_OBJECT

public:
    QVX_DlgSelectChTrigger(int lDevice, QVX_DevAIChannel *poChannel, QVX_Settings *poSettings,
                           int lPwDisplayMode, QWidget *poParent = nullptr);

    QButtonGroup *poModeGroup() const { return m_poModeGroup; }
    // mV of one raw level step; 0 while the channel's range is not known.
    double dGetLevelStep() const { return dLevelStep; }

public Q_SLOTS:
    void slButtonOk();
    void slSpinBoxLvl0ValueChanged(double dValue) override;
    void slSpinBoxLvl1ValueChanged(double dValue) override;
    void slSliderLvl0ValueChanged(int lValue);
    void slSliderLvl1ValueChanged(int lValue);
    void slSetTrigMode(int lTrigMode);
    void slSliderPWValueChanged(int lValue);
    void slGroupChanged(int lGroup);

protected:
    void vEnableLevel0(bool bOn) override;
    void vEnableLevel1(bool bOn) override;
    void vApplySettings(bool bEmit);

private:
    // mV (or the custom unit) of a raw level, and back to the nearest raw step.
    double dRawToBox(int lRaw) const;
    int lBoxToRaw(double dValue) const;
    void vShowDelta();
    bool bCustomUnit() const;
    bool bIsSpike() const { return dwTrigMode == 0x200; }

    bool bLevel1Enabled = false;
    bool bLevel0Shown = false;
    bool bLevel1Shown = false;
    // Which levels the current mode uses; only those are written back.
    bool m_bLevel0Used = false;
    bool m_bLevel1Used = false;
    double dLevelStep = 0.0;
    int m_lHalfRange = 0;
    QVX_DevAIChannel *m_poChannel;
    uint32_t dwTrigMode = 0;
    int lPage = 0;
    QButtonGroup *m_poModeGroup;
};

#endif
