// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

#include <memory>
#include <vector>

class QVX_Channel;
class QVX_DevAOChannel;
class QVX_Settings;

namespace Ui {
class DlgSetupAOChannel;
}

// Modal setup of one analog output of a generator card, or of several at
// once: name (one output only), the replay signal, amplitude, offset,
// filter, output type, stop level, output enable and the enable state.
// With several outputs only what all of them offer is filled; a control
// that is disabled or has no current entry leaves each output's own value.
// The replay signal and the description are written the moment they are
// chosen, everything else on OK. OK and Cancel both close. GUI thread only;
// the caller keeps the vector alive while the dialog lives.
class QVX_DlgSetupAOChannel : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgSetupAOChannel(bool bAssignEnabled, QVX_Settings* poSettings,
                          std::vector<QVX_DevAOChannel*>* pvpoChannels, QWidget* poParent = nullptr);
    ~QVX_DlgSetupAOChannel() override;

    // Shows poChannel as the assigned signal, or " ---" without one.
    void vSetAssignedChannel(bool bState, QVX_Channel* poChannel);

Q_SIGNALS:
    void sigChNameChanged(QVX_Channel* poChannel);
    void sigChEnableStatesChanged();

private Q_SLOTS:
    void slButtonOk();

private:
    void vInitControls(bool bSingle);
    void vInitSeveral();
    void vApply(QVX_DevAOChannel* poChannel);

    bool m_bSingleChannel = false;
    QVX_Settings* m_poSettings;
    QVX_DevAOChannel* m_poChannel = nullptr;
    std::vector<QVX_DevAOChannel*>* m_pvpoChannels;
    std::unique_ptr<Ui::DlgSetupAOChannel> m_poUi;
};
