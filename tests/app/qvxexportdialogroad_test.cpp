// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// Exports through the export dialog, end to end on the demo digitizer: the
// real window stores one Singleshot run of its four inputs in a native data
// file ("Store always to file" in the "File Settings" dialog); each row then
// exports those inputs by the main window's own export command, as the
// "Input Channels" dock's export entries call it: the dialog proposes the
// last folder and name, is answered as a user answers it, and the export
// runs in the job progress dialog; folder, name and channels are remembered. Each file is read back by an outside reader (Python's wave,
// scipy.io.loadmat, csv, numpy.fromfile, a reader of the value change dump)
// against the native file's raw codes; a range of 1000 samples from 2000
// gives exactly those; and the converter's "-f" with the same options
// writes the same bytes as the export.
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QFileInfo>
#include <QProcess>
#include <QRadioButton>
#include <QCheckBox>
#include <QComboBox>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "calculation/jobs/qvx_exportjob.h"
#include "calculation/qvx_calculationdata.h"
#include "calculation/qvx_jobcontrol.h"
#include "project/dialogs/qvx_dlgprocessjob.h"
#include "dialogs/storage/qvx_dlgexportchannel.h"
#include "dialogs/storage/qvx_dlgfilesettings.h"
#include "dialogs/storage/qvx_exportformatstack.h"
#include "interface/qvx_control.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devicechannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxoracle.h"
#include "tests/support/qvx_testpaths.h"
#include "widgets/toolbars/qvx_action.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"

namespace {

using A = QVX_DialogAnswerer;
using Choose = std::function<bool(QVX_DlgExportChannel*)>;

// Returns false when no entry has exactly this text: findText() then gives -1, and
// setCurrentIndex(-1) leaves the box without a selection. A renamed entry thus fails the test
// instead of exporting with the old choice. poCombo must not be null.
bool bPick(QComboBox* poCombo, const QString& sText)
{
    const int lIndex = poCombo->findText(sText);
    poCombo->setCurrentIndex(lIndex);
    return lIndex >= 0;
}

// Types a count into a range box and leaves it with Tab.
void vType(QVX_MemComboSpinBox* poBox, const QString& sText)
{
    // The editable combo box inside the range box is found by its object name and gets the key
    // events itself.
    auto* poCombo = poBox->findChild<QComboBox*>("comboBox");
    poCombo->setFocus();
    // Without the clear, the typed digits would be added to the number already in the box.
    poCombo->lineEdit()->clear();
    QTest::keyClicks(poCombo, sText);
    // Tab takes the focus away, which ends the edit; fnRange reads the dialog's positions right
    // after this.
    QTest::keyClick(poCombo, Qt::Key_Tab);
}

// "User defined" from llFrom for llCount samples, as typed.
Choose fnRange(int64_t llFrom, int64_t llCount)
{
    // Captures by value, because the returned function runs later, when the dialog is open and
    // fnRange's parameters are gone.
    return [=](QVX_DlgExportChannel* po) {
        // The length mode comes first: the two range boxes below are filled in for the "User
        // defined" choice.
        if (!bPick(po->poLengthComboBox, "User defined"))
            return false;
        vType(po->poComboSpinBoxFrom, QString::number(llFrom));
        vType(po->poComboSpinBoxLength, QString::number(llCount));
        // Compares what the dialog made of the typed text. If 2000 and 1000 were typed but the
        // dialog corrected one of them, the answer fails here, before a wrong range is exported.
        return po->llGetStartPos() == llFrom && po->llGetLength() == llCount;
    };
}

// Joins several choices into one answer. They run in the order given and stop at the first that
// fails, so a later choice can rely on the earlier ones.
Choose fnAll(std::initializer_list<Choose> lo)
{
    // The array behind an initializer_list ends with the calling expression, so the functions are
    // copied into a vector that the lambda then owns.
    std::vector<Choose> vo(lo);
    return [vo](QVX_DlgExportChannel* po) {
        for (const Choose& fn : vo)
            if (!fn(po))
                return false;
        return true;
    };
}

// The box is looked up by object name in the whole tree below the dialog, so one helper reaches
// boxes of the dialog itself and of its format pages. Only the pointer pszCombo is kept, which is
// why callers pass string literals.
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

// Qt Test runs the slots in the order of their declaration, and a slot with a "_data" partner once
// per row. All share one window, one recorded run and the program's export settings, so each
// export starts from the folder, name and options the one before left behind. The tests therefore
// set each option they depend on.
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
    void menuExportTakesStoredChannels();
    void failedExportNamesTheFile();
    void cleanupTestCase();

private:
    // One export as the export commands run it; the target's path, or an
    // empty text after a recorded failure.
    QString sExport(int lFormat, const QString& sName, const Choose& fnChoose);
    // The outside reader of sKind over the target.
    void vReadBack(const QString& sKind, const QString& sTarget, int64_t llFirst, int64_t llCount,
                   const QStringList& lsArguments);

