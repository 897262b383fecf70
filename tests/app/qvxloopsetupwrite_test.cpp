// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// A setup change made during a Loop (runQuvex6, demo digitizer: a second
// channel switched on after the second cycle) reaches the card once, at the
// start of the next cycle, and not again at every later one. The witness is
// the card's own write log (the demo driver's): over the four cycles after
// the change the channel mask and the sample rate, which every setup write
// of the card carries, are written once, the mask with the new channel.
#include "interface/qvx_control.h"
#include "qvx_mainwindow.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxsimcardlog.h"
#include "widgets/toolbars/qvx_action.h"

#include <memory>

namespace {
using qvxrow::vCheck;

constexpr int kChangeAfter = 2;      // cycles before the change
constexpr int kCyclesAfter = 4;      // cycles watched after it
bool g_bDone = false;

void vRun(QVX_MainWindow *poWindow)
{
    auto poLog = std::make_shared<SimCardLog>();
    QVX_Device *poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVX_DevAIChannel *poSecond = poCard ? poCard->m_voAIChannels.value(1) : nullptr;
    vCheck(poSecond, "no demo card with two analog inputs");
    const QString sNoLog = poCard ? poLog->sStart(int(poCard->m_dwSerialNumber)) : QString("no card");
    vCheck(sNoLog.isEmpty(), sNoLog);
    if (!poSecond || !sNoLog.isEmpty()) {
        poWindow->close();
        return;
    }
    auto plCycles = std::make_shared<int>(0);
    QObject::connect(poWindow->poGetControl(), &QVX_Control::sigDataReady, poWindow,
                     [poWindow, poLog, poSecond, plCycles] {
        ++*plCycles;
        if (*plCycles == kChangeAfter) {
            // The user's change during the Loop, handed to the control as the
            // channel tree hands it.
            poLog->vRestart();
            poSecond->vSetEnabled(!poSecond->bIsEnabled());
            poWindow->poGetControl()->slSetupChMasks();
        } else if (*plCycles == kChangeAfter + kCyclesAfter) {
            poWindow->poActStopHardware->trigger();
            const std::vector<KrvmSimWrite> voWrites = poLog->voWrites();
            int lMasks = 0;
            int lRates = 0;
            for (const KrvmSimWrite &ro : voWrites) {
                lMasks += ro.dwRegister == KRV_CHENABLE ? 1 : 0;
                lRates += ro.dwRegister == KRV_SAMPLERATE ? 1 : 0;
            }
            vCheck(lMasks == 1 && lRates == 1,
                   QString("over %1 cycles after the change the channel mask was written %2 times and the sample "
                           "rate %3 times (once each expected): %4")
                       .arg(kCyclesAfter)
                       .arg(lMasks)
                       .arg(lRates)
                       .arg(poLog->sWrites()));
            const KrvmSimWrite *poMask = poLastWrite(voWrites, KRV_CHENABLE);
            vCheck(poMask && ((poMask->llValue >> 1) & 1) == (poSecond->bIsEnabled() ? 1 : 0),
                   "the channel mask written does not hold the second channel as switched");
            g_bDone = true;
            poWindow->close();
        }
    });
    poWindow->poActToggleTriggerEnable->setChecked(true);
    poWindow->poActLoop->trigger();
}
}  // namespace

int main()
{
    qvxrow::Row oRow;
    oRow.sName = "qvxloopsetupwrite";
    oRow.fnRun = &vRun;
    oRow.fnChecked = [] { return g_bDone; };
    oRow.sNotChecked = "the Loop's cycles were not counted";
    oRow.sPass = "a setup change in a Loop is written to the card once";
    return qvxrow::lRun(oRow);
}
