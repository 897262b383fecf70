// SPDX-License-Identifier: GPL-3.0-or-later
// Quick settings from the "Input Channels" dock of the program as it starts
// (runQuvex6, no start manager) on the demo digitizer SN100000 and the demo
// digital I/O card SN100002: another range chosen for input 0 shows in the
// Range column, is what the card is set to and what the next Singleshot's
// data carry; inputs 2 and 3 disabled stay out of that acquisition; the
// "Rectangle" demo waveform chosen on the digitizer's card row makes input
// 0's samples the simulated rectangle (two levels, +A and -A). Exit code 0
// when every check holds.
#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>

#include "displays/analog/qvx_analogdisplay.h"
#include "interface/qvx_control.h"
#include "settings/qvx_datarequestsettings.h"
#include "displays/control/qvx_displaycontrol.h"
#include "interface/qvx_dataaccessinterface.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/app/qvxappwait.h"
#include "tests/support/qvx_testpaths.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "qvxe_interface.h"
#include "qvxe_source/qvxe_structs.h"
#include "tests/support/krvm_demo_signal.h"

namespace {

QStringList g_lsFailures;
bool g_bChecked = false;

void vCheck(bool bOk, const QString &sWhat)
{
    if (!bOk)
        g_lsFailures.append(sWhat);
}

// Polls bOk every 20 ms; then runs vThen, or records sFailure and closes
// the window once the bound ran out.
void vWaitFor(QVX_MainWindow *poWindow, std::function<bool()> bOk, std::function<void()> vThen,
              const QString &sFailure, int lBoundMs = 30000)
{
    auto poClock = std::make_shared<QElapsedTimer>();
    poClock->start();
    auto *poTimer = new QTimer(poWindow);
    QObject::connect(poTimer, &QTimer::timeout, poWindow, [=]() {
        if (bOk()) {
            poTimer->stop();
            poTimer->deleteLater();
            vThen();
        } else if (poClock->elapsed() > lBoundMs) {
            poTimer->stop();
            poTimer->deleteLater();
            g_lsFailures.append(sFailure);
            poWindow->close();
        }
    });
    poTimer->start(20);
}


int32_t g_lChosenMax = 0;

// Input 0's samples of the last run: the distinct values, or none when the
// data cannot be read.
std::set<int32_t> oDistinctSamples(QVX_FileChannel *poData)
{
    std::set<int32_t> oValues;
    QVX_File *poFile = poData ? poData->poGetFile() : nullptr;
    if (!poFile)
        return oValues;
    QVX_DataAccessInterface oAccess(QVX_Settings::poGetInstance()->poGetEngine());
    oAccess.clearChannelSelection();
    oAccess.selectAnalogChannel(0);
    if (oAccess.readDataBlock(poFile, 0) != 0)
        return oValues;
    const ST_QVXE_BLOCKRESULT &ro = oAccess.roGetResult();
    const void *pv = ro.apvAData[oAccess.selectedChannelPos(0)];
    // The block may be longer than the run: only the recorded samples.
    const uint32_t dwLen = static_cast<uint32_t>(
        std::min<int64_t>(oAccess.dwGetReadLength(), std::max<int64_t>(0, poData->qwGetLen(false))));
    for (uint32_t i = 0; pv && i < dwLen; ++i) {
        if (ro.lSampleType == QVXE_SAMPLES_INT16)
            oValues.insert(static_cast<const int16_t *>(pv)[i]);
        else if (ro.lSampleType == QVXE_SAMPLES_INT32)
            oValues.insert(static_cast<const int32_t *>(pv)[i]);
    }
    oAccess.freeCurrentBlock(poFile, true);
    return oValues;
}

// The range stored for the card's input 0, as the engine reads it back.
int32_t lStoredRange()
{
    ST_QVXE_AISET st{};
    const uint32_t dwResult = QVXHW_GetCurrentSetup(QVX_Settings::poGetInstance()->poGetEngine(), 0,
                                                    QVXE_SID_AISET, 0, &st, sizeof st);
    return dwResult == 0 ? int32_t(st.dwIRange) : -1;
}

// The card inputs "Analog Display(0)" shows.
std::set<QVX_Channel *> oShownInputs()
{
    std::set<QVX_Channel *> o;
    auto *poDisplay = qobject_cast<QVX_AnalogDisplay *>(QVX_DisplayControl::poGetInstance()->getAnalogDisplay(0));
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    for (QVX_DevAIChannel *po : poCard->m_voAIChannels)
        if (poDisplay && poDisplay->getDataRequest()->bContainsChannelId(po->lGetChID()))
            o.insert(po);
    return o;
}

void vCheckAcquisition(QVX_MainWindow *poWindow, QVX_Device *poCard)
{
    QVX_DevAIChannel *poInput = poCard->m_voAIChannels.at(0);
    QVX_FileChannel *poData = poInput->poGetFileChannel();
    vCheck(poData && poData->lGetRangeMax() == g_lChosenMax,
           QString("the acquired data of input 0 carry the range %1 mV, not %2 mV")
               .arg(poData ? poData->lGetRangeMax() : 0)
               .arg(g_lChosenMax));
    for (int i : {2, 3}) {
        QVX_FileChannel *poOff = poCard->m_voAIChannels.at(i)->poGetFileChannel();
        vCheck(!poOff || !poOff->bIsDataValid(), QString("disabled input %1 was acquired").arg(i));
    }
    const std::set<int32_t> oValues = oDistinctSamples(poData);
    // The rectangle's two levels are its amplitude in the chosen range.
    const double dFullCode = poData ? double((int64_t(1) << (poData->wGetResolution() - 1)) - 1) : 0.0;
    const auto lLevel = int32_t(std::lround(krvmdemo::dAmplitudeMv(0) / g_lChosenMax * dFullCode));
    vCheck(oValues == std::set<int32_t>{-lLevel, lLevel},
           QString("input 0 shows %1 distinct sample values, not a rectangle of +-%4: %2 ... %3")
               .arg(oValues.size())
               .arg(oValues.empty() ? 0 : *oValues.begin())
               .arg(oValues.empty() ? 0 : *oValues.rbegin())
               .arg(lLevel));
    poWindow->close();
}

bool bRunCommands(QVX_MainWindow *poWindow)
{
    auto *poTree = poWindow->findChild<QVX_DlgChannelList *>("poChannelList");
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    vCheck(poTree && poCard && poCard->m_voAIChannels.size() == 4, "no tree or no four-input digitizer");
    if (!poTree || !poCard || poCard->m_voAIChannels.size() != 4)
        return false;
    // A range other than the demo card's starting ± 1 V that holds the
    // input's signal, so that its samples show the range.
    QVX_DevAIChannel *poInput = poCard->m_voAIChannels.at(0);
    QAction *poRange = nullptr;
    for (auto it = poTree->oRangeActions.constBegin(); it != poTree->oRangeActions.constEnd() && !poRange; ++it)
        if (it.key() != poInput->lGetCurrentRangeMax() && it.key() >= krvmdemo::dAmplitudeMv(0)) {
            poRange = it.value();
            g_lChosenMax = it.key();
        }
    vCheck(poRange != nullptr, "the digitizer offers a single range");
    if (!poRange)
        return false;
    poTree->vDeselectAll();
    poTree->poFindRow(poInput)->setSelected(true);
    vCheck(poTree->dwGatherSelAIChannels() == 1, "selecting input 0 gathers another count");
    poTree->slSetAIContextSelection(poRange);
    vCheck(poInput->lGetCurrentRangeMax() == g_lChosenMax, "input 0 did not take the range");
    vCheck(poTree->poFindRow(poInput)->text(8) == poRange->text(),
           "the Range column shows " + poTree->poFindRow(poInput)->text(8) + ", not " + poRange->text());
    const int32_t lRangeIndex = poInput->lGetRangeIndex();
    vCheck(lStoredRange() == lRangeIndex,
           QString("the card stores range %1 for input 0, not %2").arg(lStoredRange()).arg(lRangeIndex));

    // The four inputs in the first analog display, as a user drops them
    // there; disabling two takes them out of it.
    QVX_DisplayControl *poDisplays = QVX_DisplayControl::poGetInstance();
    if (poDisplays->getNrOfDisplays(0) == 0)
        poWindow->slNewAnalogDisplay();
    auto *poDisplay = qobject_cast<QVX_AnalogDisplay *>(poDisplays->getAnalogDisplay(0));
    vCheck(poDisplay != nullptr, "no analog display to show the inputs in");
    if (!poDisplay)
        return false;
    std::vector<QVX_Channel *> vpoInputs(poCard->m_voAIChannels.begin(), poCard->m_voAIChannels.end());
    poDisplay->slAddChannels(&vpoInputs, false);
    vCheck(oShownInputs().size() == 4, QString("the display shows %1 inputs, not 4").arg(oShownInputs().size()));

    poTree->vDeselectAll();
    for (int i : {2, 3})
        poTree->poFindRow(poCard->m_voAIChannels.at(i))->setSelected(true);
    poTree->dwGatherSelAIChannels();
    poTree->slSetAIContextSelection(poTree->poActAIDisable);
    vCheck(!poCard->m_voAIChannels.at(2)->bIsEnabled() && !poCard->m_voAIChannels.at(3)->bIsEnabled(),
           "inputs 2 and 3 are still enabled");
    const std::set<QVX_Channel *> oShown = oShownInputs();
    vCheck(oShown.size() == 2 && oShown.count(poCard->m_voAIChannels.at(0)) && oShown.count(poCard->m_voAIChannels.at(1)),
           QString("after disabling inputs 2 and 3 the display shows %1 inputs").arg(oShown.size()));

    poTree->poCurrentItem = static_cast<QVX_TreeChannelItem *>(poTree->poFindRow(poInput)->parent());
    poTree->poActDemoRectangle->trigger();

    poWindow->poActToggleTriggerEnable->setChecked(true);
    vWaitFor(
        poWindow, [poWindow]() { return poWindow->poActStartSingle->isEnabled(); },
        [poWindow, poCard, poInput]() {
            poWindow->poActStartSingle->trigger();
            vWaitFor(
                poWindow,
                [poWindow, poInput]() {
                    return !poWindow->poGetControl()->bIsHardwareBusy() && !poWindow->poActStartSingle->isChecked() &&
                           poInput->poGetFileChannel() && poInput->poGetFileChannel()->bIsDataValid();
                },
                [poWindow, poCard]() { vCheckAcquisition(poWindow, poCard); },
                "the Singleshot never ended with valid data of input 0");
        },
        "Singleshot never became available");
    return true;
}

void vPoll()
{
    static QPointer<QVX_MainWindow> s_poSeen;
    for (QWidget *poWidget : QApplication::topLevelWidgets()) {
        auto *poWindow = qobject_cast<QVX_MainWindow *>(poWidget);
        // Looked at once the delayed start-up has returned and the program
        // is at rest, as a user finds it.
        if (!poWindow || !qvxwait::bStartupReturned(poWindow) || !poWindow->isVisible() || s_poSeen ||
            !qvxrow::bAtRest(poWindow))
            continue;
        s_poSeen = poWindow;
        QTimer::singleShot(0, poWindow, [poWindow]() {
            g_bChecked = true;
            if (!bRunCommands(poWindow))
                poWindow->close();
        });
    }
}

void vOnApplication()
{
    auto *poTimer = new QTimer(qApp);
    QObject::connect(poTimer, &QTimer::timeout, &vPoll);
    poTimer->start(20);
    QTimer::singleShot(120000, qApp, [] {
        g_lsFailures.append("the checks did not end within 120 s");
        QApplication::exit(1);
    });
}

}  // namespace

Q_COREAPP_STARTUP_FUNCTION(vOnApplication)

int main(int, char *[])
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxchannelsettings";
    if (!bPrepareAppTestHome(sDir)) {
        std::fprintf(stderr, "FAIL: cannot prepare %s\n", qPrintable(sDir));
        return 1;
    }
    vResetAppProgramSettings();
    if (!bPrepareDigitizerAndDigitalCards(sDir)) {
        std::fprintf(stderr, "FAIL: cannot write the driver setup file\n");
        return 1;
    }
    const int lResult = lRunQuvex6({});
    vCheck(lResult == 0, QString("the program ended with %1").arg(lResult));
    vCheck(g_bChecked, "the commands never ran");
    for (const QString &sFailure : qAsConst(g_lsFailures))
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(sFailure));
    if (g_lsFailures.isEmpty())
        std::printf("PASS: range, disabled inputs and the rectangle reach the next Singleshot\n");
    return g_lsFailures.isEmpty() ? 0 : 1;
}