    // Opened in initTestCase and kept for all tests; the exports are commands of this one window.
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    QString m_sDir;
    QString m_sNative;
    // The four card inputs in card order. The test only points at them and never deletes them.
    std::vector<QVX_Channel*> m_voInputs;
    // Raw codes of the run, one vector per entry of m_voInputs and in the same order, held as
    // doubles.
    QVector<QVector<double>> m_vvdCodes;
    // Samples per input, taken from the first input and used as the expected count of a "Complete
    // signal" export.
    int64_t m_llLen = 0;
    // Why the last sExport gave an empty text; sExport clears it at its start, so it belongs to
    // the latest call only.
    QString m_sFailure;
};

void QVX_ExportDialogRoadTest::initTestCase()
{
    m_sDir = QString(QVX_TEST_TMPDIR) + QStringLiteral("/qvxexportdialogroad");
    QVERIFY(bPrepareAppTestHome(m_sDir));
    QVERIFY(QDir().mkpath(m_sDir + "/exports"));
    // Home folder and settings are put in order before the window opens, so that the run does not
    // depend on what an earlier one stored.
    vResetAppProgramSettings();
    const QString sProblem = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sProblem.isEmpty(), qPrintable(sProblem));
    QVERIFY(bWaitForDelayedStartup(m_poWindow.get()));
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poGetProject()->bIsOpen(), 20000);
    QVX_MainWindow* poWindow = m_poWindow.get();

    // The run goes into a native file, as the user chooses it.
    const QString sFolder = poWindow->poGetProject()->oGetData().sGetDataFolder();
    {
        // The answerer has to exist before the action is triggered: the dialog is opened and
        // answered while trigger() is still running, which is why bAnswered() can be checked
        // straight after it.
        A oAnswer("QVX_DlgFileSettings", [&](QWidget* poWidget) {
            auto* poDialog = qobject_cast<QVX_DlgFileSettings*>(poWidget);
            poDialog->poTabWidget->setCurrentIndex(2);
            // Lets the newly shown page lay itself out, so that the button's height used for the
            // click below is the real one.
            QCoreApplication::processEvents();
            // Clicks near the left edge, where the round mark is. The default, the middle of the
            // widget, can miss the button's sensitive area when the widget is wider than its
            // label.
            QTest::mouseClick(poDialog->poRadioButtonFile, Qt::LeftButton, Qt::NoModifier,
                              QPoint(8, poDialog->poRadioButtonFile->height() / 2));
            // The path is given without an ending; the file is expected below with ".qvxdat"
            // added.
            poDialog->poLineEditFilePath->setPath(sFolder + "exportsource");
            return A::bClick(poDialog, QDialogButtonBox::Ok);
        });
        poWindow->poActSetFileSettings->trigger();
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    m_sNative = sFolder + "exportsource.qvxdat";
    bool bReady = false;
    // Connected before the start, so that a quick run cannot send its signal unheard.
    const QMetaObject::Connection oReady =
        connect(poWindow->poGetControl(), &QVX_Control::sigDataReady, this, [&bReady] { bReady = true; });
    QTRY_VERIFY_WITH_TIMEOUT(poWindow->poActStartSingle->isEnabled(), 20000);
    poWindow->poActStartSingle->trigger();
    // Data ready alone is not enough: the hardware must also be idle and a new start allowed, so
    // that the run is over before its file is read.
    QTRY_VERIFY_WITH_TIMEOUT(bReady && !poWindow->poGetControl()->bIsHardwareBusy() &&
                                 poWindow->poActStartSingle->isEnabled(),
                             30000);
    // The lambda writes to the local bReady, so the connection must not outlive this function; a
    // later signal would write to a dead variable.
    disconnect(oReady);
    QVERIFY(QFileInfo(m_sNative).isFile());

    QVX_Device* poCard = QVX_Settings::poGetInstance()->poGetDevice(0);
    QVERIFY(poCard);
    for (uint32_t i = 0; i < 4; ++i) {
        QVX_DevAIChannel* poInput = poCard->poGetAIChannel(i);
        QVERIFY(poInput && poInput->poGetFileAIChannel());
        QVX_FileAIChannel* poFile = poInput->poGetFileAIChannel();
        QVERIFY(poFile->bIsDataValid());
        // Makes sure the reference codes come from the file just recorded and not from another
        // file the input may be tied to.
        QCOMPARE(poFile->poGetFile()->sGetPath(), m_sNative);
        m_voInputs.push_back(poInput);
        m_vvdCodes << vdReadFileSamples(poFile);
        QVERIFY(!m_vvdCodes.last().isEmpty());
    }
    m_llLen = m_vvdCodes[0].size();
    // The range test reads samples 2000 to 2999, so the run must be clearly longer than 3000
    // samples.
    QVERIFY(m_llLen >= 4096);
}

