// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

#include <memory>
#include <vector>

class QVX_Channel;
class QVX_DevDOChannel;
class QVX_Settings;

namespace Ui {
class DlgSetupDOChannel;
}

// Modal setup of one digital output line of a card, or of several at once:
// name (one line only), the replay signal, low and high level, output type,
// stop level and the enable state. Built like the analog output dialog:
// with several lines only what all offer is filled, and a disabled control
// or one without a current entry leaves each line's own value. The replay
// signal and the description are written when chosen, the rest on OK; OK
// and Cancel both close. Lines switched on are announced so that the input
// side can give up the card's inputs. GUI thread only; the caller keeps the
// vector alive while the dialog lives.
class QVX_DlgSetupDOChannel : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgSetupDOChannel(bool bAssignEnabled, QVX_Settings* poSettings,
                          std::vector<QVX_DevDOChannel*>* pvpoChannels, QWidget* poParent = nullptr);
    ~QVX_DlgSetupDOChannel() override;

Q_SIGNALS:
    void sigChNameChanged(QVX_Channel* poChannel);
    void sigChEnableStatesChanged();
    // The lines OK switched on; the vector is valid only during the emission.
    void sigDisableCorrespondDICh(std::vector<QVX_DevDOChannel*>* pvpoChannels);

public Q_SLOTS:
    // Shows poChannel as the assigned signal, or " ---" without one.
    void vSetAssignedChannel(bool bState, QVX_Channel* poChannel);

private Q_SLOTS:
    void slButtonOk();

private:
    void vInitControls(bool bSingle);
    void vInitSeveral();
    void vApply(QVX_DevDOChannel* poChannel);

    bool m_bSingleChannel = false;
    QVX_Settings* m_poSettings;
    QVX_DevDOChannel* m_poChannel = nullptr;
    std::vector<QVX_DevDOChannel*>* m_pvpoChannels;
    std::unique_ptr<Ui::DlgSetupDOChannel> m_poUi;
};
