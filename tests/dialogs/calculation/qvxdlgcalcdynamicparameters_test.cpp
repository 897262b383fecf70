// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialog of the dynamic-parameter jobs: its limits, Start
// writing the number of harmonics and the bin size into the job, Cancel
// leaving them; the histogram's dialog opened by its job. Pictures for
// review are saved under the build tree.
#include <QDir>
#include <QPushButton>
#include <QSpinBox>
#include <QtTest>

#include <atomic>
#include <thread>

#include "dialogs/calculation/qvx_dlgcalcdynamicparameters.h"
#include "dialogs/calculation/qvx_dlgcalchistogram.h"
#include "settings/qvx_fileaichannel.h"
#include "calculation/jobs/qvx_jobcalcdynamicparameters.h"
#include "calculation/jobs/qvx_jobcalchistogram.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {
QString sPictureDir()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcdynamicparameters";
    QDir().mkpath(sDir);
    return sDir;
}
}  // namespace

class QVX_DlgCalcDynamicParametersTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void limitsAndStart();
    void jobRunsItsDialog();
    void numbersWaitForARunningJob();
    void histogramDialog();
};

void QVX_DlgCalcDynamicParametersTest::limitsAndStart()
{
    QVX_FileAIChannel oSpectrum(3);
    oSpectrum.vSetName("FFT_AI 0");
    std::vector<QVX_Channel*> vpoSelected{&oSpectrum};
    uint32_t dwHarmonics = 6;
    uint32_t dwBinSize = 20;
    QVX_DlgCalcDynamicParameters oDialog("Dynamic parameters");
    QCOMPARE(oDialog.sHelpDocument, QString("setupcalcdynamicparams.html"));
    oDialog.vSetChannelLists({&oSpectrum}, &vpoSelected, true);
    oDialog.vSetParameters(&dwHarmonics, &dwBinSize);
    oDialog.show();
    auto* poHarmonics = oDialog.findChild<QSpinBox*>("poSpinHarmonics");
    auto* poBinSize = oDialog.findChild<QSpinBox*>("poSpinBinSize");
    QVERIFY(poHarmonics && poBinSize);
    QCOMPARE(poHarmonics->value(), 6);
    QCOMPARE(poBinSize->value(), 20);
    QCOMPARE(poHarmonics->minimum(), 1);
    QCOMPARE(poHarmonics->maximum(), 99);
    QCOMPARE(poBinSize->minimum(), 0);
    QCOMPARE(poBinSize->maximum(), 99);
    poHarmonics->setValue(12);
    poBinSize->setValue(7);
    QVERIFY(oDialog.grab().save(sPictureDir() + "/dlgcalcdynamicparameters.png"));
    QCOMPARE(dwHarmonics, 6u);  // nothing written before Start
    oDialog.findChild<QPushButton*>("poButtonStart")->click();
    QCOMPARE(oDialog.result(), int(QDialog::Accepted));
    QCOMPARE(dwHarmonics, 12u);
    QCOMPARE(dwBinSize, 7u);
}

void QVX_DlgCalcDynamicParametersTest::jobRunsItsDialog()
{
    QVX_FileAIChannel oSpectrum(3);
    oSpectrum.vSetName("FFT_AI 0");
    QVX_JobCalcDynamicParameters oJob("All Dynamic parameters", nullptr, 1, 0);
    oJob.vSetChannelsFromSettings(false);
    oJob.vSetSourceChannels({&oSpectrum});
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcDynamicParameters",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poSpinHarmonics", 3),
                                                               QVX_DialogAnswerer::actSetField("poSpinBinSize", 0),
                                                               QVX_DialogAnswerer::actClickText("Start")}));
        QVERIFY(oJob.bExecSettingsDialog(nullptr));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QString("Dynamic parameters"));
    }
    QCOMPARE(oJob.dwGetNumHarmonics(), 3u);
    QCOMPARE(oJob.dwGetBinSize(), 0u);
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcDynamicParameters",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poSpinHarmonics", 40),
                                                               QVX_DialogAnswerer::actClickText("Cancel")}));
        QVERIFY(!oJob.bExecSettingsDialog(nullptr));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(oJob.dwGetNumHarmonics(), 3u);
}

// A run holds the job lock: the dialog's numbers wait for it. Asked from
// inside another wait for the same job, they cannot wait again and are
// taken over when the next run starts.
void QVX_DlgCalcDynamicParametersTest::numbersWaitForARunningJob()
{
    QVX_FileAIChannel oSpectrum(3);
    QVX_JobCalcDynamicParameters oJob("All Dynamic parameters", nullptr, 1, 0);
    oJob.vSetChannelsFromSettings(false);
    oJob.vSetSourceChannels({&oSpectrum});
    std::atomic<bool> bHeld{false};
    std::atomic<bool> bRelease{false};
    std::thread oRun([&] {
        oJob.roGetJobMutex().lock();
        bHeld = true;
        QDeadlineTimer oBound(10000);
        while (!bRelease && !oBound.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        oJob.roGetJobMutex().unlock();
    });
    while (!bHeld)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    bool bAccepted = false;
    QString sFailure;
    QTimer::singleShot(0, [&] {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcDynamicParameters",
                                   QVX_DialogAnswerer::actAll({QVX_DialogAnswerer::actSetField("poSpinHarmonics", 9),
                                                               QVX_DialogAnswerer::actSetField("poSpinBinSize", 4),
                                                               QVX_DialogAnswerer::actClickText("Start")}));
        bAccepted = oJob.bExecSettingsDialog(nullptr);
        if (!oAnswer.bAnswered())
            sFailure = oAnswer.sGetFailure();
        bRelease = true;
    });
    {
        QVX_CalcJob::GuiJobLocker oOuter(&oJob);
        QVERIFY(oOuter.bIsLocked());
    }
    oRun.join();
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    QVERIFY(bAccepted);
    QCOMPARE(oJob.dwGetNumHarmonics(), 6u);  // not while the run held the job
    oJob.dwExecute();                        // a run without data takes them over
    QCOMPARE(oJob.dwGetNumHarmonics(), 9u);
    QCOMPARE(oJob.dwGetBinSize(), 4u);
}

void QVX_DlgCalcDynamicParametersTest::histogramDialog()
{
    QVX_DlgCalcHistogram::vRegister();
    QVX_JobCalcHistogram oJob("Histogram", nullptr, 1, 0);
    QString sTitle;
    {
        QVX_DialogAnswerer oAnswer("QVX_DlgCalcHistogram", [&sTitle](QWidget* poDialog) {
            sTitle = poDialog->windowTitle();
            return poDialog->grab().save(sPictureDir() + "/dlgcalchistogram.png") &&
                   QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
        });
        QVERIFY(!oJob.bExecSettingsDialog(nullptr));
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(sTitle, QString("Histogram"));
    QVERIFY(QFile::exists(sPictureDir() + "/dlgcalchistogram.png"));
}

QTEST_MAIN(QVX_DlgCalcDynamicParametersTest)
#include "qvxdlgcalcdynamicparameters_test.moc"