void QVX_ExportDialogRoadTest::cleanupTestCase()
{
    vCloseAppTestWindow(m_poWindow);
}

// Runs in three steps: work out what the dialog must propose, run the command with the answerer
// waiting, then check the traces it left. sName comes without an ending. Failures are reported
// through m_sFailure and an empty text, because QVERIFY cannot be used in a function that returns
// a value.
QString QVX_ExportDialogRoadTest::sExport(int lFormat, const QString& sName, const Choose& fnChoose)
{
    QVX_MainWindow* poWindow = m_poWindow.get();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    const QString sEnding = QVX_Settings::sGetFormatExtension(lFormat);
    const QString sTarget = m_sDir + "/exports/" + sName + sEnding;
    // A file left by an earlier run would otherwise pass the check for a written file at the end.
    QFile::remove(sTarget);
    m_sFailure.clear();

    using Command = void (QVX_MainWindow::*)(std::vector<QVX_Channel*>*);
    struct Row { int lFormat; Command pfnCommand; const char* pszTitle; };
    // Ties the format number, which also selects the file ending, to the window's command and the
    // title its progress dialog must show. A new format needs a row here before a test can export
    // it.
    static const Row aoRows[] = {
        {1, &QVX_MainWindow::slExportQuvex6Data, "Quvex6 Export"},
        {4, &QVX_MainWindow::slExportASCIIData, "ASCII Export"},
        {8, &QVX_MainWindow::slExportMatlabData, "Matlab Export"},
        {16, &QVX_MainWindow::slExportPureBinaryData, "Pure binary Export"},
        {17, &QVX_MainWindow::slExportWaveData, "WAVE Export"},
        {18, &QVX_MainWindow::slExportVCDData, "Value Change Dump Export"},
    };
    const Row* poRow = nullptr;
    for (const Row& ro : aoRows)
        if (ro.lFormat == lFormat)
            poRow = &ro;
    // Without this stop the call through poRow below would use a null pointer.
    if (!poRow) {
        m_sFailure = "no export command for this format";
        return QString();
    }

    // The window's own command over the inputs, as the "Input Channels"
    // dock's export entries call it: the dialog must propose the last
    // folder and name with the format's ending.
    const QString sProposed = poSettings->sGetExportDir() + poSettings->sGetExportName() + sEnding;
    QString sShown;
    // The command takes a pointer to a changeable list, so it gets a copy and m_voInputs stays as
    // it is.
    std::vector<QVX_Channel*> voChannels = m_voInputs;
    A oAnswer("QVX_DlgExportChannel", [&](QWidget* poWidget) {
        auto* poDialog = qobject_cast<QVX_DlgExportChannel*>(poWidget);
        // The proposal is noted before setPath() overwrites it; it is compared only after the
        // command has returned.
        sShown = poDialog->poFileNameLineEdit->path();
        poDialog->poFileNameLineEdit->setPath(sTarget);
        // OK is clicked only when every choice was found; otherwise the answer counts as failed
        // and no target is returned.
        return fnChoose(poDialog) && A::bClick(poDialog, QDialogButtonBox::Ok);
    });
    // The progress dialog closes on its own; only its title is recorded.
    QString sProgressTitle;
    // The command blocks until the export is done, but its dialogs keep the event loop going, so
    // this timer can look at the active modal window meanwhile.
    QTimer oWatch;
    connect(&oWatch, &QTimer::timeout, this, [&sProgressTitle] {
        if (QWidget* poModal = QApplication::activeModalWidget())
            if (poModal->inherits("QVX_DlgProcessJob"))
                sProgressTitle = poModal->windowTitle();
    });
    oWatch.start(5);
    (poWindow->*poRow->pfnCommand)(&voChannels);
    oWatch.stop();
    if (!oAnswer.bAnswered()) {
        m_sFailure = "the dialog was not accepted: " + oAnswer.sGetFailure();
        return QString();
    }
    if (sShown != sProposed) {
        m_sFailure = "the dialog proposed " + sShown + " instead of " + sProposed;
        return QString();
    }
    // The folder and the name up to the first "." are remembered, and the
    // channels for the menu's export.
    if (poSettings->sGetExportDir() != m_sDir + "/exports/" || poSettings->sGetExportName() != sName.section('.', 0, 0)
        || poSettings->oGetExportChannels() != voChannels) {
        m_sFailure = "the export left " + poSettings->sGetExportDir() + poSettings->sGetExportName();
        return QString();
    }
    // An export shorter than the 5 ms between two looks may never be seen. An empty title is
    // therefore accepted and only a wrong one fails.
    if (!sProgressTitle.isEmpty() && sProgressTitle != QLatin1String(poRow->pszTitle)) {
        m_sFailure = "the progress dialog was titled " + sProgressTitle;
        return QString();
    }
    if (!QFileInfo(sTarget).isFile() || QFileInfo(sTarget).size() == 0) {
        m_sFailure = "the export wrote no file";
        return QString();
    }
    return sTarget;
}

