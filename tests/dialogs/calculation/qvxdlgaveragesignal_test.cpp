// SPDX-License-Identifier: GPL-3.0-or-later
// The averaging dialog opened for real: the update box follows the count,
// the destination choices enable their fields, the name field's default
// mode and what Ok writes (only what changed: result 0 when nothing did
// while the result properties are shown), the folder chooser and the
// calculation folder, and the form of a job that has run or runs.
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QtTest>

#include "dialogs/calculation/qvx_dlgaveragesignal.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "widgets/choosers/qvx_lineeditdefaulttext.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "tests/guisupport/qvxdialoganswerer.h"

namespace {
using A = QVX_DialogAnswerer;

// The job's fields the dialog edits through its pointers.
struct JobFields
{
    // The checks after Ok compare against these starting values: with a count of 10 and an update
    // of 0, an unchanged number shows that the dialog left that field alone.
    bool bAddToDisplays = true;
    bool bUseTmpFile = true;
    bool bAutoStore = false;
    uint32_t dwCount = 10;
    uint32_t dwUpdate = 0;
    QString sName = QStringLiteral("Mean");
};

class Fixture
{
public:
    // bEditable goes to the dialog's constructor and bRunning to vSetJobRunning. The tests use
    // true/false for a new job, false/false for one that has run and false/true for one that is
    // running.
    explicit Fixture(bool bEditable, bool bRunning = false) : oDialog(bEditable, "Average Signal")
    {
        oFirst.vSetName("AI 0");
        // One source is selected from the start, since the start button is disabled without one
        // and lOk() could not press it.
        vpoSelected = {&oFirst};
        oDialog.vSetChannelLists({&oFirst}, &vpoSelected, true);
        oDialog.vSetAddToDisplays(&oFields.bAddToDisplays);
        oDialog.vSetDestChName(&oFields.sName);
        oDialog.vSetJobRunning(bRunning);
        // The count is handed over before the update, whose box takes its maximum from the count:
        // 10 here gives a maximum of 10.
        oDialog.vSetCount(&oFields.dwCount);
        oDialog.vSetUpdate(&oFields.dwUpdate);
        oDialog.vSetUseTmpFile(&oFields.bUseTmpFile);
        oDialog.vSetAutoStore(&oFields.bAutoStore);
        // isVisible() is false for the children of a window that is not shown, so the visibility
        // checks depend on this call.
        oDialog.show();
    }
    // Searches the dialog's whole child tree by object name and type. It gives null when either
    // does not match, so renaming a widget in the dialog breaks the tests here and not the build.
    template <class T>
    T* po(const char* pszName)
    {
        return oDialog.findChild<T*>(pszName);
    }
    // click() runs the dialog's handlers before it returns, so the result can be read at once. On
    // a disabled button it does nothing and the result stays 0, the same number as a cancelled
    // dialog.
    int lOk()
    {
        po<QPushButton>("poButtonStart")->click();
        return oDialog.result();
    }

    // The dialog holds pointers to the members declared before it. Members are destroyed in
    // reverse order, so keeping oDialog last lets it go while the channel, the selection and the
    // fields still exist.
    QVX_FileAIChannel oFirst{3};
    std::vector<QVX_Channel*> vpoSelected;
    JobFields oFields;
    QVX_DlgAverageSignal oDialog;
};
}  // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not a
// test itself but supplies the rows for the slot of the same name.
class QvxDlgAverageSignalTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function, and after each row of a function with data,
    // also when a check failed.
    void cleanup();
    void countAndUpdate();
    void destination();
    void nameDefaultMode();
    void changesDecideTheResult_data();
    void changesDecideTheResult();
    void folderChooser();
    void formOfARunJob();
};

void QvxDlgAverageSignalTest::cleanup()
{
    // The fixtures are locals and already gone here, so this catches dialogs left open by other
    // means. topLevelWidgets() returns its own list, which closing a dialog does not disturb.
    for (QWidget* poWidget : QApplication::topLevelWidgets())
        if (qobject_cast<QDialog*>(poWidget))
            poWidget->close();
    // folderChooser stores a calculation folder in the settings, so the instance is dropped before
    // the next function asks for one.
    QVX_Settings::vDeleteInstance();
}

void QvxDlgAverageSignalTest::countAndUpdate()
{
    Fixture o(true);
    QCOMPARE(o.oDialog.sHelpDocument, QString("setupcalcaverage.html"));
    auto* poCount = o.po<QSpinBox>("poSpinBoxCount");
    auto* poUpdate = o.po<QSpinBox>("poSpinBoxUpdate");
    QVERIFY(poCount && poUpdate);
    QCOMPARE(poCount->value(), 10);
    QCOMPARE(poUpdate->maximum(), 10);
    // An update of 0 is shown as words instead of a number.
    QCOMPARE(poUpdate->text(), QString("At end of average"));
    // The update goes to 8 while the maximum is still 10. Lowering the count to 5 then has to pull
    // both the maximum and the value down to 5; in the other order the 8 would be cut off on entry
    // and the link between the boxes not tested.
    poUpdate->setValue(8);
    poCount->setValue(5);
    QCOMPARE(poUpdate->maximum(), 5);
    QCOMPARE(poUpdate->value(), 5);
    QCOMPARE(poCount->maximum(), 100000);
    QVERIFY(o.oDialog.grab().save(QString(QVX_TEST_TMPDIR) + "/averagesignal_dialog.png"));
    QCOMPARE(o.lOk(), int(QDialog::Accepted));
    QCOMPARE(o.oFields.dwCount, 5u);
    QCOMPARE(o.oFields.dwUpdate, 5u);
}

