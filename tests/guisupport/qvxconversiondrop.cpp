// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxconversiondrop.h"

#include "displays/qvx_basedisplay.h"
#include "settings/qvx_datarequestsettings.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxprogramrow.h"

#include <QDataStream>
#include <QDropEvent>
#include <QMimeData>
#include <QSignalSpy>

#include <vector>

// Sends one hand-made drop to the display twice, first with the conversion setting off and then
// with it on, and each time compares the signal count, the dialog's answer and the display's
// channel list. A failed check is handed to qvxrow::vCheck and the run goes on, so both passes are
// normally made and the setting is put back at the end. When the first card or its second input is
// missing, one failure is noted and nothing is dropped.
void vCheckConversionDrops(QVX_BaseDisplay* poDisplay, const char* pszDialog, int lJobType, const QString& sJob)
{
    using qvxrow::vCheck;
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVX_Device* poCard = poSettings->poGetDevice(0);
    QVX_DevAIChannel* poInput = poCard ? poCard->poGetAIChannel(1) : nullptr;
    if (!poInput) {
        qvxrow::rlsFailures().append("no second input to drop");
        return;
    }
    QByteArray ay;
    // The drop's payload is the channel ID as a single qint32, four bytes in QDataStream's
    // big-endian order. The unnamed stream ends with this statement, so the array is complete
    // before it is used.
    QDataStream(&ay, QIODevice::WriteOnly) << qint32(poInput->lGetChID());
    const bool bBefore = poSettings->m_bDisplayChannelConversion;
    qRegisterMetaType<std::vector<QVX_Channel*>>("std::vector<QVX_Channel*>");
    for (bool bConvert : {false, true}) {
        poSettings->m_bDisplayChannelConversion = bConvert;
        QMimeData oMime;
        oMime.setData("analogchannel", ay);
        QSignalSpy oAsked(poDisplay, &QVX_BaseDisplay::sigConvertChannelsAfterDrop);
        // Made before the event is sent, because a dialog run by exec() inside the drop would
        // block this function until something answers it.
        QVX_DialogAnswerer oAnswer(pszDialog, QVX_DialogAnswerer::actClickText("Cancel"));
        QDropEvent oDrop(QPointF(20, 20), Qt::CopyAction | Qt::MoveAction, &oMime, Qt::LeftButton, Qt::NoModifier);
        // QWidget declares event() protected while QObject has it public; the call is virtual, so
        // the display's own handling still runs.
        static_cast<QObject*>(poDisplay)->event(&oDrop);
        const bool bShown = poDisplay->getDataRequest()->bContainsChannelId(poInput->lGetChID());
        if (bConvert) {
            vCheck(oAsked.size() == 1 && oAsked.first().at(0).toInt() == lJobType,
                   QString("a converting drop asked %1 times for the %2").arg(oAsked.size()).arg(sJob));
            vCheck(oAnswer.bAnswered(), "a converting drop opened no " + sJob + " dialog: " + oAnswer.sGetFailure());
        } else {
            vCheck(oAsked.isEmpty() && !oAnswer.bAnswered(), "a drop with the conversion off asked for a job");
        }
        vCheck(!bShown, "a time signal dropped on the " + sJob + " display was shown in it");
    }
    poSettings->m_bDisplayChannelConversion = bBefore;
}
