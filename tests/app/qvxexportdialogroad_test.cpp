// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// Exports through the export dialog, end to end on the demo digitizer: the
// real window stores one Singleshot run of its four inputs in a native data
// file ("Store always to file" in the "File Settings" dialog); each row then
// exports those inputs as the main window's export commands do: the dialog
// over the window with the proposed name, every display and the window's
// calculation data, answered as a user answers it; then the format's
// starter with the option word the dialog stored, run in the job progress
// dialog. Each file is read back by an outside reader (Python's wave,
// scipy.io.loadmat, csv, numpy.fromfile, a reader of the value change dump)
// against the native file's raw codes; a range of 1000 samples from 2000
// gives exactly those; and the converter's "-f" with the same options
// writes the same bytes as the export.
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

#include "calculation/jobs/qvx_exportjob.h"
#include "calculation/qvx_calculationdata.h"
#include "calculation/qvx_jobcontrol.h"
#include "dialogs/calculation/qvx_dlgprocessjob.h"
#include "dialogs/storage/qvx_dlgexportchannel.h"
#include "dialogs/storage/qvx_dlgfilesettings.h"
#include "dialogs/storage/qvx_exportformatstack.h"
#include "interface/qvx_control.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "settings/qvx_devaichannel.h"
#include "settings/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/support/qvx_testpaths.h"
#include "widgets/qvx_action.h"
#include "widgets/qvx_lineeditnativepath.h"
#include "widgets/qvx_memcombospinbox.h"

namespace {

using A = QVX_DialogAnswerer;
using Choose = std::function<bool(QVX_DlgExportChannel*)>;

bool bPick(QComboBox* poCombo, const QString& sText)
{
    const int lIndex = poCombo->findText(sText);
    poCombo->setCurrentIndex(lIndex);
    return lIndex >= 0;
}

// Types a count into a range box and leaves it with Tab.
void vType(QVX_MemComboSpinBox* poBox, const QString& sText)
{
    auto* poCombo = poBox->findChild<QComboBox*>("comboBox");
    poCombo->setFocus();
    poCombo->lineEdit()->clear();
    QTest::keyClicks(poCombo, sText);
    QTest::keyClick(poCombo, Qt::Key_Tab);
}

// "User defined" from llFrom for llCount samples, as typed.
Choose fnRange(int64_t llFrom, int64_t llCount)
{
    return [=](QVX_DlgExportChannel* po) {
        if (!bPick(po->poLengthComboBox, "User defined"))
            return false;
        vType(po->poComboSpinBoxFrom, QString::number(llFrom));
        vType(po->poComboSpinBoxLength, QString::number(llCount));
        return po->llGetStartPos() == llFrom && po->llGetLength() == llCount;
    };
}

Choose fnAll(std::initializer_list<Choose> lo)
{
    std::vector<Choose> vo(lo);
    return [vo](QVX_DlgExportChannel* po) {
        for (const Choose& fn : vo)
            if (!fn(po))
                return false;
        return true;
    };
}

Choose fnCombo(const char* pszCombo, const QString& sText)
{
    return [=](QVX_DlgExportChannel* po) { return bPick(po->findChild<QComboBox*>(pszCombo), sText); };
}

QString sJoin(const QVector<double>& vd)
{
    QStringList ls;
    for (double d : vd)
        ls << QString::number(d, 'g', 17);
    return ls.join(',');
}

}  // namespace

class QVX_ExportDialogRoadTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void wave_data();
    void wave();
    void matlab_data();
    void matlab();
    void ascii_data();
    void ascii();
    void pureBinary_data();
    void pureBinary();
    void valueChangeDump();
    void sameAsConverter_data();
    void sameAsConverter();
    void cleanupTestCase();

private:
    // One export as the export commands run it; the target's path, or an
    // empty text after a recorded failure.
    QString sExport(int lFormat, const QString& sName, const Choose& fnChoose);
    // The outside reader of sKind over the target.
    void vReadBack(const QString& sKind, const QString& sTarget, int64_t llFirst, int64_t llCount,
                   const QStringList& lsArguments);

    std::unique_ptr<QVX_MainWindow> m_poWindow;
    QString m_sDir;
    QString m_sNative;
    std::vector<QVX_Channel*> m_voInputs;
    QVector<QVector<double>> m_vvdCodes;
    int64_t m_llLen = 0;
    QString m_sFailure;
};