void QvxDlgAverageSignalTest::destination()
{
    Fixture o(true);
    auto* poCache = o.po<QRadioButton>("poRadioButtonCache");
    auto* poFile = o.po<QRadioButton>("poRadioButtonFile");
    auto* poPathGroup = o.po<QGroupBox>("poGroupBoxFileName");
    auto* poAutoStore = o.po<QCheckBox>("poCheckBoxAutoStore");
    QVERIFY(poCache && poFile && poPathGroup && poAutoStore);
    // The cache choice follows from bUseTmpFile being true in JobFields.
    QVERIFY(poCache->isChecked());
    QVERIFY(!poPathGroup->isEnabled() && !poAutoStore->isEnabled());
    // click() also emits clicked(), which setChecked() does not, so handlers on either signal run
    // as they do for a user.
    poFile->click();
    QVERIFY(poPathGroup->isEnabled() && poAutoStore->isEnabled());
    // The tick has to survive the way to the cache choice and back: the box is disabled in between
    // and nothing ticks it again, yet bAutoStore is expected to be true after Ok.
    poAutoStore->setChecked(true);
    poCache->click();
    QVERIFY(!poPathGroup->isEnabled() && !poAutoStore->isEnabled());
    poFile->click();
    QCOMPARE(o.lOk(), int(QDialog::Accepted));
    QVERIFY(!o.oFields.bUseTmpFile);
    QVERIFY(o.oFields.bAutoStore);
}

// The name field starts at its default text; a typed name is taken, and Ok
// in default mode clears a name the job had.
void QvxDlgAverageSignalTest::nameDefaultMode()
{
    {
        Fixture o(true);
        auto* poGroup = o.po<QGroupBox>("poGroupChName");
        auto* poName = o.po<QVX_LineEditDefaultText>("poLineEditChName");
        QVERIFY(poGroup && poName);
        // The job hands over the name Mean, but the field still opens in default mode and shows
        // its hint text.
        QVERIFY(poName->bIsDefaultMode());
        QCOMPARE(poName->text(), QString("Click here to set name manually"));
        QCOMPARE(poGroup->title(), QString("Average Channel Name (automatically)"));
        // The click takes the field out of default mode before the keys arrive. The hint has to be
        // gone by then, or the name would not be exactly Smooth.
        QTest::mouseClick(poName, Qt::LeftButton);
        QTest::keyClicks(poName, "Smooth");
        QCOMPARE(poGroup->title(), QString("Average Channel Name"));
        QCOMPARE(o.lOk(), int(QDialog::Accepted));
        QCOMPARE(o.oFields.sName, QString("Smooth"));
    }
    Fixture o(true);
    QCOMPARE(o.lOk(), int(QDialog::Accepted));
    QCOMPARE(o.oFields.sName, QString());
}

void QvxDlgAverageSignalTest::changesDecideTheResult_data()
{
    // sEdit names the one box the row touches, with an empty string for none, and lResult is the
    // dialog's result after Ok.
    QTest::addColumn<bool>("bRunning");
    QTest::addColumn<QString>("sEdit");
    QTest::addColumn<int>("lResult");

    QTest::newRow("new job, untouched: started") << false << "" << 1;
    QTest::newRow("running, untouched: as cancelled") << true << "" << 0;
    QTest::newRow("running, count") << true << "count" << 1;
    QTest::newRow("running, update") << true << "update" << 1;
    QTest::newRow("running, cache choice") << true << "file" << 1;
    QTest::newRow("running, add to displays alone") << true << "display" << 0;
}

