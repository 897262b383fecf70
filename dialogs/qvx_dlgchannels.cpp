// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_dlgchannels.h"

#include <QKeyEvent>
#include <QVBoxLayout>

#include "qvx_devaichannel.h"
#include "qvx_devdichannel.h"
#include "qvx_device.h"
#include "qvx_digitalbus.h"
#include "qvx_dlgchannellist.h"
#include "qvx_file.h"
#include "qvx_settingobject.h"

QVX_DlgChannels::QVX_DlgChannels(QVX_Settings *poSettings, QVX_CalculationControl *poCalcControl, QWidget *poParent, Qt::WindowFlags oFlags)
    : QVX_SetupDialog(poParent, oFlags)
{
    QVBoxLayout *poLayout = new QVBoxLayout(this);
    poChannelList = new QVX_DlgChannelList(poSettings, poCalcControl, this);
    poChannelList->setObjectName(QStringLiteral("poChannelList"));
    poLayout->addWidget(poChannelList, 0);

    using T = QVX_DlgChannelList;
    using P = QVX_DlgChannels;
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

void QVX_DlgChannels::retranslate()
{
    poChannelList->vRetranslate();
}

void QVX_DlgChannels::vAddCalculationType(const QString &sName, const QString &sShortName,
                                          const QString &sGroupName, const QIcon &oIcon, int lJobTypeId)
{
    m_lsCalculationTypes.append(sShortName);
    poChannelList->vAddCalculationAction(sName, sShortName, sGroupName, oIcon, lJobTypeId);
}

void QVX_DlgChannels::slAddChannel(QVX_Channel *poChannel)
{
    poChannelList->vAddChannel(poChannel);
}

void QVX_DlgChannels::slRemoveChannel(QVX_Channel *poChannel)
{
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
}

void QVX_DlgChannels::slUpdateDIChEnableStates()
{
}

void QVX_DlgChannels::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}

void QVX_DlgChannels::slSetChCalcProgress(const QString &, unsigned int) {}
