// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channels/qvx_channelsetupcommon.h"

#include "settings/qvx_channel.h"
#include "settings/qvx_settings.h"
#include "widgets/qvx_dlgsimpletextedit.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QMessageBox>

namespace QvxChannelSetup {

// Applies the edits shared by the channel setup dialogs to the channel, or to the caller's colour.
// A typed name is collapsed first, so "  Ch   1 " becomes "Ch 1", and is compared with the
// channel's own name before the settings are asked, so that an untouched name is not refused as
// taken. With a null poSettings neither the duplicate test nor its box runs.
NameResult eApplyName(QVX_Channel* poChannel, const QString& sText, QVX_Settings* poSettings, QWidget* poParent)
{
    const QString sName = sText.simplified();
    // A name that simplifies to nothing is no change: the channel keeps the
    // name it is known by everywhere.
    if (sName.isEmpty() || sName == poChannel->sGetName())
        return NameResult::Unchanged;
    if (poSettings && poSettings->bChannelNameExists(sName)) {
        QMessageBox::information(poParent, poSettings->sGetProgramTitle(),
                                 QCoreApplication::translate("QvxChannelSetup", "Channel name already exists."));
        return NameResult::Taken;
    }
    poChannel->vSetName(sName);
    return NameResult::Renamed;
}

void vEditDescription(QVX_Channel* poChannel, QWidget* poParent)
{
    // The editor works on this local copy, so a cancelled dialog leaves the comment as it was.
    QString sText = poChannel->sGetComment();
    QVX_DlgSimpleTextEdit oEditor(&sText, QCoreApplication::translate("QvxChannelSetup", "Edit Description"), 511,
                                  poParent);
    if (oEditor.exec() == QDialog::Accepted)
        poChannel->vSetComment(sText);
}

bool bChooseColor(QColor& roColor)
{
    const QColor oChosen = QColorDialog::getColor(roColor, nullptr, QString());
    if (!oChosen.isValid())
        return false;
    roColor = oChosen;
    return true;
}

} // namespace QvxChannelSetup