void QvxDlgAverageSignalTest::changesDecideTheResult()
{
    QFETCH(bool, bRunning);
    QFETCH(QString, sEdit);
    QFETCH(int, lResult);

    Fixture o(false, bRunning);
    // The result properties are visible exactly when the job runs. That is why the untouched new
    // job gives 1 and the untouched running one gives 0.
    QCOMPARE(o.po<QWidget>("poDlgCalcChannelProperties")->isVisible(), bRunning);
    // The new values differ from those handed over (20 against 10, 3 against 0, file against
    // cache), as a box set to its old value would be no change.
    if (sEdit == "count")
        o.po<QSpinBox>("poSpinBoxCount")->setValue(20);
    else if (sEdit == "update")
        o.po<QSpinBox>("poSpinBoxUpdate")->setValue(3);
    else if (sEdit == "file")
        o.po<QRadioButton>("poRadioButtonFile")->click();
    else if (sEdit == "display")
        o.po<QCheckBox>("poCheckBoxAddToDisp")->setChecked(false);
    QCOMPARE(o.lOk(), lResult);
    // The dialog closes with result 0 too, which tells that case from a button press that had no
    // effect.
    QVERIFY(!o.oDialog.isVisible());
    // Each row also checks the fields it did not touch: the count row expects 20 here but still 0
    // for the update.
    QCOMPARE(o.oFields.dwCount, sEdit == "count" ? 20u : 10u);
    QCOMPARE(o.oFields.dwUpdate, sEdit == "update" ? 3u : 0u);
    QCOMPARE(o.oFields.bUseTmpFile, sEdit != "file");
    // Written always, but no change of its own.
    QCOMPARE(o.oFields.bAddToDisplays, sEdit != "display");
    // The name field could not be edited: the job keeps its name.
    QCOMPARE(o.oFields.sName, QString("Mean"));
}

// A folder picked with "..." gets its trailing "/" and becomes the
// calculation folder on Ok; a typed one does not.
void QvxDlgAverageSignalTest::folderChooser()
{
    const QString sPicked = QString(QVX_TEST_TMPDIR) + "/averagesignal_folder";
    QVERIFY(QDir().mkpath(sPicked));
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // Set before the dialog is built, because the path field is expected to open with this folder.
    poSettings->vSetCalcDir("/start/calc/");
    {
        Fixture o(true);
        auto* poPath = o.po<QLineEdit>("poLineEditPath");
        QCOMPARE(poPath->text(), QString("/start/calc/"));
        o.po<QRadioButton>("poRadioButtonFile")->click();
        {
            // The answerer has to exist before the click, because the chooser must already be
            // answered when click() returns.
            A oChooser("QFileDialog", A::actSelectFile(sPicked));
            o.po<QPushButton>("poButtonPath")->click();
            QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
            QCOMPARE(oChooser.sGetTitle(), QString("Open Directory"));
        }
        QCOMPARE(poPath->text(), sPicked + "/");
        // Nothing before Ok.
        QCOMPARE(poSettings->sGetCalcDir(), QString("/start/calc/"));
        // A cancelled chooser changes nothing.
        {
            A oChooser("QFileDialog", A::actReject());
            o.po<QPushButton>("poButtonPath")->click();
            QVERIFY2(oChooser.bAnswered(), qPrintable(oChooser.sGetFailure()));
        }
        QCOMPARE(poPath->text(), sPicked + "/");
        o.lOk();
        QCOMPARE(poSettings->sGetCalcDir(), sPicked + "/");
    }
    // The settings instance lives on until cleanup(), so the folder picked in the block above is
    // still stored, and it must stay when this second dialog closes with a path entered in the
    // field.
    Fixture o(true);
    o.po<QRadioButton>("poRadioButtonFile")->click();
    o.po<QLineEdit>("poLineEditPath")->setText("/typed/folder/");
    o.lOk();
    QCOMPARE(poSettings->sGetCalcDir(), sPicked + "/");
}

// Neither form here is editable. A job that has run still shows its source and Start, while a
// running one hides the source and name groups, shows the result properties and has Ok on the same
// button.
void QvxDlgAverageSignalTest::formOfARunJob()
{
    {
        Fixture o(false);
        QVERIFY(!o.po<QLineEdit>("poLineEditChName")->isEnabled());
        QVERIFY(!o.po<QCheckBox>("poCheckBoxAddToDisp")->isEnabled());
        QVERIFY(!o.po<QPushButton>("poButtonPath")->isEnabled());
        QVERIFY(o.po<QGroupBox>("poGroupSource")->isVisible());
        QCOMPARE(o.po<QPushButton>("poButtonStart")->text(), QString("Start"));
        QVERIFY(!o.po<QWidget>("poDlgCalcChannelProperties")->isVisible());
    }
    Fixture o(false, true);
    QVERIFY(!o.po<QGroupBox>("poGroupSource")->isVisible());
    QVERIFY(!o.po<QGroupBox>("poGroupChName")->isVisible());
    QCOMPARE(o.po<QPushButton>("poButtonStart")->text(), QString("Ok"));
    QVERIFY(o.po<QWidget>("poDlgCalcChannelProperties")->isVisible());
    QVERIFY(o.oDialog.grab().save(QString(QVX_TEST_TMPDIR) + "/averagesignal_running.png"));
    // Without a source there is nothing to start.
    Fixture oEmpty(true);
    // The dialog was given the address of this vector, so emptying it changes the dialog's
    // selection. No signal tells the dialog, hence the direct call of its slot.
    oEmpty.vpoSelected.clear();
    oEmpty.oDialog.slEnableOKButton();
    QVERIFY(!oEmpty.po<QPushButton>("poButtonStart")->isEnabled());
}

// The moc output is included below because the class with Q_OBJECT is declared in this source file
// and not in a header.
QTEST_MAIN(QvxDlgAverageSignalTest)
#include "qvxdlgaveragesignal_test.moc"
