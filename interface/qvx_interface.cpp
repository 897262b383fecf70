// SPDX-License-Identifier: GPL-3.0-or-later
#include "interface/qvx_interface.h"
#include "qvxe_interface.h"

#include "interface/qvx_interfacecontrol.h"
#include "interface/qvx_interfaceread.h"
#include "interface/qvx_interfacewrite.h"
#include "settings/cardsettings/qvx_settingobject.h"
#include "settings/devices/qvx_channel.h"

QVX_Interface::QVX_Interface(QVX_Settings* poSettings) : QObject(nullptr)
{
    m_poReader = new QVX_InterfaceRead(poSettings);
    m_poWriter = new QVX_InterfaceWrite(poSettings);
    m_poControl = new QVX_InterfaceControl(poSettings, m_poReader, m_poWriter);

    QVX_InterfaceControl* c = m_poControl;
    connect(c, &QVX_InterfaceControl::sigHardwareReady, this, &QVX_Interface::sigHardwareReady);
    connect(c, &QVX_InterfaceControl::sigStatusChanged, this, &QVX_Interface::sigStatusChanged);
    connect(c, &QVX_InterfaceControl::sigUpdateGuiElements, this, &QVX_Interface::sigUpdateGuiElements);
    connect(c, &QVX_InterfaceControl::sigErrorOccurred, this, &QVX_Interface::sigErrorOccurred);
    connect(c, &QVX_InterfaceControl::sigAdvQVXControlSettingsChanged, this,
            &QVX_Interface::sigAdvQVXControlSettingsChanged);
    connect(c, &QVX_InterfaceControl::sigSetHardwareBusy, this, &QVX_Interface::sigSetHardwareBusy);
    connect(c, &QVX_InterfaceControl::sigUpdateGuiState, this, &QVX_Interface::sigUpdateGuiState);
    connect(c, &QVX_InterfaceControl::sigLoopNextCycle, this, &QVX_Interface::sigLoopNextCycle);
    connect(c, &QVX_InterfaceControl::sigNextRunStarted, this, &QVX_Interface::sigNextRunStarted);
    connect(c, &QVX_InterfaceControl::sigAddChToDisplays, this, &QVX_Interface::sigAddChToDisplays);
    connect(c, &QVX_InterfaceControl::sigUpdateFileToolBar, this, &QVX_Interface::sigUpdateFileToolBar);
    connect(c, &QVX_InterfaceControl::sigStartBarChartMode, this, &QVX_Interface::sigStartBarChartMode);
    connect(c, &QVX_InterfaceControl::sigMultiPurposeChanged, this, &QVX_Interface::sigMultiPurposeChanged);
}

QVX_Interface::~QVX_Interface()
{
    delete m_poControl;
    delete m_poReader;
    delete m_poWriter;
}

uint32_t QVX_Interface::initHardware() { return m_poControl->initHardware(); }
uint32_t QVX_Interface::closeHardware() { return m_poControl->closeHardware(); }
uint32_t QVX_Interface::lockHardware(bool bIgnoreSync) { return m_poControl->lockHardware(bIgnoreSync); }
uint32_t QVX_Interface::unlockHardware() { return m_poControl->unlockHardware(); }
void QVX_Interface::addSelectedDevices() { m_poControl->addSelectedDevices(); }
void QVX_Interface::readEngineSettings() { m_poControl->readEngineSettings(); }
uint32_t QVX_Interface::writeEngineSettings() { return m_poControl->writeEngineSettings(); }
uint32_t QVX_Interface::writeEngineSetting(QVX_InternalSettingBase* poEntry)
{
    return m_poControl->writeEngineSetting(poEntry);
}
QString QVX_Interface::engineErrorText(uint32_t dwCode) { return m_poControl->engineErrorText(dwCode); }

uint32_t QVX_Interface::createChannels() { return m_poControl->createChannels(); }
uint32_t QVX_Interface::setupMode() { return m_poControl->setupMode(); }
uint32_t QVX_Interface::setupChannelMasks() { return m_poControl->setupChannelMasks(); }
uint32_t QVX_Interface::setupClock() { return m_poControl->setupClock(); }
uint32_t QVX_Interface::setupInputHardware() { return m_poControl->setupInputHardware(); }
uint32_t QVX_Interface::setupOutputHardware() { return m_poControl->setupOutputHardware(); }
uint32_t QVX_Interface::setupAIChannel(QVX_DevAIChannel* poChannel)
{
    return m_poControl->setupAIChannel(poChannel);
}
uint32_t QVX_Interface::setupDIChannel(QVX_DevDIChannel* poChannel)
{
    return m_poControl->setupDIChannel(poChannel);
}
uint32_t QVX_Interface::setupAOChannel(QVX_DevAOChannel* poChannel)
{
    return m_poControl->setupAOChannel(poChannel);
}
uint32_t QVX_Interface::setupDOChannel(QVX_DevDOChannel* poChannel)
{
    return m_poControl->setupDOChannel(poChannel);
}
uint32_t QVX_Interface::setupPulseGenerators() { return m_poControl->setupPulseGenerators(); }
uint32_t QVX_Interface::startPulseGenerators() { return m_poControl->startPulseGenerators(); }
uint32_t QVX_Interface::stopPulseGenerators() { return m_poControl->stopPulseGenerators(); }
uint32_t QVX_Interface::triggerPulseGenerators() { return m_poControl->triggerPulseGenerators(); }
uint32_t QVX_Interface::applySetupRecord(const SetupRecord& oRecord)
{
    return m_poControl->applySetupRecord(oRecord);
}
uint32_t QVX_Interface::applyDirectDriverAccess() { return m_poControl->applyDirectDriverAccess(); }
uint32_t QVX_Interface::setDemoWaveform(QVX_Device* poDevice, int32_t lWaveform)
{
    return m_poControl->setDemoWaveform(poDevice, lWaveform);
}
uint32_t QVX_Interface::setCardIdIndicator(QVX_Device* poDevice, bool bOn)
{
    return m_poControl->setCardIdIndicator(poDevice, bOn);
}

