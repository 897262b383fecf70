// SPDX-License-Identifier: GPL-3.0-or-later
// ctest-labels: threads
// A completed "Average Signal" saved with a project comes back whole, in the
// program as Quvex6 starts on the demo digitizer (its own start-up, its real
// window). For each place the average is stored (the cache, the default,
// and a file): a new project gets an average of 10 of AI-Ch0, a Singleshot
// completes it, the project is saved and opened again by File -> Open. The
// reopened average must hold the samples shown before the save, with its
// count complete (10 / 10, not a fresh "1 / 10" made of the saved
// recording), once; its file must lie in the project's "calculations/" and
// hold samples (read back from outside with quvexconvert and compared with
// numpy). A "Save Project as..." after the reopen must keep it the same way,
// and the next Singleshot starts a new average of 10 records.
#include "calculation/qvx_calculationcontrol.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_control.h"
#include "project/qvx_project.h"
#include "qvx_mainwindow.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/app/qvxboxrecorder.h"
#include "tests/app/qvxappwait.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/guisupport/qvxfilesamples.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/support/qvx_testpaths.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QtTest>

using A = QVX_DialogAnswerer;

namespace {
constexpr int32_t kAverageSignalType = 36;
constexpr uint32_t kCount = 10;
const QString kResult = QStringLiteral("AV_AI-Ch0");

QString sWork()
{
    return QString(QVX_TEST_TMPDIR) + "/qvxaveragereopen_work";
}

// The result channels named like the average: exactly one is expected.
QList<QVX_Channel*> loAverages()
{
    QList<QVX_Channel*> lo;
    for (QVX_Channel* po : QVX_Settings::poGetInstance()->oGetChannels())
        if (po->sGetName().startsWith(kResult))
            lo << po;
    return lo;
}

QVX_AvFileAIChannel* poAverage()
{
    QVX_Channel* po = QVX_Settings::poGetInstance()->poGetChannelByName(kResult);
    return po ? po->poGetAvFileAIChannel() : nullptr;
}

QString sState()
{
    QStringList ls;
    for (QVX_Channel* po : loAverages()) {
        QVX_AvFileAIChannel* poAv = po->poGetAvFileAIChannel();
        QVX_FileChannel* poFile = po->poGetFileChannel();
        ls << QString("%1 type %2 %3 / %4 valid %5 file %6")
                  .arg(po->sGetName())
                  .arg(po->dwGetType())
                  .arg(poAv ? poAv->dwGetAveragesDone() : 0)
                  .arg(poAv ? poAv->dwGetNumAverages() : 0)
                  .arg(poFile && poFile->bIsDataValid())
                  .arg(poFile && poFile->poGetFile() ? poFile->poGetFile()->sGetPath() : QString());
    }
    return ls.join("; ");
}

bool bAverageComplete()
{
    QVX_AvFileAIChannel* po = poAverage();
    return po && po->bIsDataValid() && po->dwGetAveragesDone() == kCount && po->dwGetNumAverages() == kCount;
}

bool bIdle(QVX_MainWindow* poWindow)
{
    return !poWindow->poGetControl()->bIsHardwareBusy() && poWindow->poActStartSingle->isEnabled()
           && !poWindow->poActStartSingle->isChecked() && QVX_JobControl::poGetInstance()
           && QVX_JobControl::poGetInstance()->bAllJobsReady();
}

// The values of the one file in the project's "calculations/", written out
// by the converter and compared with the samples shown before the save by
// numpy (the same raw codes).
QString sCheckCalcFolder(const QString& sFolder, const QVector<double>& vdShown)
{
    const QStringList ls = QDir(sFolder + "/calculations").entryList(QDir::Files);
    if (ls.size() != 1)
        return "calculations/ holds [" + ls.join(",") + "]";
    const QString sAscii = sWork() + "/calc.txt";
    const QString sShown = sWork() + "/shown.txt";
    QFile oShown(sShown);
    if (!oShown.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return "cannot write " + sShown;
    for (double d : vdShown)
        oShown.write(QByteArray::number(d, 'g', 17) + "\n");
    oShown.close();
    QProcess oConvert;
    oConvert.setProcessChannelMode(QProcess::MergedChannels);
    oConvert.start(QCoreApplication::applicationDirPath() + "/quvexconvert",
                   {"-i", sFolder + "/calculations/" + ls.first(), "-o", sAscii, "-f", "ascii,values=iy,format=signed", "-q", "-w"});
    if (!oConvert.waitForFinished(60000) || oConvert.exitCode() != 0)
        return "quvexconvert: " + QString::fromUtf8(oConvert.readAll());
    QProcess oNumpy;
    oNumpy.setProcessChannelMode(QProcess::MergedChannels);
    oNumpy.start("/usr/bin/python3",
                 {"-c",
                  "import sys, numpy as np\n"
                  "rows = [l.split() for l in open(sys.argv[1]) if l.strip() and l.split()[0].lstrip('-').replace('.','',1).isdigit()]\n"
                  "got = np.array([float(r[-1]) for r in rows])\n"
                  "want = np.loadtxt(sys.argv[2])\n"
                  "assert got.size == want.size, ('samples', got.size, want.size)\n"
                  "tol = 1e-6 * max(1.0, np.abs(want).max())\n"
                  "assert np.allclose(got, want, atol=tol), ('largest difference', np.abs(got - want).max())\n",
                  sAscii, sShown});
    if (!oNumpy.waitForFinished(60000) || oNumpy.exitCode() != 0)
        return "numpy: " + QString::fromUtf8(oNumpy.readAll());
    return QString();
}

}  // namespace

class QVX_AverageReopenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void reopen_data();
    void reopen();

private:
    // Checks the average as a reopened project must show it.
    void vCheckReopened(const QString& sWhere);

