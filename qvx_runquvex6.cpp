// SPDX-License-Identifier: GPL-3.0-or-later
// The program entry of Quvex6: settings, command line and the restart loop.
#include "qvx_runquvex6.h"

#include "automation/qvx_debuglog.h"
#include "calculation/jobs/qvx_pluginprobe.h"
#include "dialogs/calculation/qvx_dlgcalcconvertanalogtodigital.h"
#include "dialogs/calculation/qvx_dlgcalcconvertdigitaltoanalog.h"
#include "dialogs/calculation/qvx_dlgcalcdecimation.h"
#include "dialogs/calculation/qvx_dlgcalcdynamicparameters.h"
#include "dialogs/calculation/qvx_dlgcalcintegrationsingle.h"
#include "dialogs/calculation/qvx_dlgcalcplugin.h"
#include "dialogs/calculation/qvx_dlgfunctiongenerator.h"
#include "dialogs/calculation/qvx_dlgfunctiongeneratorsingle.h"
#include "dialogs/calculation/qvx_dlgcalcsinglevaluedefault.h"
#include "dialogs/calculation/qvx_dlgcalcsinusinfo.h"
#include "dialogs/calculation/qvx_dlgconcatenatesignals.h"
#include "dialogs/calculation/qvx_dlgcalchistogram.h"
#include "dialogs/calculation/qvx_dlgcalcfft.h"
#include "dialogs/calculation/qvx_dlgcalcfir.h"
#include "dialogs/calculation/qvx_dlgcalcintegration.h"
#include "dialogs/calculation/qvx_dlgaveragesignal.h"
#include "dialogs/calculation/qvx_dlgcalcmovingaverage.h"
#include "dialogs/calculation/qvx_dlgcalcmultiaverage.h"
#include "dialogs/calculation/qvx_dlgcalcsignalcalculate.h"
#include "dialogs/storage/qvx_dlgenginecallback.h"
#include "displays/qvx_displaysettings.h"
#include "settings/qvx_iconcache.h"
#include "qvx_firststartstore.h"
#include "qvx_mainwindow.h"
#include "widgets/qvx_mdiarea.h"
#include "qvx_names.h"
#include "automation/qvx_network.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QMetaType>
#include <QSettings>
#include <QUrl>

#include "calculation/qvx_jobcontrol.h"

#include <algorithm>
#include <cstring>

bool bParseCommandLine(const QStringList &lsArgs, QStringList &lsStartList, StartFlags &oFlags)
{
    bool bFileAccepted = false;
    for (const QString &sArg : lsArgs) {
        if (sArg.startsWith(QLatin1Char('-'))) {
            if (bFileAccepted)
                break;
            QString sLower = sArg.toLower();
            if (sLower.startsWith(QLatin1String("-sn"))) {
                sLower.remove(QStringLiteral("-sn"));
                bool bOk = false;
                const int32_t lNumber = sLower.toInt(&bOk, 10);
                oFlags.lSerialNumber = bOk ? lNumber : 0;
            } else if (sLower.startsWith(QLatin1String("-ignoresync"))) {
                oFlags.bIgnoreSync = true;
            } else {
                lsStartList.append(sArg.mid(1));
            }
            continue;
        }
        if (bFileAccepted || lsStartList.isEmpty()) {
            // The suffix comparison is case-sensitive on purpose: the
            // program writes its file names in lower case.
            const int iDot = sArg.lastIndexOf(QLatin1Char('.'));
            const QString sSuffix = iDot >= 0 ? sArg.mid(iDot) : QString();
            if (sSuffix == QLatin1String(".qvxprj") || sSuffix == QLatin1String(".qvxdat") ||
                sSuffix == QLatin1String(".qvxusr") || sSuffix == QLatin1String(".qvxseq")) {
                lsStartList.append(sArg);
                bFileAccepted = true;
            } else {
                // Not dropped without a word: the window imports it or
                // says why it cannot.
                oFlags.lsOtherFiles.append(sArg);
            }
        } else {
            lsStartList.last() += QLatin1Char(' ') + sArg;
        }
    }
    // An existing file to import is a valid start; a word that names no
    // file still earns the syntax hint.
    const bool bFileToImport = std::any_of(oFlags.lsOtherFiles.cbegin(), oFlags.lsOtherFiles.cend(),
                                           [](const QString &sFile) { return QFileInfo(sFile).isFile(); });
    return !lsArgs.isEmpty() && lsStartList.isEmpty() && oFlags.lSerialNumber == 0 && !bFileToImport;
}