// Hands the codes and the target to the Python reader, which makes the comparison. A QVERIFY
// failing in here leaves only this function, so the callers have it as their last step.
void QVX_ExportDialogRoadTest::vReadBack(const QString& sKind, const QString& sTarget, int64_t llFirst,
                                         int64_t llCount, const QStringList& lsArguments)
{
    // The name is built from the target's base name, which differs from row to row, so that the
    // readers' files can be told apart.
    QVX_Oracle oOracle("exportdialog_" + QFileInfo(sTarget).baseName());
    for (int c = 0; c < m_vvdCodes.size(); ++c) {
        QVector<int16_t> vi;
        // The codes are whole numbers kept as doubles; they have to fit into 16 bits with sign,
        // -32768 to 32767.
        for (double d : m_vvdCodes[c])
            vi << int16_t(d);
        QVERIFY(oOracle.bWriteInt16(QString("ch%1.i16").arg(c), vi));
    }
    // The first four arguments are the same for every kind; what follows depends on the kind and
    // must keep the order the caller gives. The channel files hold the complete run, so a partial
    // export is described by llFirst and llCount alone.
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
    // The dialog's text also serves as the reader's argument, in small letters: "Linear" becomes
    // "linear".
    vReadBack("wav", sTarget, 0, m_llLen, {sSorting.toLower()});
}

