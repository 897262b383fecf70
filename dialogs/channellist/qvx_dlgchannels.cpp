// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channellist/qvx_dlgchannels.h"

#include <QElapsedTimer>
#include <QHash>
#include <QKeyEvent>
#include <QVBoxLayout>

#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_digitalbus.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "settings/qvx_file.h"
#include "settings/cardsettings/qvx_settingobject.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_tsanannotate.h"

namespace {

// The timer starts with the first call, which therefore returns about 0. The values mean nothing
// by themselves; slSetChCalcProgress only uses differences between them.
int64_t lSteadyMs()
{
    static QElapsedTimer s_oClock;
    if (!s_oClock.isValid())
        s_oClock.start();
    return s_oClock.elapsed();
}

// Shared by every page in the process and never null, so it can be called without a check.
QVX_DlgChannels::ClockFn g_pfnClock = &lSteadyMs;

// Channel name to the clock time its calculation (re)started; one map for
// the whole process, entries are never removed.
QHash<QString, int64_t> &roProgressStarts()
{
    static QHash<QString, int64_t> s_oStarts;
    return s_oStarts;
}

}  // namespace

// Start times already stored are kept and will be compared with the new clock's values, so after a
// change of clock a channel needs a report of 0 to get a matching start.
void QVX_DlgChannels::vSetProgressClock(ClockFn pfnClock)
{
    g_pfnClock = pfnClock ? pfnClock : &lSteadyMs;
}

QVX_DlgChannels::QVX_DlgChannels(QVX_Settings *poSettings, QVX_CalculationControl *poCalcControl, QWidget *poParent, Qt::WindowFlags oFlags)
    : QVX_SetupDialog(poParent, oFlags), poSettings(poSettings)
{
    QVBoxLayout *poLayout = new QVBoxLayout(this);
    // The page is the parent, so Qt deletes the tree together with it.
    poChannelList = new QVX_DlgChannelList(poSettings, poCalcControl, this);
    poChannelList->setObjectName(QStringLiteral("poChannelList"));
    poLayout->addWidget(poChannelList, 0);

    using T = QVX_DlgChannelList;
    using P = QVX_DlgChannels;
    // These connect signal to signal. Page and tree live in the GUI thread, so each relay runs
    // inside the tree's own emission and the vectors passed by pointer are still valid for the
    // receivers. Making one of them queued would break that. A new tree signal reaches the main
    // window only if it gets a line here as well.
    connect(poChannelList, &T::sigChColorChanged, this, &P::sigChColorChanged);
    connect(poChannelList, &T::sigChNameChanged, this, &P::sigChNameChanged);
    connect(poChannelList, &T::sigSetCustomUnit, this, &P::sigSetCustomUnit);
    connect(poChannelList, &T::sigChEnableStatesChanged, this, &P::sigChEnableStatesChanged);
    connect(poChannelList, &T::sigDevAIChSettingsChanged, this, &P::sigDevAIChSettingsChanged);
    connect(poChannelList, &T::sigDevDIChSettingsChanged, this, &P::sigDevDIChSettingsChanged);
    connect(poChannelList, &T::sigBusSettingsChanged, this, &P::sigBusSettingsChanged);
    connect(poChannelList, &T::sigAddChToDisplays, this, &P::sigAddChToDisplays);
    connect(poChannelList, &T::sigRemoveChFromDisplays, this, &P::sigRemoveChFromDisplays);
    connect(poChannelList, &T::sigRemoveChFromOutput, this, &P::sigRemoveChFromOutput);
    connect(poChannelList, &T::sigRepaintDisplayWithChannel, this, &P::sigRepaintDisplayWithChannel);
    connect(poChannelList, &T::sigMultiPurposeChanged, this, &P::sigMultiPurposeChanged);
    connect(poChannelList, &T::sigChannelDragAndDrop, this, &P::sigChannelDragAndDrop);
    connect(poChannelList, &T::sigUpdateGuiElements, this, &P::sigUpdateGuiElements);
    connect(poChannelList, &T::sigNoChLeftForFile, this, &P::sigNoChLeftForFile);
    connect(poChannelList, &T::sigExportQVX, this, &P::sigExportQVX);
    connect(poChannelList, &T::sigExportQZB, this, &P::sigExportQZB);
    connect(poChannelList, &T::sigExportMatlab, this, &P::sigExportMatlab);
    connect(poChannelList, &T::sigExportWAVE, this, &P::sigExportWAVE);
    connect(poChannelList, &T::sigExportASCII, this, &P::sigExportASCII);
    connect(poChannelList, &T::sigExportPureBinary, this, &P::sigExportPureBinary);
    connect(poChannelList, &T::sigExportVCD, this, &P::sigExportVCD);
    connect(poChannelList, &T::sigDisableCorrespondDOCh, this, &P::sigDisableCorrespondDOCh);
    connect(poChannelList, &T::sigAssignToOutput, this, &P::sigAssignToOutput);
    connect(poChannelList, &T::sigRestartJobsWithChannels, this, &P::sigRestartJobsWithChannels);
    connect(poChannelList, &T::sigUpdateChannelInfos, this, &P::sigUpdateChannelInfos);
    connect(poChannelList, &T::sigRelayKeyEvent, this, &P::sigRelayKeyEvent);
    connect(poChannelList, &T::sigNotifySettingsChanged, this, &P::sigNotifySettingsChanged);
    connect(poChannelList, &T::sigDemoWaveformChanged, this, &P::sigDemoWaveformChanged);
    connect(poChannelList, &T::sigEnableCardIDIndicator, this, &P::sigEnableCardIDIndicator);
    connect(poChannelList, &T::sigImportRecentFile, this, &P::sigImportRecentFile);
    connect(poChannelList, &T::sigUpdatePreview, this, &P::sigUpdatePreview);
    connect(poChannelList, &T::sigImportQVX, this, &P::sigImportQVX);
    connect(poChannelList, &T::sigImportQZB, this, &P::sigImportQZB);
    connect(poChannelList, &T::sigImportWAVE, this, &P::sigImportWAVE);
    connect(poChannelList, &T::sigImportASCII, this, &P::sigImportASCII);
    connect(poChannelList, &T::sigImportPureBinary, this, &P::sigImportPureBinary);
}

