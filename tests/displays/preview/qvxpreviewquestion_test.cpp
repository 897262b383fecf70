// SPDX-License-Identifier: GPL-3.0-or-later
// The "No preview data available" question: a file is asked about once,
// even when a second pass reports it while the question is still open or
// after it was answered; never while a run records.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTest>

#include "settings/qvx_file.h"
#include "displays/preview/qvx_previewdisplay.h"
#include "displays/preview/qvx_previewdisplaycontrol.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxdialoganswerer.h"

class QVX_PreviewQuestionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void askedOnceForTwoReports();
    void notAskedDuringARun();
};

void QVX_PreviewQuestionTest::askedOnceForTwoReports()
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->m_dwStreamModePreviewCalc = 1;
    QVX_File oFile(7, QStringLiteral("/nonexistent/preview.qvxdat"), QVX_File::kFormatNative);
    QWidget oHost;
    auto *poPreview = new QVX_PreviewDisplay(poSettings, &oHost);
    int iQuestions = 0;
    {
        // The second report arrives while the first question is open, as a
        // queued report is delivered inside the question's own event loop.
        QVX_DialogAnswerer oAnswer(QStringLiteral("QVX_DlgDoNotAskAgainMessageBox"),
                                   [&](QWidget *poDialog) {
                                       ++iQuestions;
                                       Q_EMIT poPreview->poGetControl()->sigNoPreviewDataAvailable(&oFile, false);
                                       auto *poBox = qobject_cast<QMessageBox *>(poDialog);
                                       if (!poBox || !poBox->button(QMessageBox::Yes))
                                           return false;
                                       poBox->button(QMessageBox::Yes)->click();
                                       return true;
                                   },
                                   10000);
        Q_EMIT poPreview->poGetControl()->sigNoPreviewDataAvailable(&oFile, false);
        QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    }
    QCOMPARE(iQuestions, 1);
    QCOMPARE(oFile.lGetPreviewState(false), QVX_File::kPreviewToCompute);
    // A report after the answer finds it in the file and asks nothing.
    QVX_DialogAnswerer oLate(QStringLiteral("QVX_DlgDoNotAskAgainMessageBox"), QVX_DialogAnswerer::actReject(), 500);
    Q_EMIT poPreview->poGetControl()->sigNoPreviewDataAvailable(&oFile, false);
    QVERIFY(!oLate.bAnswered());
    delete poPreview;
}

// A report while a run records (an armed Singleshot's empty target) asks
// nothing and leaves the file unchecked; the same report after the run asks.
void QVX_PreviewQuestionTest::notAskedDuringARun()
{
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    poSettings->m_dwStreamModePreviewCalc = 1;
    QVX_File oFile(8, QStringLiteral("/nonexistent/run.qvxdat"), QVX_File::kFormatNative);
    QWidget oHost;
    auto *poPreview = new QVX_PreviewDisplay(poSettings, &oHost);
    poSettings->vSetGUIState(3);
    {
        QVX_DialogAnswerer oNone(QStringLiteral("QVX_DlgDoNotAskAgainMessageBox"), QVX_DialogAnswerer::actReject(), 500);
        Q_EMIT poPreview->poGetControl()->sigNoPreviewDataAvailable(&oFile, false);
        QVERIFY(!oNone.bAnswered());
    }
    QCOMPARE(oFile.lGetPreviewState(false), QVX_File::kPreviewUnchecked);
    poSettings->vSetGUIState(2);
    QVX_DialogAnswerer oAfter(QStringLiteral("QVX_DlgDoNotAskAgainMessageBox"), QVX_DialogAnswerer::actReject(), 10000);
    Q_EMIT poPreview->poGetControl()->sigNoPreviewDataAvailable(&oFile, false);
    QVERIFY2(oAfter.bAnswered(), qPrintable(oAfter.sGetFailure()));
    delete poPreview;
}

QTEST_MAIN(QVX_PreviewQuestionTest)
#include "qvxpreviewquestion_test.moc"
