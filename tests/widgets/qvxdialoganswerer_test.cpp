// SPDX-License-Identifier: GPL-3.0-or-later
// The shared helper that answers modal dialogs: every GUI test relies on it
// to report a missing or stuck dialog instead of hanging.
#include "tests/guisupport/qvxdialoganswerer.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

namespace {
// Used by the tests that expect a failure, which have to wait until the bound runs out. The other
// tests keep the helper's default, so a slow machine does not make them fail.
const int lShortBoundMs = 200;

// A dialog with a line edit, a spin box, a check box and OK/Cancel.
class QVX_FormDialog : public QDialog
{
public:
    QVX_FormDialog()
    {
        // Differs from the class name, so that matching by object name and matching by class can
        // be tested apart.
        setObjectName(QStringLiteral("FormDialog"));
        auto *poLayout = new QVBoxLayout(this);
        poEdit = new QLineEdit(this);
        poEdit->setObjectName(QStringLiteral("edit"));
        poSpin = new QSpinBox(this);
        poSpin->setObjectName(QStringLiteral("spin"));
        // The ampersand marks the shortcut letter. The test asks for "Keep" without it, so the
        // helper has to ignore the mark when it compares.
        poCheck = new QCheckBox(QStringLiteral("&Keep"), this);
        poCheck->setObjectName(QStringLiteral("check"));
        auto *poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
        // A button box does not close its dialog by itself; without these connections a click on
        // OK or Cancel would leave exec() running.
        connect(poButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
        connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
        // The casts give the list one element type, which the loop needs because the four pointers
        // have different ones.
        for (QWidget *poWidget : {static_cast<QWidget *>(poEdit), static_cast<QWidget *>(poSpin),
                                  static_cast<QWidget *>(poCheck), static_cast<QWidget *>(poButtons)})
            poLayout->addWidget(poWidget);
    }
    // Public so that the tests can read the values after exec(). The dialog owns the widgets as
    // their parent.
    QLineEdit *poEdit;
    QSpinBox *poSpin;
    QCheckBox *poCheck;
};
}

// An answerer is created before the dialog opens and does its work from the event loop while
// exec() or bWaitAnswered() runs. Afterwards bAnswered() gives the outcome and sGetFailure() the
// reason. The tests cover both sides: dialogs answered correctly, and dialogs that are missing,
// cannot be answered or stay open, which must end in a report within the time bound.
class QVX_DialogAnswererTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fillsAndAcceptsAForm_data();
    void fillsAndAcceptsAForm();
    void reportsADialogThatNeverCame();
    void releasesADialogItCouldNotAnswer_data();
    void releasesADialogItCouldNotAnswer();
    void answersANonModalDialog();
    void selectsAFileInAWidgetFileDialog_data();
    void selectsAFileInAWidgetFileDialog();
};

void QVX_DialogAnswererTest::fillsAndAcceptsAForm_data()
{
    QTest::addColumn<QString>("sMatch");
    QTest::newRow("by object name") << "FormDialog";
    // QVX_FormDialog has no Q_OBJECT, so its meta object reports QDialog as the class name, and
    // that is the name to match.
    QTest::newRow("by class") << "QDialog";
    QTest::newRow("any modal") << "";
}

void QVX_DialogAnswererTest::fillsAndAcceptsAForm()
{
    QFETCH(QString, sMatch);
    QVX_FormDialog oDialog;
    QVX_DialogAnswerer oAnswer(
        sMatch, QVX_DialogAnswerer::actAll(
                    {QVX_DialogAnswerer::actSetField(QStringLiteral("edit"), QStringLiteral("abc")),
                     QVX_DialogAnswerer::actSetField(QStringLiteral("spin"), 7),
                     QVX_DialogAnswerer::actClickText(QStringLiteral("Keep")),
                     QVX_DialogAnswerer::actClick(QDialogButtonBox::Ok)}));
    QCOMPARE(oDialog.exec(), int(QDialog::Accepted));
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // Shows that this very dialog was answered and not another one that fits the pattern.
    QCOMPARE(oAnswer.poGetDialog(), &oDialog);
    QCOMPARE(oDialog.poEdit->text(), QStringLiteral("abc"));
    QCOMPARE(oDialog.poSpin->value(), 7);
    QVERIFY(oDialog.poCheck->isChecked());
}

void QVX_DialogAnswererTest::reportsADialogThatNeverCame()
{
    QVX_DialogAnswerer oAnswer(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actAccept(),
                               lShortBoundMs);
    // No dialog is opened, so the call waits for the whole 200 ms and then gives up with false.
    QVERIFY(!oAnswer.bWaitAnswered());
    // The message has to quote the pattern, so that a failing test says which dialog it was
    // waiting for.
    QVERIFY2(oAnswer.sGetFailure().contains(QStringLiteral("no dialog matching \"QMessageBox\"")),
             qPrintable(oAnswer.sGetFailure()));
}

void QVX_DialogAnswererTest::releasesADialogItCouldNotAnswer_data()
{
    QTest::addColumn<bool>("bActionFails");
    QTest::addColumn<QString>("sFailure");
    // The form has no Retry button, so the click cannot be done. In the next row the action itself
    // succeeds but nothing closes the dialog, which is a failure of its own with its own message.
    QTest::newRow("button not there") << true << "the action failed";
    QTest::newRow("dialog left open") << false << "still open";
}