uint32_t QVX_Interface::resetHardware() { return m_poControl->resetHardware(); }
uint32_t QVX_Interface::resetTimestamps() { return m_poControl->resetTimestamps(); }
uint32_t QVX_Interface::writeSetup() { return m_poControl->writeSetup(); }
uint32_t QVX_Interface::startInput(QVX_File* poStorage, bool bStartPolling)
{
    return m_poControl->startInput(poStorage, bStartPolling);
}
uint32_t QVX_Interface::startOutput(bool bStartPolling) { return m_poControl->startOutput(bStartPolling); }
uint32_t QVX_Interface::stopHardware(bool bStop, bool bWait, bool bEndPolling, bool bAbortJobWait)
{
    return m_poControl->stopHardware(bStop, bWait, bEndPolling, bAbortJobWait);
}
uint32_t QVX_Interface::haltHardware() { return m_poControl->haltHardware(); }
uint32_t QVX_Interface::forceTrigger() { return m_poControl->forceTrigger(); }
uint32_t QVX_Interface::enableTrigger(bool bEnable) { return m_poControl->enableTrigger(bEnable); }
void QVX_Interface::markSetupChanged() { m_poControl->markSetupChanged(); }

uint32_t QVX_Interface::openFile(QVX_File* poStorage, uint32_t dwMode)
{
    return m_poControl->openFile(poStorage, dwMode);
}
uint32_t QVX_Interface::closeFile(QVX_File* poStorage) { return m_poControl->closeFile(poStorage); }
uint32_t QVX_Interface::prepareTargetFile(QVX_File*& rpoStorage)
{
    return m_poControl->prepareTargetFile(rpoStorage);
}
uint32_t QVX_Interface::importFile(QVX_File* poStorage, bool bReplace, bool bAddNew, bool bImport,
                                   std::vector<QVX_Channel*>* pvoReplaced,
                                   const QMap<QString, int32_t>* poNumberMap)
{
    return m_poControl->importFile(poStorage, bReplace, bAddNew, bImport, pvoReplaced, poNumberMap);
}
uint32_t QVX_Interface::updateChannelInfos(QVX_File* poStorage)
{
    return m_poControl->updateChannelInfos(poStorage);
}

uint32_t QVX_Interface::startCalibration(QVX_Device* poDevice)
{
    return m_poControl->startCalibration(poDevice);
}
uint32_t QVX_Interface::abortCalibration(QVX_Device* poDevice)
{
    return m_poControl->abortCalibration(poDevice);
}
uint32_t QVX_Interface::readCalibrationStatus(QVX_Device* poDevice, bool& rbRunning, uint32_t& rdwProgress,
                                              QString& rsText)
{
    return m_poControl->readCalibrationStatus(poDevice, rbRunning, rdwProgress, rsText);
}

void QVX_Interface::slHwSettingsChanged() { m_poControl->slHwSettingsChanged(); }

bool QVX_Interface::bDriverSetupHasSection(const QString& sSection, bool bCreate)
{
    return QVXDrv_bDriverSetupHasSection(sSection.toLatin1().constData(), bCreate);
}

bool QVX_Interface::bDriverSetupRemoveSection(const QString& sSection)
{
    return QVXDrv_bDriverSetupRemoveSection(sSection.toLatin1().constData());
}

bool QVX_Interface::bDriverSetupReadInt(const QString& sSection, const QString& sKey, uint32_t& rdwValue,
                                        uint32_t dwDefault, bool bCreate)
{
    return QVXDrv_bDriverSetupReadInt(sSection.toLatin1().constData(), sKey.toLatin1().constData(), &rdwValue,
                                      dwDefault, bCreate);
}

bool QVX_Interface::bDriverSetupWriteInt(const QString& sSection, const QString& sKey, uint32_t dwValue,
                                         bool bCreate)
{
    return QVXDrv_bDriverSetupWriteInt(sSection.toLatin1().constData(), sKey.toLatin1().constData(), dwValue,
                                       bCreate);
}