void QVX_DlgChannels::vRetranslate()
{
    poChannelList->vRetranslate();
}

void QVX_DlgChannels::vAddCalculationAction(const QString &sName, const QString &sShortName,
                                            const QString &sGroupName, const QIcon &oIcon, int32_t lJobTypeId)
{
    poChannelList->vAddCalculationAction(sName, sShortName, sGroupName, oIcon, lJobTypeId);
}

// Without a tree the result is an empty vector rather than null, so callers can loop over it
// directly.
std::vector<QVX_Channel *> QVX_DlgChannels::oGetSelectedChannels() const
{
    return poChannelList ? poChannelList->oGetSelectedChannels() : std::vector<QVX_Channel *>{};
}

ChannelDialogState QVX_DlgChannels::oGetDialogState() const
{
    return poChannelList->oGetDialogState();
}

void QVX_DlgChannels::vSetDialogState(ChannelDialogState oState)
{
    poChannelList->vSetDialogState(oState);
}

void QVX_DlgChannels::slAddChannel(QVX_Channel *poChannel)
{
    // A channel a job thread added comes through a queued emission.
    QVX_HAPPENS_AFTER(poChannel);
    poChannelList->vAddChannel(poChannel);
}

void QVX_DlgChannels::slRemoveChannel(QVX_Channel *poChannel)
{
    // The tree takes a list, so the single channel is wrapped in one. The vector lives only until
    // this slot returns; its address must not be kept.
    std::vector<QVX_Channel *> vpoChannels{poChannel};
    poChannelList->vRemoveChannels(&vpoChannels, true);
}

void QVX_DlgChannels::slAddDigitalBus(QVX_DigitalBus *poDigitalBus)
{
    poChannelList->vAddDigitalBus(poDigitalBus);
}

void QVX_DlgChannels::slClear()
{
    poChannelList->vClear();
}

void QVX_DlgChannels::slUpdate()
{
    poChannelList->vUpdate();
}

void QVX_DlgChannels::slUpdateDIChEnableStates()
{
    poChannelList->vUpdateDIChEnableStates();
}

void QVX_DlgChannels::slSetChannelValid(QVX_Channel *poChannel, bool bState)
{
    poChannelList->vSetChannelValid(poChannel, bState);
}

void QVX_DlgChannels::slSetChCalcJobAborted(int lJobID)
{
    poChannelList->vSetChCalcJobAborted(lJobID);
}

// The vector stays the sender's and is only handed through, so it has to be used up during the
// call.
void QVX_DlgChannels::slDisableCorrespondDICh(std::vector<QVX_DevDOChannel *> *pvpoChannels)
{
    poChannelList->vDisableCorrespondDICh(pvpoChannels);
}

// Example with a minimum of 1000 ms: a report of 0 at clock 5000 stores 5000 and is held back. 40
// percent at 6000 is held back too, because 1000 is not greater than 1000. 55 percent at 6001
// reaches the tree.
void QVX_DlgChannels::slSetChCalcProgress(const QString &sChName, unsigned int dwProgress)
{
    // Final reports skip the clock and the map, so the end of a calculation shows even if it was
    // short or the setting is -1. The stored start stays as it was; the next run of the same name
    // depends on its report of 0 to renew it.
    if (dwProgress > 99) {
        poChannelList->vSetChCalcProgress(sChName, dwProgress);
        return;
    }
    QHash<QString, int64_t> &roStarts = roProgressStarts();
    const int64_t lNow = g_pfnClock();
    // A name seen for the first time starts its time now, whatever its percentage. A calculation
    // whose first report is 30 percent is measured from that report.
    auto it = roStarts.find(sChName);
    if (it == roStarts.end())
        it = roStarts.insert(sChName, lNow);
    if (dwProgress == 0)
        it.value() = lNow;
    // Without settings the limit is one second. The -1 check comes after the start time has been
    // stored, so the times are already right if the setting is changed during a calculation.
    const int32_t lMinMs = poSettings ? poSettings->m_lMinTimeToShowCalcProgress : 1000;
    if (lMinMs == -1)
        return;
    // The comparison is strict: even with a limit of 0, a report in the same millisecond as the
    // start is held back.
    if (lNow - it.value() > lMinMs)
        poChannelList->vSetChCalcProgress(sChName, dwProgress);
}

// The key is relayed first, then the event is marked as ignored so that Qt offers it to the parent
// widget too. The base class handler is not called, so none of its own key handling takes place
// here.
void QVX_DlgChannels::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}
