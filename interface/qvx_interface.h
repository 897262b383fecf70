// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMap>
#include <QObject>
#include <QString>
#include <QVector>

#include <cstdint>
#include <vector>

#include "settings/qvx_cardmodelfwd.h"

class QVX_Channel;
class QVX_File;
class QVX_InterfaceControl;
class QVX_InterfaceRead;
class QVX_InterfaceWrite;
class QVX_InternalSettingBase;
class QVX_SettingObject;
class QVX_Settings;
struct SetupRecord;

// The one object through which the GUI reaches the data engine and the
// cards. It owns the engine reader, the setup writer and the engine
// connection, and hands every request on to the connection unchanged: each
// operation returns what the connection's operation of the same name
// returns (32-bit result codes: 0 success, engine codes, or the GUI's own
// 0x110000xx codes). The connection's signals are relayed as the facade's
// own, with the same arguments.
//
// Created by the main window after the settings singleton; the engine is
// not started here but by the first initHardware. GUI thread only; the
// status thread reaches the connection through its queued connections, so
// the relays run on the GUI thread too.
class QVX_Interface : public QObject
{
    Q_OBJECT

public:
    // poSettings is not owned and must outlive the facade.
    explicit QVX_Interface(QVX_Settings* poSettings);
    // Deletes the connection first (it ends the status thread), then the
    // reader, then the writer. The engine is not stopped: closeHardware
    // comes first.
    ~QVX_Interface() override;
    QVX_Interface(const QVX_Interface&) = delete;
    QVX_Interface& operator=(const QVX_Interface&) = delete;

    // The engine connection, for the run values the acquisition control
    // reads (run counter, run times, trigger-source flag, status thread).
    // Owned by the facade.
    QVX_InterfaceControl* poGetControl() const { return m_poControl; }
    QVX_InterfaceRead* poGetReader() const { return m_poReader; }
    QVX_InterfaceWrite* poGetWriter() const { return m_poWriter; }

    // Engine connection and card locking.
    uint32_t initHardware();
    uint32_t closeHardware();
    uint32_t lockHardware(bool bIgnoreSync);
    /// Lets go of the cards the last lock took; the lock masks stay.
    uint32_t unlockHardware();
    void addSelectedDevices();
    void readEngineSettings();
    uint32_t writeEngineSettings();
    uint32_t writeEngineSetting(QVX_InternalSettingBase* poEntry);
    QString engineErrorText(uint32_t dwCode);

    // Device channels and setups.
    uint32_t createChannels();
    uint32_t setupMode();
    uint32_t setupChannelMasks();
    uint32_t setupClock();
    uint32_t setupInputHardware();
    uint32_t setupOutputHardware();
    uint32_t setupAIChannel(QVX_DevAIChannel* poChannel);
    uint32_t setupDIChannel(QVX_DevDIChannel* poChannel);
    uint32_t setupAOChannel(QVX_DevAOChannel* poChannel);
    uint32_t setupDOChannel(QVX_DevDOChannel* poChannel);
    uint32_t setupPulseGenerators();
    uint32_t startPulseGenerators();
    uint32_t stopPulseGenerators();
    uint32_t triggerPulseGenerators();
    uint32_t applySetupRecord(const SetupRecord& oRecord);
    uint32_t applyDirectDriverAccess();
    uint32_t setDemoWaveform(QVX_Device* poDevice, int32_t lWaveform);
    uint32_t setCardIdIndicator(QVX_Device* poDevice, bool bOn);

    // Runs.
    uint32_t resetHardware();
    uint32_t resetTimestamps();
    uint32_t writeSetup();
    uint32_t startInput(QVX_File* poStorage, bool bStartPolling);
    uint32_t startOutput(bool bStartPolling);
    uint32_t stopHardware(bool bStop, bool bWait, bool bEndPolling, bool bAbortJobWait);
    uint32_t haltHardware();
    uint32_t forceTrigger();
    uint32_t enableTrigger(bool bEnable);
    void markSetupChanged();

    // Data files.
    uint32_t openFile(QVX_File* poStorage, uint32_t dwMode);
    uint32_t closeFile(QVX_File* poStorage);
    uint32_t prepareTargetFile(QVX_File*& rpoStorage);
    uint32_t importFile(QVX_File* poStorage, bool bReplace, bool bAddNew, bool bImport,
                        std::vector<QVX_Channel*>* pvoReplaced, const QMap<QString, int32_t>* poNumberMap);
    uint32_t updateChannelInfos(QVX_File* poStorage);
    uint32_t startCalibration(QVX_Device* poDevice);
    uint32_t abortCalibration(QVX_Device* poDevice);
    uint32_t readCalibrationStatus(QVX_Device* poDevice, bool& rbRunning, uint32_t& rdwProgress, QString& rsText);

    // The driver setup file, the card driver's configuration that it reads
    // when the hardware is initialised, through the engine's one reader and
    // writer of it: an edit replaces the file whole, a failed one leaves it
    // as it was and answers false; an unreadable file answers false to
    // everything. A missing key reads 0. No engine needed; names and keys
    // are Latin-1.
    static bool bDriverSetupHasSection(const QString& sSection, bool bCreate);
    static bool bDriverSetupRemoveSection(const QString& sSection);
    static bool bDriverSetupReadInt(const QString& sSection, const QString& sKey, uint32_t& rdwValue,
                                    uint32_t dwDefault, bool bCreate);
    static bool bDriverSetupWriteInt(const QString& sSection, const QString& sKey, uint32_t dwValue,
                                     bool bCreate);

public Q_SLOTS:
    // Resets the status thread's loop counter (the setup changed).
    void slHwSettingsChanged();

Q_SIGNALS:
    void sigHardwareReady();
    // The two arrays point into the status thread's record and are valid
    // only while the receivers run.
    void sigStatusChanged(int lStatus, qint64 llTransfBytes, uint32_t dwHWFillSize,
                          uint32_t dwSWFillSize, const uint32_t* adwHWFillSizes,
                          const uint32_t* adwSWFillSizes);
    void sigUpdateGuiElements(bool bUpdate);
    void sigErrorOccurred(uint32_t dwCode, uint32_t dwModule);
    void sigAdvQVXControlSettingsChanged();
    void sigSetHardwareBusy(bool bBusy);
    void sigUpdateGuiState();
    void sigLoopNextCycle();
    void sigNextRunStarted();
    void sigAddChToDisplays(QVector<QVX_Channel*>* pvoChannels);
    void sigUpdateFileToolBar();
    void sigStartBarChartMode();
    void sigMultiPurposeChanged(uint32_t dwDevice, QVX_SettingObject* poSetting);

private:
    QVX_InterfaceRead* m_poReader = nullptr;
    QVX_InterfaceWrite* m_poWriter = nullptr;
    QVX_InterfaceControl* m_poControl = nullptr;
};