void QVX_ExportDialogRoadTest::matlab_data()
{
    QTest::addColumn<QString>("sFormat");
    QTest::addColumn<QString>("sUnit");
    QTest::addColumn<QString>("sTimeUnit");  // empty: no time data
    // The value the export settings must hold after the export; in hexadecimal it also names the
    // target, so 0x426 gives "mat_426".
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
    // Capturing by reference is enough here, since sExport has used the function before it
    // returns.
    const Choose fnChoose = [&](QVX_DlgExportChannel* po) {
        QVX_ExportFormatStack* poStack = po->poFileSettingsStack;
        // A click only flips the box, and its state may come from the row before. It is clicked
        // only when it differs from what the row wants.
        if (poStack->poCheckBoxMatlabTime->isChecked() != !sTimeUnit.isEmpty())
            QTest::mouseClick(poStack->poCheckBoxMatlabTime, Qt::LeftButton, Qt::NoModifier, QPoint(6, 6));
        return bPick(po->poLengthComboBox, "Complete signal") && bPick(poStack->poComboBoxMatlabDataFormat, sFormat) &&
               bPick(poStack->poComboMatlabUnitScaleY, sUnit) &&
               (sTimeUnit.isEmpty() || bPick(poStack->poComboMatlabUnitScaleX, sTimeUnit));
    };
    const QString sTarget = sExport(8, "mat_" + QString::number(dwFlags, 16), fnChoose);
    QVERIFY2(!sTarget.isEmpty(), qPrintable(m_sFailure));
    // Checks that the choices in the dialog reached the settings, separately from the content of
    // the file.
    QCOMPARE(QVX_Settings::poGetInstance()->m_oExport.dwMatlabSetMask, dwFlags);
    QVector<double> vdRanges;
    QStringList lsNames;
    for (QVX_Channel* po : m_voInputs) {
        vdRanges << po->poGetFileAIChannel()->lGetRangeMax();
        lsNames << po->sGetName();
    }
    QVX_FileAIChannel* poFirst = m_voInputs[0]->poGetFileAIChannel();
    // Raw rows pass "raw" in place of the unit, as no scaling applies to them. Ranges and names
    // follow the order of m_voInputs, so that entry n belongs to file chn.i16.
    QStringList lsArguments{sFormat == "RAW" ? "raw" : sUnit, sJoin(vdRanges),
                            QString::number(poFirst->dwGetMaxRawValue(false)), lsNames.join(',')};
    // The time values are added only when the row exports time: the reader gets four arguments
    // without them and seven with them.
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
        // Header and precision are set outright, whatever the previous row left in the dialog.
        poStack->poPrintChannelHeaderCheckBox->setChecked(bHeader);
        poStack->poPrecisionSpinBox->setValue(lPrecision);
        return bPick(po->poLengthComboBox, "Complete signal") && bPick(poStack->poValueComboBox, sValues) &&
               bPick(poStack->poColumnComboBox, sColumns);
    };
    const QString sTarget = sExport(4, "ascii_" + QString::number(dwSetup, 16), fnChoose);
    QVERIFY2(!sTarget.isEmpty(), qPrintable(m_sFailure));
    // The one setup value must reflect the picked values, the separator and the header; the
    // precision is passed to the reader on its own.
    QCOMPARE(QVX_Settings::poGetInstance()->m_oExport.dwASCIIFormat, dwSetup);
    QVector<double> vdScales;
    for (QVX_Channel* po : m_voInputs) {
        QVX_FileAIChannel* poFile = po->poGetFileAIChannel();
        // The factor from raw code to exported value. With a range of 1000 and a largest raw value
        // of 8192 it is 1000 / 1000.0 / 8192, about 0.000122. The 1000.0 keeps the division in
        // floating point.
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
    // A count of 0 stands for the complete signal; any other count is typed into the range boxes.
    const Choose fnLength = llCount ? fnRange(llFirst, llCount) : fnCombo("poLengthComboBox", "Complete signal");
    // The first sample is part of the name because two rows use "Linear": they become
    // "bin_Linear_0" and "bin_Linear_2000".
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
    // Each row says the same thing twice, as converter options and as dialog choices. The two must
    // be changed together, or the files differ for that reason alone.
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
        // ASCII has more options than the one box named in the row. They are set here to match
        // "col=tab,format=dot,header=y,precision=5" of the converter's text.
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
    // False when the converter could not be started or needs more than a minute; the exit code is
    // looked at only after that.
    QVERIFY(oConvert.waitForFinished(60000));
    QVERIFY2(oConvert.exitCode() == 0, oConvert.readAllStandardError().constData());
    QFile oOurs(sTarget), oTheirs(sConverted);
    QVERIFY(oOurs.open(QIODevice::ReadOnly) && oTheirs.open(QIODevice::ReadOnly));
    const QByteArray abOurs = oOurs.readAll(), abTheirs = oTheirs.readAll();
    // Two empty files would be equal as well, so the comparison needs some content first.
    QVERIFY(!abOurs.isEmpty());
    // Sizes are compared first because QCOMPARE prints both numbers, which tells a cut-off file
    // from one with other content.
    QCOMPARE(abOurs.size(), abTheirs.size());
    QVERIFY2(abOurs == abTheirs, "the export and the conversion differ");
}

