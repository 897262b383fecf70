// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

#include <QColor>

#include <cstdint>
#include <memory>
#include <vector>

class QVX_Channel;
class QVX_DevDIChannel;
class QVX_SettingObject;
class QVX_Settings;

namespace Ui {
class DlgSetupDIChannel;
}

// Modal setup of one digital input line of a card, or of several at once:
// name (one line only), colour, termination, threshold and enable state.
// Cards that switch their lines in groups switch the whole group; the
// dialog announces each card whose group changed. With several lines a
// control that not every line offers is disabled and leaves each line's
// own value. Writes on OK, except the description, which is written the
// moment it is edited. GUI thread only; the caller keeps the vector (at
// least one line) alive while the dialog lives.
class QVX_DlgSetupDIChannel : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgSetupDIChannel(QVX_Settings* poSettings, std::vector<QVX_DevDIChannel*>* pvpoChannels,
                          QWidget* poParent = nullptr);
    ~QVX_DlgSetupDIChannel() override;

Q_SIGNALS:
    // Emitted from OK while the dialog is open. A vector passed is valid
    // only during the emission.
    void sigChNameChanged(QVX_Channel* poChannel);
    void sigChColorChanged(QVX_Channel* poChannel);
    void sigChEnableStatesChanged();
    // dwCard: the index of the card whose line group was switched; the
    // setting is the first card's channel mask, of which only the kind counts.
    void sigMultiPurposeChanged(uint32_t dwCard, QVX_SettingObject* poSetting);
    void sigDisableCorrespondDOCh(std::vector<QVX_DevDIChannel*>* pvpoChannels);

private Q_SLOTS:
    void slButtonOk();
    void slButtonColor();
    void slButtonResetName();
    void slButtonEditDescription();

private:
    void vInitSingle();
    void vInitSeveral();
    void vUpdateColorButton();
    void vApplySingle();
    void vApplySeveral();
    QVX_SettingObject* poChMaskSetting() const;

    std::unique_ptr<Ui::DlgSetupDIChannel> m_poUi;
    bool m_bSingleChannel = false;
    bool m_bColorChanged = false;
    QColor m_oColor;
    QVX_Settings* m_poSettings;
    QVX_DevDIChannel* m_poChannel = nullptr;
    std::vector<QVX_DevDIChannel*>* m_pvpoChannels;
};
