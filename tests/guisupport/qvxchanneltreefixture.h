// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <map>
#include <memory>

#include "qvxe_source/qvxe_structs.h"

class QVX_CalcJob;
class QVX_Channel;
class QVX_DevAIChannel;
class QVX_DevDIChannel;
class QVX_Device;
class QVX_DigitalBus;
class QVX_DlgChannelList;
class QVX_File;
class QVX_FileAIChannel;
class QVX_TreeChannelItem;

/// The input channel tree over hand-built cards, for the tree's menu and
/// mouse tests: card 0 analog (type 0x4440), card 1 digital (0x7510), card 2
/// whose lines switch together (0x7511) in a fresh settings object; the test
/// adds channels by name, then the tree is built over every named channel
/// and a bus "bus", and rows are found by name. GUI thread only.
class QVX_ChannelTreeFixture
{
public:
    virtual ~QVX_ChannelTreeFixture();

    /// An analog input's information: one path with the ranges ±llRanges mV,
    /// each with the offset span lOffMin ... lOffMax (step 1), 16 bits.
    static ST_QVXE_AIINFO stAnalogInfo(const QList<int32_t> &llRanges, int32_t lOffMin, int32_t lOffMax,
                                       uint32_t dwFeatures);

protected:
    /// A fresh settings object (and plug-in manager) in single mode whose
    /// plug-ins folder is sPlugInsDir, with the three cards; bDemoAnalog
    /// makes the analog card a demo card (demo waveform 2).
    void vAddCards(const QString &sPlugInsDir, bool bDemoAnalog);
    /// An enabled input of the analog card, single-ended, DC, ±1 V, at
    /// index (inputs so far) × lIndexStep.
    QVX_DevAIChannel *poAddInput(const QString &sName, const ST_QVXE_AIINFO &stInfo, int32_t lIndexStep);
    /// A digital line of card dwCard with termination and a threshold of
    /// 200 ... 1000 mV in steps of lStep, set to 600 mV.
    QVX_DevDIChannel *poAddLine(QVX_Device *poCard, uint32_t dwCard, const QString &sName, int32_t lStep);
    /// A valid calculated result of poJob on x axis lAxis.
    QVX_FileAIChannel *poAddResult(const QString &sName, QVX_CalcJob *poJob, int lAxis);
    /// "imp", a valid channel imported from the data file "/data/bench.qvxdat".
    void vAddImported();
    /// The tree over every named channel and the bus "bus", expanded,
    /// 600 x 900 and shown.
    void vBuildTree();
    /// The tree, the bus, the settings and the plug-in manager go.
    void vDropTree();
    /// The data file and the cards go (after the test's jobs).
    void vDropCards();

    /// The row of a channel by name, of "Analog Input", "Digital Input",
    /// "Import", "Calculation", "card" (the analog card) or "frequency
    /// node"; nullptr for none. A test's own row names come first.
    virtual QVX_TreeChannelItem *poRow(const QString &sName) const;
    /// Selects exactly the rows named (a test failure for a name without a row).
    void vSelect(const QStringList &lsNames);

    std::unique_ptr<QVX_Device> m_poAnalog;
    std::unique_ptr<QVX_Device> m_poDigital;
    std::unique_ptr<QVX_Device> m_poGrouped;
    std::unique_ptr<QVX_File> m_poDataFile;
    std::unique_ptr<QVX_DigitalBus> m_poBus;
    std::unique_ptr<QVX_DlgChannelList> m_poTree;
    std::map<QString, QVX_Channel *> m_oByName;
};