void QVX_DialogAnswererTest::releasesADialogItCouldNotAnswer()
{
    QFETCH(bool, bActionFails);
    QFETCH(QString, sFailure);
    QVX_FormDialog oDialog;
    QVX_DialogAnswerer oAnswer(
        QStringLiteral("FormDialog"),
        bActionFails ? QVX_DialogAnswerer::actClick(QDialogButtonBox::Retry)
                     : QVX_DialogAnswerer::actSetField(QStringLiteral("edit"), QStringLiteral("x")),
        lShortBoundMs);
    // exec() returns because the answerer rejects what it could not answer.
    QCOMPARE(oDialog.exec(), int(QDialog::Rejected));
    // Rejecting the dialog to free exec() does not count as an answer; otherwise a test with a
    // stuck dialog would pass.
    QVERIFY(!oAnswer.bAnswered());
    QVERIFY2(oAnswer.sGetFailure().contains(sFailure), qPrintable(oAnswer.sGetFailure()));
}

void QVX_DialogAnswererTest::answersANonModalDialog()
{
    QVX_FormDialog oDialog;
    QVX_DialogAnswerer oAnswer(QStringLiteral("FormDialog"), QVX_DialogAnswerer::actReject());
    // Unlike exec(), show() returns at once and runs no event loop. The wait below gives the
    // answerer the chance to act.
    oDialog.show();
    QVERIFY2(oAnswer.bWaitAnswered(), qPrintable(oAnswer.sGetFailure()));
    QVERIFY(!oDialog.isVisible());
    QCOMPARE(oDialog.result(), int(QDialog::Rejected));
}

void QVX_DialogAnswererTest::selectsAFileInAWidgetFileDialog_data()
{
    QTest::addColumn<bool>("bFileExists");
    QTest::addColumn<bool>("bShownElsewhere");
    QTest::newRow("new file") << false << false;
    // The overwrite question opens inside the first answer; a second
    // answerer takes it.
    QTest::newRow("existing file, overwrite confirmed") << true << false;
    // The dialog shows the folder used last, which holds a file of that
    // name too; it is not the active window yet when the answer comes (as
    // in the program, whose dialogs take longer to come up than the first
    // look for them), and its list, loaded in the background, drops the
    // entry of the path while the question is up.
    QTest::newRow("existing file in another folder than the one shown, dialog not active yet, its list entry dropped")
        << true << true;
}

void QVX_DialogAnswererTest::selectsAFileInAWidgetFileDialog()
{
    QFETCH(bool, bFileExists);
    QFETCH(bool, bShownElsewhere);
    // Declared first, so the folder outlives the file dialog that shows it and is removed at the
    // end of the test.
    QTemporaryDir oDir;
    QVERIFY(oDir.isValid());
    const QString sPath = oDir.filePath(QStringLiteral("setup.qvxset"));
    // When shown elsewhere, the dialog starts in a subfolder and the wanted path lies one level
    // above it.
    const QString sShown = bShownElsewhere ? oDir.filePath(QStringLiteral("shown")) : oDir.path();
    QVERIFY(QDir().mkpath(sShown));
    for (const QString &sFile : {sPath, sShown + QStringLiteral("/setup.qvxset")}) {
        QFile oFile(sFile);
        // Opening for writing creates an empty file. In the "new file" row the first operand is
        // already true, so nothing is opened and neither file exists.
        QVERIFY(!bFileExists || oFile.open(QIODevice::WriteOnly));
    }
    QFileDialog oDialog(nullptr, QStringLiteral("Save setup"), sShown);
    // A native dialog has no Qt child widgets to fill in or click, so the answerer could not work
    // on it.
    oDialog.setOption(QFileDialog::DontUseNativeDialog);
    // In save mode the dialog accepts a name that does not exist yet and asks before it overwrites
    // one that does.
    oDialog.setAcceptMode(QFileDialog::AcceptSave);
    QVX_DialogAnswerer oAnswer(QStringLiteral("QFileDialog"),
                               QVX_DialogAnswerer::actSelectFile(sPath));
    // Has to exist before exec(), because the question opens while the first answerer is still
    // busy with the file dialog. For a new file the question never comes, which is why its outcome
    // is checked only if the file exists.
    QVX_DialogAnswerer oConfirm(QStringLiteral("QMessageBox"), [bShownElsewhere](QWidget *poBox) {
        // Brings about the dropped list entry at a fixed moment: with the question open, the
        // selection is cleared in the views of the file dialog, its parent. The dialog must still
        // return the chosen path afterwards.
        if (bShownElsewhere)
            if (QWidget *poFileDialog = poBox->parentWidget())
                for (QAbstractItemView *poView : poFileDialog->findChildren<QAbstractItemView *>())
                    poView->clearSelection();
        return QVX_DialogAnswerer::bClick(poBox, QDialogButtonBox::Yes);
    });
    // Takes the activation away from the file dialog. The zero timer fires only once the event
    // loop of exec() is running, so this window comes up after the dialog has been opened.
    QWidget oOther;
    if (bShownElsewhere)
        QTimer::singleShot(0, &oOther, [&oOther] {
            oOther.show();
            QApplication::setActiveWindow(&oOther);
        });
    QCOMPARE(oDialog.exec(), int(QDialog::Accepted));
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    // The full path is compared. The file of the same name in the folder shown would be a wrong
    // result, although its name looks right.
    QCOMPARE(oDialog.selectedFiles(), QStringList{sPath});
    if (bFileExists)
        QVERIFY2(oConfirm.bAnswered(), qPrintable(oConfirm.sGetFailure()));
}

QTEST_MAIN(QVX_DialogAnswererTest)
#include "qvxdialoganswerer_test.moc"