void QVX_ExportDialogRoadTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + QStringLiteral("/qvxexportdialogroad");
    QVERIFY(bPrepareAppTestHome(m_sDir));
    QVERIFY(QDir().mkpath(m_sDir + "/exports"));
    vResetAppProgramSettings();
    const QString sProblem = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sProblem.isEmpty(), qPrintable(sProblem));
    QVERIFY(bWaitForDelayedStartup(m_poWindow.get()));
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poGetProject()->bIsOpen(), 20000);
    QVX_MainWindow* poWindow = m_poWindow.get();

    // The run goes into a native file, as the user chooses it.
    const QString sFolder = poWindow->poGetProject()->oGetData().sGetDataFolder();
    {
        A oAnswer("QVX_DlgFileSettings", [&](QWidget* poWidget) {
            auto* poDialog = qobject_cast<QVX_DlgFileSettings*>(poWidget);
            poDialog->poTabWidget->setCurrentIndex(2);
            QCoreApplication::processEvents();
            QTest::mouseClick(poDialog->poRadioButtonFile, Qt::LeftButton, Qt::NoModifier,
                              QPoint(8, poDialog->poRadioButtonFile->height() / 2));
            poDialog->poLineEditFilePath->setPath(sFolder + "exportsource");
            return A::bClick(poDialog, QDialogButtonBox::Ok);
        });
        poWindow->poActSetFileSettings->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    m_sNative = sFolder + "exportsource.qvxdat";
    bool bReady = false;
    const QMetaObject::Connection oReady =
        connect(poWindow->poGetControl(), &QVX_Control::sigDataReady, this, [&bReady] { bReady = true; });
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 20000);
    poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(bReady && !poWindow->poGetControl()->bIsHardwareBusy() &&
                                 poWindow->poActStartSingle->isEnabled(),
                             30000);
    disconnect(oReady);
    QVERIFY(QFileInfo(m_sNative).isFile());

    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVERIFY(poCard);
    for (uint32_t i = 0; i < 4; ++i) {
        QVX_DevAIChannel* poInput = poCard->poGetAIChannel(i);
        QVERIFY(poInput && poInput->poGetFileAIChannel());
        QVX_FileAIChannel* poFile = poInput->poGetFileAIChannel();
        QVERIFY(poFile->bIsDataValid());
        QCOMPARE(poFile->poGetFile()->sGetPath(), m_sNative);
        m_voInputs.push_back(poInput);
        m_vvdCodes << vdReadFileSamples(poFile);
        QVERIFY(!m_vvdCodes.last().isEmpty());
    }
    m_llLen = m_vvdCodes[0].size();
    QVERIFY(m_llLen >= 4096);
}

void QVX_ExportDialogRoadTest::cleanupTestCase()
{
    vCloseAppTestWindow(m_poWindow);
}