// "File" → "Export/Save" → "Quvex6" without a channel of its own: the
// channels of the last export in their order, less a card input switched
// off since; the written file holds the same samples as the run's file.
void QVX_ExportDialogRoadTest::menuExportTakesStoredChannels()
{
    QVX_MainWindow* poWindow = m_poWindow.get();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    QVERIFY(poWindow->poActExportQuvex6Data->isEnabled());
    // The reversed order shows that the stored list decides and not the card's order: inputs 3, 2,
    // 1, 0 are stored, and 3, 2, 0 must come back once input 1 is off.
    std::vector<QVX_Channel*> voReversed(m_voInputs.rbegin(), m_voInputs.rend());
    poSettings->vSetExportChannels(voReversed);
    auto* poOff = static_cast<QVX_DeviceChannel*>(m_voInputs[1]->poToDeviceChannel());
    QVERIFY(poOff);
    poOff->vSetEnabled(false);
    std::vector<QVX_Channel*> voExpected;
    for (QVX_Channel* po : voReversed)
        if (po != m_voInputs[1])
            voExpected.push_back(po);
    QCOMPARE(poWindow->vpoGetStoredExportChannels(), voExpected);

    const QString sTarget = m_sDir + "/exports/menu.qvxdat";
    QFile::remove(sTarget);
    A oAnswer("QVX_DlgExportChannel", [&](QWidget* poWidget) {
        auto* poDialog = qobject_cast<QVX_DlgExportChannel*>(poWidget);
        poDialog->poFileNameLineEdit->setPath(sTarget);
        return bPick(poDialog->poLengthComboBox, "Complete signal") && A::bClick(poDialog, QDialogButtonBox::Ok);
    });
    poWindow->poActExportQuvex6Data->trigger();
    // Switched on again before the checks below, because a failing check leaves the function at
    // once and later tests export all four inputs.
    poOff->vSetEnabled(true);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // The export must also have stored the shortened list, without the input that was off.
    QCOMPARE(poSettings->oGetExportChannels(), voExpected);
    QVERIFY(QFileInfo(sTarget).isFile());

    // The converter reads the export and the run's file alike: each
    // exported column is the run's column of the same channel.
    QVector<QStringList> avlsRows[2];
    const QString asSources[2] = {sTarget, m_sNative};
    for (int i = 0; i < 2; ++i) {
        const QString sOut = m_sDir + QString("/exports/menu_check%1.txt").arg(i);
        QProcess oConvert;
        oConvert.start(QString(QVX_BIN_DIR) + "/quvexconvert",
                       {"-q", "-w", "-i", asSources[i], "-f", "ascii,values=y,col=space,precision=4", "-o", sOut});
        QVERIFY(oConvert.waitForFinished(60000));
        QVERIFY2(oConvert.exitCode() == 0, oConvert.readAllStandardError().constData());
        QFile oFile(sOut);
        QVERIFY(oFile.open(QIODevice::ReadOnly | QIODevice::Text));
        while (!oFile.atEnd()) {
            // simplified() removes the line end and turns repeated blanks into one, so that each
            // entry of the list is one channel's value.
            const QStringList ls = QString::fromLatin1(oFile.readLine()).simplified().split(' ', Qt::SkipEmptyParts);
            if (!ls.isEmpty())
                avlsRows[i] << ls;
        }
    }
    // One row per sample is expected, with nothing else in the text; a header line would already
    // break this count.
    QCOMPARE(avlsRows[0].size(), int(m_llLen));
    QCOMPARE(avlsRows[0].size(), avlsRows[1].size());
    // The native file keeps its own column order: the exported columns are
    // the run's columns 0, 2 and 3, the input switched off is left out.
    auto vsColumn = [&](int i, int c) {
        QStringList ls;
        // value() gives an empty text for a column the row does not have, so asking for a missing
        // column is allowed.
        for (const QStringList& lsRow : avlsRows[i])
            ls << lsRow.value(c);
        return ls;
    };
    QList<QStringList> lsExported, lsExpected;
    for (int c = 0; c < 3; ++c)
        lsExported << vsColumn(0, c);
    for (int c : {0, 2, 3})
        lsExpected << vsColumn(1, c);
    // A fourth column would mean that the input switched off was exported after all.
    QVERIFY(vsColumn(0, 3).join(QString()).isEmpty());
    // Whole columns are sorted, not the values in them. This makes the comparison independent of
    // the column order, while each column must still match sample by sample.
    std::sort(lsExported.begin(), lsExported.end());
    std::sort(lsExpected.begin(), lsExpected.end());
    QVERIFY2(lsExported == lsExpected, "the menu's export holds other samples than the run's inputs 0, 2 and 3");
}