int32_t lChooseLanguageId(int32_t lAvailable, int32_t lStoredId, int32_t lFilesFound)
{
    return lAvailable == lFilesFound ? lStoredId : 0;
}

void vInitQuvex6Resources()
{
    static bool s_bDone = false;
    if (s_bDone)
        return;
    s_bDone = true;
    Q_INIT_RESOURCE(quvex6);
    Q_INIT_RESOURCE(splashscreen);
}

namespace {

void vRegisterMetaTypes()
{
    qRegisterMetaType<int8_t>("int8");
    qRegisterMetaType<int16_t>("int16");
    qRegisterMetaType<int32_t>("int32");
    qRegisterMetaType<int64_t>("int64");
    qRegisterMetaType<uint8_t>("uint8");
    qRegisterMetaType<uint16_t>("uint16");
    qRegisterMetaType<uint32_t>("uint32");
    qRegisterMetaType<uint64_t>("uint64");
    qRegisterMetaType<DISP_SETTING_TYPE>("DISP_SETTING_TYPE");
    qRegisterMetaType<QList<QUrl>>("QList < QUrl >");
    qRegisterMetaType<QMessageBox::StandardButtons>("QMessageBox::StandardButtons");
}

} // namespace

int runQuvex6(int argc, char *argv[])
{
    // A child run that tests one plug-in file for the plug-in scan: before
    // any setting, application object or window exists.
    if (argc == 3 && std::strcmp(argv[1], QVX_PlugInProbe::kOption) == 0)
        return QVX_PlugInProbe::lRunChild(argv[2]);

    // 1.
    QApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    // No window of the program draws through OpenGL: plain raster windows
    // spare the first window the loading of the OpenGL libraries, a large
    // part of the start on an X server.
    QApplication::setAttribute(Qt::AA_ForceRasterWidgets);

    // 2. The program settings stay open until the program ends.
    QSettings oProgramSettings(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
    oProgramSettings.beginGroup(QStringLiteral("Settings"));
    const int32_t lLanguageAvailable = oProgramSettings.value(QStringLiteral("LanguageAvailable"), 0).toInt();
    const int32_t lStoredLanguageId = oProgramSettings.value(QStringLiteral("LanguageId"), 0).toInt();
    const QString sAdvanced = oProgramSettings.value(QStringLiteral("Advanced"), QStringLiteral("none")).toString();
    const bool bWriteAdvanced = !oProgramSettings.contains(QStringLiteral("Advanced"));
    oProgramSettings.endGroup();

    // 3.-4.
    const QStringList lsLanguageFiles = QDir(QVX_Names::sLanguagesFolder, QStringLiteral("qvx_*.qm")).entryList();
    const int32_t lLanguageId = lChooseLanguageId(lLanguageAvailable, lStoredLanguageId, lsLanguageFiles.size());
    const bool bDebug = sAdvanced.contains(QLatin1String("debug"), Qt::CaseInsensitive);

    // 5.-6.
    QApplication oApplication(argc, argv);
    vInitQuvex6Resources();
    QApplication::setWindowIcon(QVX_IconCache::oIcon(QStringLiteral(":/resources/icons/qvxlogo.ico")));
    QGuiApplication::setDesktopFileName(QStringLiteral("halvaro-Quvex6.desktop"));

    // 7.
    QStringList lsArgs;
    for (int i = 1; i < argc; ++i)
        lsArgs.append(QString::fromUtf8(argv[i]));
    StartFlags oFlags;
    QStringList lsStartList;
    if (bParseCommandLine(lsArgs, lsStartList, oFlags))
        QMessageBox::information(nullptr, QStringLiteral("Invalid parameter"),
                                 QStringLiteral("Please use the following parameter syntax:\n\n"
                                                "Quvex6 -param1 -param2 -param3 ..."),
                                 QMessageBox::Ok);

    // "Advanced" is written back only when missing: writing an unchanged key
    // would make the settings file be written and synced to disk on every
    // start. A first start also records the user settings file the main
    // window looks for, unless the command line names one. Both reach the
    // file in one write once the first window is shown (QVX_FirstStartStore):
    // set here, the next settings object made would flush them, locking and
    // syncing the file before the window.
    if (bWriteAdvanced)
        QVX_FirstStartStore::vRecord(QStringLiteral("Settings/Advanced"), sAdvanced);
    const bool bUserFileNamed = std::any_of(lsStartList.cbegin(), lsStartList.cend(), [](const QString &sEntry) {
        return sEntry.endsWith(QLatin1String(".qvxusr"));
    });
    if (!bUserFileNamed && !oProgramSettings.contains(QStringLiteral("UserSettings")))
        QVX_FirstStartStore::vRecord(QStringLiteral("UserSettings"), QVX_Settings::sDefaultUserSettingsFile());

    // 8.
    vRegisterMetaTypes();
    // The engine asks through this for the layout of files that carry none
    // (ASCII, header-less pure binary and WAVE); unregistered, every such
    // import is declined.
    QVX_DlgEngineCallback::vRegisterImportQuestion();
    // The calculation jobs open their settings dialogs through these.
    QVX_DlgCalcFFT::vRegister();
    QVX_DlgCalcIntegration::vRegister();
    QVX_DlgCalcDecimation::vRegister();
    QVX_DlgCalcConvertAnalogToDigital::vRegister();
    QVX_DlgCalcConvertDigitalToAnalog::vRegister();
    QVX_DlgConcatenateSignals::vRegister();
    QVX_DlgCalcHistogram::vRegister();
    QVX_DlgCalcMovingAverage::vRegister();
    QVX_DlgCalcSignalCalculate::vRegister();
    QVX_DlgCalcMultiAverage::vRegister();
    QVX_DlgAverageSignal::vRegister();
    QVX_DlgCalcFIR::vRegister();
    QVX_DlgCalcDynamicParameters::vRegister();
    QVX_DlgCalcSinusInfo::vRegister();
    QVX_DlgCalcSingleValueDefault::vRegister();
    QVX_DlgCalcIntegrationSingle::vRegister();
    QVX_DlgFunctionGenerator::vRegister();
    QVX_DlgFunctionGeneratorSingle::vRegister();
    QVX_DlgCalcPlugIn::vRegister();

    // 9. The restart loop.
    int lResult = 0;
    bool bRestart = false;
    do {
        oFlags.bContinue = true;
        oFlags.bLoadUserLayout = false;
        oFlags.bTileHorizontally = false;
        bRestart = false;
        auto *poWindow = new QVX_MainWindow(lsStartList, lsLanguageFiles, lLanguageId, &oFlags, bDebug, nullptr,
                                            Qt::Window);
        if (oFlags.bContinue) {
            if (oFlags.bLoadUserLayout)
                poWindow->slLoadUserLayout();
            if (oFlags.bTileHorizontally)
                poWindow->poGetMdiArea()->slHorizontalTile();
            poWindow->show();
            QVX_FirstStartStore::vWriteInBackground();
            lResult = QApplication::exec();
            bRestart = poWindow->bRestart;
            if (bRestart) {
                lsStartList.clear();
                oFlags.lsOtherFiles.clear();
                // The unnamed default project's files go with its window:
                // only a named project is opened again.
                const ProjectData &oData = poWindow->poGetProject()->oGetData();
                oFlags.sProjectPath = oData.bTemporary ? QString() : oData.sFilePath;
                oFlags.bRestarted = true;
            }
        } else {
            lResult = 0;
        }
        delete poWindow;
        QVX_JobControl::vDeleteInstance();
        QVX_DebugLog::vDeleteInstance();
        QVX_Network::vDeleteInstance();
        QVX_Settings::vDeleteInstance();
    } while (bRestart);
    // A start that never showed a window still records its keys.
    QVX_FirstStartStore::vWriteInBackground();
    QVX_FirstStartStore::vWait();
    return lResult;
}
