// SPDX-License-Identifier: GPL-3.0-or-later
// The wiring of the dock panels: each panel to the objects it drives (the
// acquisition control, the calculation control, the main window) and to the
// objects whose changes it shows. A connection is made only when both ends
// exist: docks that viewer mode or the cards in use leave out have none.
#include "qvx_mainwindow.h"

#include "qvx_barchartdisplay.h"
#include "qvx_calculationcontrol.h"
#include "qvx_control.h"
#include "qvx_dlgadvancedqvxcontrol.h"
#include "qvx_dlgclocksettings.h"
#include "qvx_dlgmodeoutputsettings.h"
#include "qvx_dlgmodesettings.h"
#include "qvx_dlgoutputtext.h"
#include "qvx_dlgprojectnavigator.h"
#include "qvx_dlgpulsegenerator.h"
#include "qvx_dlgselectfile.h"
#include "qvx_dlgtimestampsettings.h"
#include "qvx_dlgtrigsettings.h"
#include "qvx_devdichannel.h"
#include "qvx_project.h"
#include "qvx_settingobject.h"

void QVX_MainWindow::vConnectDockPanels()
{
    if (poDlgProjectNavigator)
        connect(poControl, &QVX_Control::sigDataReady, poDlgProjectNavigator,
                qOverload<>(&QVX_DlgProjectNavigator::slUpdate));

    if (poDlgClockSettings) {
        QVX_DlgClockSettings *poClock = poDlgClockSettings;
        connect(poClock, &QVX_DlgClockSettings::sigClockSettingsChanged, poControl, &QVX_Control::slSetupClock);
        connect(poClock, &QVX_DlgClockSettings::sigModeSettingsChanged, poControl, &QVX_Control::slSetupMode);
        connect(poClock, &QVX_DlgClockSettings::sigMultiPurposeChanged, poControl,
                &QVX_Control::slMultiPurposeChanged);
        connect(poClock, &QVX_DlgClockSettings::sigInterpolationChanged, poControl, &QVX_Control::slSetInterpolation);
        connect(poClock, &QVX_DlgClockSettings::sigClockSettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
        connect(poClock, &QVX_DlgClockSettings::sigModeSettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
        connect(poControl, &QVX_Control::sigClockObjUpdated, poClock, &QVX_DlgClockSettings::slUpdate);
        connect(poControl, &QVX_Control::sigEnableInterpolation, poClock, &QVX_DlgClockSettings::slEnableInterpolation);
    }

    // The two mode panels share five connections.
    auto vConnectMode = [this](auto *poMode) {
        using Panel = std::remove_pointer_t<decltype(poMode)>;
        connect(poMode, &Panel::sigModeSettingsChanged, poControl, &QVX_Control::slSetupMode);
        connect(poMode, &Panel::sigMemSettingsChanged, poControl, &QVX_Control::slSetupMem);
        connect(poMode, &Panel::sigModeSettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
        connect(poMode, &Panel::sigMemSettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
        connect(poControl, &QVX_Control::sigModeObjUpdated, poMode, qOverload<bool>(&Panel::slUpdate));
    };
    if (poDlgModeSettings) {
        vConnectMode(poDlgModeSettings);
        if (poDlgSelectFile)
            connect(poDlgSelectFile, &QVX_DlgSelectFile::sigFilePathChanged, poDlgModeSettings,
                    qOverload<>(&QVX_DlgModeSettings::slUpdate));
    }
    if (poDlgModeOutputSettings)
        vConnectMode(poDlgModeOutputSettings);

    if (poDlgTrigSettings) {
        QVX_DlgTrigSettings *poTrig = poDlgTrigSettings;
        connect(poTrig, &QVX_DlgTrigSettings::sigTrigSettingsChanged, poControl, &QVX_Control::slSetupTrigger);
        connect(poTrig, &QVX_DlgTrigSettings::sigTrigSettingsChanged, this, &QVX_MainWindow::slAppSettingsChanged);
        connect(poTrig, &QVX_DlgTrigSettings::sigMultiPurposeChanged, poControl, &QVX_Control::slMultiPurposeChanged);
        connect(poTrig, &QVX_DlgTrigSettings::sigDIChSettingsChanged, poControl, &QVX_Control::slSetupDevDIChannel);
        connect(poControl, &QVX_Control::sigTrigObjUpdated, poTrig, qOverload<bool>(&QVX_DlgTrigSettings::slUpdate));
        if (poDlgModeSettings)
            connect(poDlgModeSettings, &QVX_DlgModeSettings::sigModeSettingsChanged, poTrig,
                    qOverload<>(&QVX_DlgTrigSettings::slUpdate));
        if (poDlgModeOutputSettings)
            connect(poDlgModeOutputSettings, &QVX_DlgModeOutputSettings::sigModeSettingsChanged, poTrig,
                    qOverload<>(&QVX_DlgTrigSettings::slUpdate));
    }

    if (poDlgTimestampSettings) {
        QVX_DlgTimestampSettings *poTime = poDlgTimestampSettings;
        connect(poTime, &QVX_DlgTimestampSettings::sigResetTimestamp, poControl, &QVX_Control::slResetTimestamp);
        connect(poTime, &QVX_DlgTimestampSettings::sigTimestampSettingsChanged, this,
                &QVX_MainWindow::slAppSettingsChanged);
        if (poDlgTrigSettings)
            connect(poTime, &QVX_DlgTimestampSettings::sigTimestampSettingsChanged, poDlgTrigSettings,
                    qOverload<>(&QVX_DlgTrigSettings::slUpdate));
        connect(poControl, &QVX_Control::sigTimeObjUpdated, poTime,
                qOverload<bool>(&QVX_DlgTimestampSettings::slUpdate));
        if (poDlgClockSettings)
            connect(poDlgClockSettings, &QVX_DlgClockSettings::sigModeSettingsChanged, poTime,
                    qOverload<>(&QVX_DlgTimestampSettings::slUpdate));
    }

    if (poDlgOutputText) {
        connect(poControl, &QVX_Control::sigShowLoopInfo, poDlgOutputText, &QVX_DlgOutputText::slShowLoopInfo);
        connect(poControl, &QVX_Control::sigSetOutputText, this, &QVX_MainWindow::slAppendOutputText);
        connect(poControl, &QVX_Control::sigLoopInfo, this, &QVX_MainWindow::slLoopInfo);
    }

    if (poDlgAdvancedControl) {
        connect(poDlgAdvancedControl, &QVX_DlgAdvancedQVXControl::sigSettingsDone, poControl,
                &QVX_Control::slAdvancedQVXControlSet);
        connect(poControl, &QVX_Control::sigAdvQVXControlSettingsChanged, poDlgAdvancedControl,
                &QVX_DlgAdvancedQVXControl::slSettingsChanged);
    }

    if (poBarChartDisplay)
        connect(poControl, &QVX_Control::sigSetBarChartMode, poBarChartDisplay, &QVX_BarChartDisplay::slStart);

    if (poDlgPulseGenerator) {
        QVX_DlgPulseGenerator *poPulse = poDlgPulseGenerator;
        connect(poPulse, &QVX_DlgPulseGenerator::sigMultiPurposeChanged, poControl,
                &QVX_Control::slMultiPurposeChanged);
        connect(poControl, &QVX_Control::sigPulseGenObjUpdated, poPulse, &QVX_DlgPulseGenerator::slUpdate);
        connect(poPulse, &QVX_DlgPulseGenerator::sigStartPulseGen, poControl, &QVX_Control::slStartPulseGen);
        connect(poPulse, &QVX_DlgPulseGenerator::sigStopPulseGen, poControl, &QVX_Control::slStopPulseGen);
        connect(poPulse, &QVX_DlgPulseGenerator::sigTriggerPulseGen, poControl, &QVX_Control::slTriggerPulseGen);
    }
}