// A target that cannot be created (its folder is a file, which even root
// cannot write into) gives one error box naming the cause and the file.
void QVX_ExportDialogRoadTest::failedExportNamesTheFile()
{
    // A plain file takes the place of the target's folder, so the path below it cannot be created
    // whatever rights the user has.
    const QString sBlocker = m_sDir + "/exports/plainfile";
    {
        QFile oFile(sBlocker);
        QVERIFY(oFile.open(QIODevice::WriteOnly));
    }
    const QString sTarget = sBlocker + "/run.txt";
    QString sText;
    // Two answerers wait at the same time, one for the error box and one for the export dialog;
    // both must be in place before the command is called.
    A oBox("QMessageBox", [&sText](QWidget* poDialog) {
        // The text is copied before OK closes the box.
        sText = qobject_cast<QMessageBox*>(poDialog)->text();
        return A::actClick(QMessageBox::Ok)(poDialog);
    });
    A oAnswer("QVX_DlgExportChannel", [&](QWidget* poWidget) {
        auto* poDialog = qobject_cast<QVX_DlgExportChannel*>(poWidget);
        poDialog->poFileNameLineEdit->setPath(sTarget);
        return A::bClick(poDialog, QDialogButtonBox::Ok);
    });
    std::vector<QVX_Channel*> voChannels = m_voInputs;
    // Calls the command directly instead of through sExport, which would report the missing file
    // as a failure.
    m_poWindow->slExportASCIIData(&voChannels);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // The error box may appear only after the command has returned, so it is waited for, unlike
    // the dialog's answer above.
    QTRY_VERIFY2_WITH_TIMEOUT(oBox.bAnswered(), qPrintable(oBox.sGetFailure()), 20000);
    // Looks for the start of a hexadecimal error code and for the path as the platform writes it,
    // with backslashes on Windows.
    QVERIFY2(sText.contains("(0x") && sText.contains(QDir::toNativeSeparators(sTarget)), qPrintable(sText));
    // The failed export must not have removed the file that blocked it or put a folder in its
    // place.
    QVERIFY(QFileInfo(sBlocker).isFile());
}

// Supplies main() with the application object the widgets need. The moc file is included below
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(QVX_ExportDialogRoadTest)
#include "qvxexportdialogroad_test.moc"