    QVX_MainWindow* m_poWindow = nullptr;
    QVector<double> m_vdShownRaw;
};

void QVX_AverageReopenTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    QVERIFY(bWaitForDelayedStartup(m_poWindow));
    QDir(sWork()).removeRecursively();
    QVERIFY(QDir().mkpath(sWork()));
}

void QVX_AverageReopenTest::reopen_data()
{
    QTest::addColumn<QString>("sStore");
    QTest::newRow("to cache") << "poRadioButtonCache";
    QTest::newRow("to file") << "poRadioButtonFile";
}

void QVX_AverageReopenTest::vCheckReopened(const QString& sWhere)
{
    QTRY_VERIFY_WITH_TIMEOUT(bIdle(m_poWindow) && qvxrow::poFirstInput()->poGetFileAIChannel()
                                 && qvxrow::poFirstInput()->poGetFileAIChannel()->bIsDataValid(),
                             60000);
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow, 2));
    QTRY_VERIFY_WITH_TIMEOUT(bIdle(m_poWindow), 30000);
    QVERIFY2(loAverages().size() == 1 && bAverageComplete(), qPrintable(sWhere + ": " + sState()));
    QCOMPARE(vdReadFileSamples(poAverage()), m_vdShownRaw);
}

void QVX_AverageReopenTest::reopen()
{
    QFETCH(QString, sStore);
    const QString sName = QString("avg%1").arg(QTest::currentDataTag()).remove(' ');
    const QString sFolder = sWork() + "/" + sName;
    {
        const QString sFailure = qvxrow::sNewProject(m_poWindow, sName, sWork(), 2000);
        QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    }
    auto* poControl = m_poWindow->findChild<QVX_CalculationControl*>();
    QVERIFY(poControl && qvxrow::poFirstInput());
    {
        A oAnswer("QVX_DlgAverageSignal",
                  A::actAll({A::actSetField("poSpinBoxCount", int(kCount)), A::actSetField("poSpinBoxUpdate", 0),
                             A::actSetField(sStore, true), A::actClickText("Start")}));
        poControl->slDoCalculation(kAverageSignalType, {qvxrow::poFirstInput()});
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QTRY_VERIFY_WITH_TIMEOUT(bIdle(m_poWindow), 30000);
    {
        // Answered No: the result's preview data are not computed.
        A oPreview("QVX_DlgDoNotAskAgainMessageBox", A::actClick(QMessageBox::No), 120000);
        m_poWindow->poActToggleTriggerEnable->setChecked(true);
        m_poWindow->poActStartSingle->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(bIdle(m_poWindow) && bAverageComplete(), 120000);
    }
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow, 2));
    m_vdShownRaw = vdReadFileSamples(poAverage());
    QVERIFY(!m_vdShownRaw.isEmpty());
    {
        QVX_BoxRecorder oBoxes;
        m_poWindow->poActFileProjectSave->trigger();
        QVERIFY2(oBoxes.m_lsBoxes.isEmpty(), qPrintable(oBoxes.m_lsBoxes.join("; ")));
    }
    QCOMPARE(sCheckCalcFolder(sFolder, m_vdShownRaw), QString());

    // Opened again: the completed average, not a new one made of the
    // saved recording.
    {
        QVX_BoxRecorder oBoxes;
        A oFiles("QFileDialog", A::actSelectFile(sFolder + "/" + sName + ".qvxprj"));
        m_poWindow->poActFileProjectOpen->trigger();
        QVERIFY2(oFiles.bAnswered(), qPrintable(oFiles.sGetFailure()));
        vCheckReopened("reopened");
        QVERIFY2(oBoxes.m_lsBoxes.isEmpty(), qPrintable(oBoxes.m_lsBoxes.join("; ")));
    }

    // Saved as another project (which opens it): the average stays.
    const QString sCopy = sName + "copy";
    {
        QVX_BoxRecorder oBoxes;
        A oSave("QVX_DlgProjectSave", A::actAll({A::actSetField("poLineEditProjectName", sCopy),
                                                 A::actSetField("poLineEditProjectLocation", sWork()),
                                                 A::actClickText("Ok")}));
        m_poWindow->poActFileProjectSaveAs->trigger();
        QVERIFY2(oSave.bAnswered(), qPrintable(oSave.sGetFailure()));
        QTRY_COMPARE_WITH_TIMEOUT(m_poWindow->poGetProject()->oGetData().sGetName(), sCopy, 30000);
        vCheckReopened("saved as");
        QVERIFY2(oBoxes.m_lsBoxes.isEmpty(), qPrintable(oBoxes.m_lsBoxes.join("; ")));
    }
    QCOMPARE(sCheckCalcFolder(sWork() + "/" + sCopy, m_vdShownRaw), QString());

    // The next acquisition starts a new average: it is complete again only
    // after all of its records. The reopened file is the job's own result
    // now: no question about its preview data comes.
    A oAsked("QVX_DlgDoNotAskAgainMessageBox", A::actClick(QMessageBox::No), 120000);
    m_poWindow->poActStartSingle->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(bIdle(m_poWindow) && bAverageComplete(), 120000);
    QVERIFY(qvxwait::bQueuedRoundTrip(m_poWindow, 2));
    QVERIFY2(!oAsked.bAnswered(), "asked whether to compute the reopened result's preview data");
    QVERIFY2(loAverages().size() == 1, qPrintable(sState()));
    // Written anew, not the project's saved file shown on.
    QVERIFY2(poAverage()->poGetFile()
                 && !poAverage()->poGetFile()->sGetPath().startsWith(sWork() + "/" + sCopy + "/calculations/"),
             qPrintable(sState()));
}

int main(int argc, char* argv[])
{
    QVX_AverageReopenTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxaveragereopen");
    oRow.llBoundMs = 600000;
    oRow.sPass = QStringLiteral("a completed average saved with its project comes back whole");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxaveragereopen_test.moc"
