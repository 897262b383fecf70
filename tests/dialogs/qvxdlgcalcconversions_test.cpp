// SPDX-License-Identifier: GPL-3.0-or-later
// The settings dialogs of the conversion and concatenation jobs, reached
// through the jobs as the program registers them: Start writes the job's
// fields, Cancel leaves them, the order of the sources moves; pictures for
// a look.
#include <QDir>
#include <QtTest>

#include "qvx_dlgcalcconvertanalogtodigital.h"
#include "qvx_dlgcalcconvertdigitaltoanalog.h"
#include "qvx_dlgconcatenatesignals.h"
#include "qvx_fileaichannel.h"
#include "qvx_jobconcatanalogsignals.h"
#include "qvx_jobconvertanalogtodigital.h"
#include "qvx_jobconvertdigitaltoanalog.h"
#include "qvx_testpaths.h"
#include "qvxdialoganswerer.h"

// Checks that the settings dialogs of three jobs carry their values back into the job. Each test
// builds a job, arms a QVX_DialogAnswerer for the dialog class expected, and calls
// bExecSettingsDialog(), whose return value tells Start from Cancel. The answerer has to be
// created first because the call only returns once the dialog is closed. The picture test bypasses
// the jobs and creates the dialogs directly.
class QVX_DlgCalcConversionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Qt Test runs this once before the test functions. The jobs open their dialogs by way of
        // these registrations, so they must be in place before the first bExecSettingsDialog().
        QVX_DlgCalcConvertAnalogToDigital::vRegister();
        QVX_DlgCalcConvertDigitalToAnalog::vRegister();
        QVX_DlgConcatenateSignals::vRegister();
    }
    void startWritesTheJob();
    void cancelLeavesTheJob();
    void pictures();
};

void QVX_DlgCalcConversionsTest::startWritesTheJob()
{
    using A = QVX_DialogAnswerer;
    QVX_JobConvertAnalogToDigital oToDigital("Convert to digital", nullptr, -1, 0);
    {
        // The block ends the answerer's life before the next dialog is opened, so each answerer
        // deals with one dialog only.
        A oAnswer("QVX_DlgCalcConvertAnalogToDigital",
                  A::actAll({A::actSetField("poCheckAddBusToDisplays", false), A::actClickText("Start")}));
        QVERIFY(oToDigital.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Convert to digital"));
    }
    QVERIFY(!oToDigital.bGetAddBusToDisplays());
    QVERIFY(oToDigital.bGetStartRequest());
    // The scripted answers leave the path alone, so this is the proposed one. The folder is
    // compared as the literal placeholder, not as a resolved directory.
    QCOMPARE(oToDigital.sGetDestFilePath(), "QVX_PRJ_CALC_DIR/" + oToDigital.sGetPrefix());

    // One source: single bit is proposed.
    QVX_FileAIChannel oLine(7);
    QVX_JobConvertDigitalToAnalog oToAnalog("Convert to analog", nullptr, -1, 0);
    // The sources must be set before the dialog opens, because the proposal depends on how many
    // there are.
    oToAnalog.vSetSourceChannels({&oLine});
    {
        A oAnswer("QVX_DlgCalcConvertDigitalToAnalog",
                  A::actAll({A::actSetField("poSpinRangeMax", 5000), A::actSetField("poSpinRangeMin", 0),
                             A::actClickText("Start")}));
        QVERIFY(oToAnalog.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    // No scripted step touches this choice, so the value comes from the proposal alone.
    QVERIFY(oToAnalog.bGetSingleBit());
    QCOMPARE(oToAnalog.lGetRangeMax(), 5000);
    QCOMPARE(oToAnalog.lGetRangeMin(), 0);
    QCOMPARE(oToAnalog.sGetDestFilePath(), "QVX_PRJ_CALC_DIR/" + oToAnalog.sGetTempFileName());

    QVX_FileAIChannel oA(1), oB(2);
    oA.vSetName("A");
    oB.vSetName("B");
    QVX_JobConcatAnalogSignals oConcat("Concatenate analog signals", nullptr, -1, 0);
    oConcat.vSetSourceChannels({&oA, &oB});
    {
        // Row 0 is channel A; moving it down once turns A, B into B, A, the order checked below.
        // The row has to be picked first, as the button acts on the current one.
        A oAnswer("QVX_DlgConcatenateSignals",
                  A::actAll({A::actPickRow("poListChannelOrder", 0), A::actClickText("Down"),
                             A::actSetField("poSpinRepetitions", 3), A::actClickText("Start")}));
        QVERIFY(oConcat.bExecSettingsDialog());
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
        QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Concatenate signals"));
    }
    QCOMPARE(oConcat.dwGetRepetitions(), 3u);
    QCOMPARE(oConcat.rvpoGetChannelOrder(), (std::vector<QVX_Channel*>{&oB, &oA}));
}

void QVX_DlgCalcConversionsTest::cancelLeavesTheJob()
{
    using A = QVX_DialogAnswerer;
    QVX_FileAIChannel oA(1), oB(2);
    QVX_JobConcatAnalogSignals oConcat("Concatenate analog signals", nullptr, -1, 0);
    oConcat.vSetSourceChannels({&oA, &oB});
    // A recognisable value, so that a dialog writing its fields despite the cancel would show up.
    oConcat.vSetDestChBaseName("Kept");
    A oAnswer("QVX_DlgConcatenateSignals", A::actAll({A::actSetField("poSpinRepetitions", 9), A::actReject()}));
    QVERIFY(!oConcat.bExecSettingsDialog());
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // The 9 entered in the dialog is dropped and the job keeps its initial single repetition.
    QCOMPARE(oConcat.dwGetRepetitions(), 1u);
    QCOMPARE(oConcat.sGetDestChBaseName(), QStringLiteral("Kept"));
    QVERIFY(!oConcat.bGetStartRequest());
}

void QVX_DlgCalcConversionsTest::pictures()
{
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgcalcconversions";
    QVERIFY(QDir().mkpath(sDir));
    QVX_DlgCalcConvertAnalogToDigital oToDigital("Convert to digital");
    QVX_DlgCalcConvertDigitalToAnalog oToAnalog("Convert to analog");
    QVX_DlgConcatenateSignals oConcat("Concatenate signals");
    // grab() renders a widget that was never shown, so no window has to be opened. save() returns
    // false if the image can't be written, which fails the test.
    QVERIFY(oToDigital.grab().save(sDir + "/todigital.png"));
    QVERIFY(oToAnalog.grab().save(sDir + "/toanalog.png"));
    QVERIFY(oConcat.grab().save(sDir + "/concatenate.png"));
}

QTEST_MAIN(QVX_DlgCalcConversionsTest)
#include "qvxdlgcalcconversions_test.moc"