QString QVX_ExportDialogRoadTest::sExport(int lFormat, const QString& sName, const Choose& fnChoose)
{
    QVX_MainWindow* poWindow = m_poWindow.get();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    const QString sTarget = m_sDir + "/exports/" + sName + QVX_Settings::sGetFormatExtension(lFormat);
    QFile::remove(sTarget);
    m_sFailure.clear();

    // The proposed name, every display, the window's calculation data.
    QString sPath = poSettings->sGetExportDir() + poSettings->sGetExportName() +
                    QVX_Settings::sGetFormatExtension(lFormat);
    std::vector<QVX_Channel*> voChannels = m_voInputs;
    QList<QVX_BaseDisplay*> loDisplays;
    poWindow->slGetDisplayList(&loDisplays);
    QVX_DlgExportChannel oDialog(lFormat, &sPath, &voChannels, &loDisplays,
                                 poWindow->findChild<QVX_CalculationData*>(), poWindow);
    A oAnswer("QVX_DlgExportChannel", [&](QWidget*) {
        oDialog.poFileNameLineEdit->setText(sTarget);
        return fnChoose(&oDialog) && A::bClick(&oDialog, QDialogButtonBox::Ok);
    });
    if (oDialog.exec() != QDialog::Accepted || sPath.isEmpty()) {
        m_sFailure = "the dialog was not accepted: " + oAnswer.sGetFailure();
        return QString();
    }
    if (sPath != sTarget) {
        m_sFailure = "the dialog left the name " + sPath;
        return QString();
    }
    poSettings->vSetExportDir(QFileInfo(sPath).path() + "/");
    poSettings->vSetExportName(QFileInfo(sPath).baseName());
    poSettings->vSetExportChannels(voChannels);

    // The format's starter with the word the dialog stored.
    const QVX_Settings::ExportSettings& ro = poSettings->m_oExport;
    QVX_Control* poControl = poWindow->poGetControl();
    const int64_t llFirst = oDialog.llGetStartPos();
    const int64_t llCount = oDialog.llGetLength();
    const bool bInterpolated = oDialog.bIsInterpolatedData();
    QVX_ExportJob* poJob = nullptr;
    uint32_t dwResult = 1;
    switch (lFormat) {
    case 1: dwResult = poControl->startExportJob(sPath, &voChannels, llFirst, llCount, bInterpolated, &poJob, ro.dwQVXFormat); break;
    case 2: dwResult = poControl->startQZBExportJob(sPath, &voChannels, llFirst, llCount, bInterpolated, &poJob); break;
    case 4: dwResult = poControl->startASCIIExportJob(sPath, &voChannels, llFirst, llCount, bInterpolated, &poJob,
                                                      ro.dwASCIIFormat, ro.byASCIIPrecision); break;
    case 8: dwResult = poControl->startMatlabExportJob(sPath, &voChannels, llFirst, llCount, bInterpolated, &poJob,
                                                       ro.dwMatlabSetMask); break;
    case 16: dwResult = poControl->startPureBinaryExportJob(sPath, &voChannels, llFirst, llCount, bInterpolated,
                                                            &poJob, ro.dwBinaryFormat); break;
    case 17: dwResult = poControl->startWaveExportJob(sPath, &voChannels, llFirst, llCount, bInterpolated, &poJob,
                                                      ro.dwWaveFormat); break;
    case 18: dwResult = poControl->startVCDExportJob(sPath, &voChannels, llFirst, llCount, bInterpolated, &poJob,
                                                     ro.dwVCDFormat); break;
    default: break;
    }
    if (dwResult != 0 || !poJob) {
        m_sFailure = QString("the export was refused: 0x%1").arg(dwResult, 0, 16);
        return QString();
    }
    QPointer<QVX_ExportJob> poGuard(poJob);
    {
        QVX_DlgProcessJob oProgress(poJob, "Export", poWindow, QVX_DlgProcessJob::kKeepJob);
        oProgress.exec();
    }
    if (!poGuard || !QTest::qWaitFor([poJob] { return !poJob->bIsRunning(); }, 60000)) {
        m_sFailure = "the export job did not end";
        return QString();
    }
    const bool bSucceeded = poJob->bIsSucceeded();
    const uint32_t dwCode = poJob->dwGetResultCode();
    QVX_JobControl::poGetInstance()->bDeleteJob(poJob->lGetJobId());
    if (!bSucceeded) {
        m_sFailure = QString("the export failed: 0x%1").arg(dwCode, 0, 16);
        return QString();
    }
    return sPath;
}

void QVX_ExportDialogRoadTest::vReadBack(const QString& sKind, const QString& sTarget, int64_t llFirst,
                                         int64_t llCount, const QStringList& lsArguments)
{
    QVX_Oracle oOracle("exportdialog_" + QFileInfo(sTarget).baseName());
    for (int c = 0; c < m_vvdCodes.size(); ++c) {
        QVector<int16_t> vi;
        for (double d : m_vvdCodes[c])
            vi << int16_t(d);
        QVERIFY(oOracle.bWriteInt16(QString("ch%1.i16").arg(c), vi));
    }
    QVERIFY2(oOracle.bRun("export_dialog.py", QStringList{sKind, sTarget, QString::number(llFirst),
                                                          QString::number(llCount)} + lsArguments),
             qPrintable(oOracle.sGetReport()));
}

void QVX_ExportDialogRoadTest::wave_data()
{
    QTest::addColumn<QString>("sSorting");
    QTest::newRow("Linear") << "Linear";
    QTest::newRow("Alternating") << "Alternating";
}

void QVX_ExportDialogRoadTest::wave()
{
    QFETCH(QString, sSorting);
    const QString sTarget = sExport(17, "wave_" + sSorting, fnAll({fnCombo("poLengthComboBox", "Complete signal"),
                                                                   fnCombo("poWaveDataOrgComboBox", sSorting)}));
    QVERIFY2(!sTarget.isEmpty(), qPrintable(m_sFailure));
    vReadBack("wav", sTarget, 0, m_llLen, {sSorting.toLower()});
}

void QVX_ExportDialogRoadTest::matlab_data()
{
    QTest::addColumn<QString>("sFormat");
    QTest::addColumn<QString>("sUnit");
    QTest::addColumn<QString>("sTimeUnit");  // empty: no time data
    QTest::addColumn<uint>("dwFlags");
    QTest::newRow("raw codes") << "RAW" << "mV" << "" << 0x11u;
    QTest::newRow("amplitude in mV") << "Amplitude" << "mV" << "" << 0x12u;
    QTest::newRow("amplitude in V with time in ms") << "Amplitude" << "V" << "ms" << 0x426u;
}

