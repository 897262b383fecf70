// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channellist/qvx_channeltreecommands.h"

#include <QApplication>
#include <QClipboard>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>

#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_devicechannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"

// Helpers behind the context menus and boxes of the channel trees. The compare functions are
// called once per selected channel and gather their result in the caller's variables, so the
// caller keeps those between calls and passes bFirst only for the first channel. The functions
// that open a box block until the user closes it and then act on the answer. The numbering
// function only reads the settings and the cards. No state is kept here between calls.
void QVX_ChannelTreeCommands::vCompareBool(bool bFirst, bool bValue, bool &rbValue, bool &rbSame, bool &rbAvailable,
                                           bool bApplicable)
{
    if (!bApplicable) {
        rbValue = false;
        rbSame = false;
        rbAvailable = false;
    } else if (bFirst) {
        rbValue = bValue;
        rbSame = true;
    } else if (bValue != rbValue) {
        rbSame = false;
    }
}

// For the values 5, 5, 7 rlValue stays 5 and rbSame turns false at the 7. Only the first channel
// can set rbSame, so a later match does not bring it back. rbAvailable is only ever cleared here:
// the caller has to set it before the first channel.
void QVX_ChannelTreeCommands::vCompareInt(bool bFirst, int32_t lValue, int32_t &rlValue, bool &rbSame,
                                          bool &rbAvailable, bool bApplicable)
{
    if (!bApplicable) {
        rlValue = 0;
        rbSame = false;
        rbAvailable = false;
    } else if (bFirst) {
        rlValue = lValue;
        rbSame = true;
    } else if (lValue != rlValue) {
        rbSame = false;
    }
}

bool QVX_ChannelTreeCommands::bOffersIdentify(const QVX_Device *poCard)
{
    return poCard && (poCard->bIsQuazQuixSeries() || poCard->bIsQuopSeries() || poCard->bIsQuevSeries()) &&
           !poCard->bIsRemote() && !poCard->bIsDemo();
}

bool QVX_ChannelTreeCommands::bAskDeviceName(QWidget *poParent, QVX_Device *poCard)
{
    if (!poCard)
        return false;
    QInputDialog oDialog(poParent);
    oDialog.setWindowTitle(tr("Set Device Name"));
    oDialog.setLabelText(poCard->sGetName());
    oDialog.setInputMode(QInputDialog::TextInput);
    oDialog.setTextEchoMode(QLineEdit::Normal);
    // The name is shown as typed, never read as markup, and no longer than
    // the card keeps it.
    if (auto *poLabel = oDialog.findChild<QLabel *>())
        poLabel->setTextFormat(Qt::PlainText);
    if (auto *poEdit = oDialog.findChild<QLineEdit *>())
        poEdit->setMaxLength(QVX_Device::kMaxUserNameLength);
    // The length limit is already in place, so a longer start text is cut to it as well.
    oDialog.setTextValue(poCard->m_sName.isEmpty() ? poCard->sGetName() : poCard->m_sName);
    if (oDialog.exec() != QDialog::Accepted)
        return false;
    // Cut once more, because the limit on the edit field is set only if findChild found one.
    poCard->m_sName = oDialog.textValue().left(QVX_Device::kMaxUserNameLength);
    return true;
}

void QVX_ChannelTreeCommands::vRunIdentifyBox(QWidget *poParent, const QVX_Device *poCard,
                                              const std::function<void(bool)> &fnSwitch)
{
    if (!poCard)
        return;
    fnSwitch(true);
    QMessageBox oBox(QMessageBox::Information, tr("LED identification active"),
                     tr("The LED for ") + poCard->sGetName() + tr(" is blinking."), QMessageBox::Ok, poParent);
    oBox.setTextFormat(Qt::PlainText);
    // Blocks until the box is closed by OK, Escape or the window's close button; each of them
    // leads on to fnSwitch(false).
    oBox.exec();
    fnSwitch(false);
}

void QVX_ChannelTreeCommands::vShowReportName(QWidget *poParent, const QString &sName)
{
    QMessageBox oBox(QMessageBox::Information, tr("Report template name"), sName, QMessageBox::NoButton, poParent);
    oBox.setTextFormat(Qt::PlainText);
    QPushButton *poCopy = oBox.addButton(tr("Copy to clipboard and Close"), QMessageBox::AcceptRole);
    oBox.addButton(tr("Close"), QMessageBox::RejectRole);
    oBox.exec();
    // With added buttons the return value of exec() does not tell which one was clicked, so the
    // button itself is compared.
    if (oBox.clickedButton() == poCopy)
        QApplication::clipboard()->setText(sName);
}

int32_t QVX_ChannelTreeCommands::lNumberAcrossCards(const QVX_Settings *poSettings, const QVX_DeviceChannel *poChannel)
{
    QVX_Device *poCard = poChannel ? poChannel->poGetDevice() : nullptr;
    if (!poCard)
        return -1;
    const uint32_t dwType = poChannel->dwGetType();
    int32_t lNumber = poChannel->lGetChannelIndex();
    // With index 1 on the second card and 4 channels of the same kind on the first, the result is
    // 1 + 4 = 5. Without settings the index on the card is returned alone.
    for (uint32_t i = 0; poSettings && i < poSettings->dwGetDeviceCount(); ++i) {
        const QVX_Device *poBefore = poSettings->poGetDevice(i);
        // The channel's own card ends the count, so neither it nor the cards after it add
        // anything; an empty entry ends it too.
        if (!poBefore || poBefore == poCard)
            break;
        switch (dwType) {
        case QVX_Channel::kTypeDevAI: lNumber += poBefore->m_voAIChannels.size(); break;
        case QVX_Channel::kTypeDevAO: lNumber += poBefore->m_voAOChannels.size(); break;
        case QVX_Channel::kTypeDevDI: lNumber += poBefore->m_voDIChannels.size(); break;
        case QVX_Channel::kTypeDevDO: lNumber += poBefore->m_voDOChannels.size(); break;
        default: break;
        }
    }
    return lNumber;
}