void QVX_ExportDialogRoadTest::matlab()
{
    QFETCH(QString, sFormat);
    QFETCH(QString, sUnit);
    QFETCH(QString, sTimeUnit);
    QFETCH(uint, dwFlags);
    const Choose fnChoose = [&](QVX_DlgExportChannel* po) {
        QVX_ExportFormatStack* poStack = po->poFileSettingsStack;
        if (poStack->poCheckBoxMatlabTime->isChecked() != !sTimeUnit.isEmpty())
            QTest::mouseClick(poStack->poCheckBoxMatlabTime, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
        return bPick(po->poLengthComboBox, "Complete signal") && bPick(poStack->poComboBoxMatlabDataFormat, sFormat) &&
               bPick(poStack->poComboMatlabUnitScaleY, sUnit) &&
               (sTimeUnit.isEmpty() || bPick(poStack->poComboMatlabUnitScaleX, sTimeUnit));
    };
    const QString sTarget = sExport(8, "mat_" + QString::number(dwFlags, 16), fnChoose);
    QVERIFY2(!sTarget.isEmpty(), qPrintable(m_sFailure));
    QCOMPARE(QVX_Settings::poGetInstance()->m_oExport.dwMatlabSetMask, dwFlags);
    QVector<double> vdRanges;
    QStringList lsNames;
    for (QVX_Channel* po : m_voInputs) {
        vdRanges << po->poGetFileAIChannel()->lGetRangeMax();
        lsNames << po->sGetName();
    }
    QVX_FileAIChannel* poFirst = m_voInputs[0]->poGetFileAIChannel();
    QStringList lsArguments{sFormat == "RAW" ? "raw" : sUnit, sJoin(vdRanges),
                            QString::number(poFirst->dwGetMaxRawValue(false)), lsNames.join(',')};
    if (!sTimeUnit.isEmpty())
        lsArguments << QString::number(poFirst->dGetSampleTime(0), 'g', 17)
                    << QString::number(poFirst->dGetSampleRate(false), 'g', 17) << sTimeUnit;
    vReadBack("mat", sTarget, 0, m_llLen, lsArguments);
}

void QVX_ExportDialogRoadTest::ascii_data()
{
    QTest::addColumn<QString>("sValues");
    QTest::addColumn<QString>("sColumns");
    QTest::addColumn<bool>("bHeader");
    QTest::addColumn<int>("lPrecision");
    QTest::addColumn<uint>("dwSetup");
    QTest::newRow("x and y, blanks") << "X & Y" << "Separated by spaces" << false << 5 << 0x01010202u;
    QTest::newRow("index, x and y, semicolons, header") << "Index & X & Y" << "Separated by semicolon" << true << 3
                                                         << 0x41011008u;
    QTest::newRow("y, tabs") << "Y" << "Separated by tabs" << false << 4 << 0x01010401u;
}

void QVX_ExportDialogRoadTest::ascii()
{
    QFETCH(QString, sValues);
    QFETCH(QString, sColumns);
    QFETCH(bool, bHeader);
    QFETCH(int, lPrecision);
    QFETCH(uint, dwSetup);
    const Choose fnChoose = [&](QVX_DlgExportChannel* po) {
        QVX_ExportFormatStack* poStack = po->poFileSettingsStack;
        poStack->poPrintChannelHeaderCheckBox->setChecked(bHeader);
        poStack->poPrecisionSpinBox->setValue(lPrecision);
        return bPick(po->poLengthComboBox, "Complete signal") && bPick(poStack->poValueComboBox, sValues) &&
               bPick(poStack->poColumnComboBox, sColumns);
    };
    const QString sTarget = sExport(4, "ascii_" + QString::number(dwSetup, 16), fnChoose);
    QVERIFY2(!sTarget.isEmpty(), qPrintable(m_sFailure));
    QCOMPARE(QVX_Settings::poGetInstance()->m_oExport.dwASCIIFormat, dwSetup);
    QVector<double> vdScales;
    for (QVX_Channel* po : m_voInputs) {
        QVX_FileAIChannel* poFile = po->poGetFileAIChannel();
        vdScales << poFile->lGetRangeMax() / 1000.0 / poFile->dwGetMaxRawValue(false);
    }
    vReadBack("txt", sTarget, 0, m_llLen,
              {QString("0x%1").arg(dwSetup, 0, 16), QString::number(lPrecision), sJoin(vdScales)});
}

void QVX_ExportDialogRoadTest::pureBinary_data()
{
    QTest::addColumn<QString>("sSorting");
    QTest::addColumn<qint64>("llFirst");
    QTest::addColumn<qint64>("llCount");  // 0: the complete signal
    QTest::newRow("linear") << "Linear" << qint64(0) << qint64(0);
    QTest::newRow("alternating") << "Alternating" << qint64(0) << qint64(0);
    QTest::newRow("1000 samples from 2000") << "Linear" << qint64(2000) << qint64(1000);
}

void QVX_ExportDialogRoadTest::pureBinary()
{
    QFETCH(QString, sSorting);
    QFETCH(qint64, llFirst);
    QFETCH(qint64, llCount);
    const Choose fnLength = llCount ? fnRange(llFirst, llCount) : fnCombo("poLengthComboBox", "Complete signal");
    const QString sTarget =
        sExport(16, QString("bin_%1_%2").arg(sSorting).arg(llFirst), fnAll({fnLength, fnCombo("poBinaryDataOrgComboBox", sSorting)}));
    QVERIFY2(!sTarget.isEmpty(), qPrintable(m_sFailure));
    vReadBack("bin", sTarget, llFirst, llCount ? llCount : m_llLen, {});
}

void QVX_ExportDialogRoadTest::valueChangeDump()
{
    const QString sTarget = sExport(18, "dump", fnAll({fnCombo("poLengthComboBox", "Complete signal"),
                                                       fnCombo("poVCDAnalogComboBox", "Wire")}));
    QVERIFY2(!sTarget.isEmpty(), qPrintable(m_sFailure));
    vReadBack("vcd", sTarget, 0, m_llLen,
              {QString::number(m_voInputs[0]->poGetFileAIChannel()->dGetSampleRate(false), 'g', 17)});
}

void QVX_ExportDialogRoadTest::sameAsConverter_data()
{
    QTest::addColumn<int>("lFormat");
    QTest::addColumn<QString>("sConverter");
    QTest::addColumn<QString>("sCombo");
    QTest::addColumn<QString>("sChoice");
    QTest::newRow("pure binary") << 16 << "bin,sorting=linear" << "poBinaryDataOrgComboBox" << "Linear";
    QTest::newRow("WAVE") << 17 << "wave" << "poWaveDataOrgComboBox" << "Auto";
    QTest::newRow("ASCII") << 4 << "ascii,values=ixy,col=tab,format=dot,header=y,precision=5" << "poValueComboBox"
                           << "Index & X & Y";
}

void QVX_ExportDialogRoadTest::sameAsConverter()
{
    QFETCH(int, lFormat);
    QFETCH(QString, sConverter);
    QFETCH(QString, sCombo);
    QFETCH(QString, sChoice);
    const Choose fnChoose = [&](QVX_DlgExportChannel* po) {
        QVX_ExportFormatStack* poStack = po->poFileSettingsStack;
        if (lFormat == 4) {
            poStack->poPrintChannelHeaderCheckBox->setChecked(true);
            poStack->poPrecisionSpinBox->setValue(5);
            if (!bPick(poStack->poColumnComboBox, "Separated by tabs") ||
                !bPick(poStack->poDataFormatComboBox, "12.34 (dot)"))
                return false;
        }
        return bPick(po->poLengthComboBox, "Complete signal") && bPick(po->findChild<QComboBox*>(sCombo), sChoice);
    };
    const QString sTarget = sExport(lFormat, "same_" + QString::number(lFormat), fnChoose);
    QVERIFY2(!sTarget.isEmpty(), qPrintable(m_sFailure));
    const QString sConverted = m_sDir + "/exports/converted_" + QFileInfo(sTarget).fileName();
    QProcess oConvert;
    oConvert.start(QString(QVX_BIN_DIR) + "/quvexconvert",
                   {"-q", "-w", "-i", m_sNative, "-f", sConverter, "-o", sConverted});
    QVERIFY(oConvert.waitForFinished(60000));
    QVERIFY2(oConvert.exitCode() == 0, oConvert.readAllStandardError().constData());
    QFile oOurs(sTarget), oTheirs(sConverted);
    QVERIFY(oOurs.open(QIODevice::ReadOnly) && oTheirs.open(QIODevice::ReadOnly));
    const QByteArray abOurs = oOurs.readAll(), abTheirs = oTheirs.readAll();
    QVERIFY(!abOurs.isEmpty());
    QCOMPARE(abOurs.size(), abTheirs.size());
    QVERIFY2(abOurs == abTheirs, "the export and the conversion differ");
}

QTEST_MAIN(QVX_ExportDialogRoadTest)
#include "qvxexportdialogroad_test.moc"
