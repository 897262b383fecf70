// SPDX-License-Identifier: GPL-3.0-or-later
// The "File Settings" dialog driven through its widgets: the remembered tab,
// the format list and the extension rules, the cache text, the working
// directory (typed, browsed and cleared), the split rows without and with a
// card, the free-space label against Python's os.statvfs, the OK flows with a
// missing data folder, and viewer mode. Every case checks what the
// application settings hold afterwards.
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <unistd.h>

#include <algorithm>
#include <memory>

#include "settings/qvx_commoncalc.h"
#include "dialogs/storage/qvx_dlgfilesettings.h"
#include "widgets/pages/qvx_storageformatpage.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/internal/qvx_internalsettingint.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "qvxe_source/qvxe_structs.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "widgets/choosers/splitbutton.h"

namespace {

// cacheRadioText writes this straight into the setting mode's dwMode; with it the cache radio
// button must name the temporary file and drop its size limit.
constexpr uint32_t kModeFifoSingle = 0x10;

// Set once in initTestCase, without a trailing slash. sMakeDir builds on it and deletes
// recursively, so with an empty value it would work directly below "/".
QString g_sRoot;

// A fresh settings object whose working directory is sWorkDir ("/" at the
// end) and whose data file lies in it.
QVX_Settings* poFreshSettings(const QString& sWorkDir)
{
    // The settings object is shared by the whole program, so the old one goes first; otherwise
    // values of the previous case would show in the next dialog. Pointers from an earlier call are
    // dead after this line.
    QVX_Settings::vDeleteInstance();
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    poSettings->vSetWorkingDir(sWorkDir);
    // Type 1 is the "Quvex6" entry of the format list, the one that goes with the .qvxdat names
    // below.
    poSettings->vSetFileType(1);
    poSettings->vSetDataFilePath(sWorkDir + QStringLiteral("data.qvxdat"));
    poSettings->vSetTempFilePath(sWorkDir + QStringLiteral("temp_1.qvxdat"));
    return poSettings;
}

// Returns the path of an empty folder without a trailing "/"; callers add one where the path
// becomes a working directory. Rows of a data-driven case reuse the same name, so each row deletes
// what the row before it left there.
QString sMakeDir(const QString& sName)
{
    const QString sDir = g_sRoot + QLatin1Char('/') + sName;
    QDir(sDir).removeRecursively();
    QDir().mkpath(sDir);
    return sDir;
}

// Leaves a file of one byte, replacing the content of an existing one. QVERIFY2 returns from this
// helper alone: on a failed open the case is marked as failed, but its caller runs on.
void vTouch(const QString& sPath)
{
    QFile oFile(sPath);
    QVERIFY2(oFile.open(QIODevice::WriteOnly), qPrintable(sPath));
    oFile.write("x");
}

// The dialog shown and active, so that focus changes finish edits as they do
// for a user.
std::unique_ptr<QVX_DlgFileSettings> poOpen(QVX_Settings* poSettings)
{
    // The dialog works on the settings passed in, so a case puts its values into them before this
    // call, and the settings must outlive the returned dialog.
    auto poDialog = std::make_unique<QVX_DlgFileSettings>(poSettings);
    poDialog->show();
    poDialog->activateWindow();
    // A missing activation is no failure by itself. The warning is the hint to look for when a
    // later focus or Tab step does not behave.
    if (!QTest::qWaitForWindowActive(poDialog.get()))
        qWarning("the dialog did not become active");
    return poDialog;
}

// The standard button is looked up by its role, so the cases do not depend on its label. The
// result is null if the box has no such button.
QPushButton* poButton(QVX_DlgFileSettings* poDialog, QDialogButtonBox::StandardButton eButton)
{
    return poDialog->poButtonBox->button(eButton);
}

// Brings a tab to the front and lets its page lay out, so that clicks hit
// its controls as a user's do.
void vShowTab(QVX_DlgFileSettings* poDialog, int lTab)
{
    // Handling the first round of events can post further ones, such as layout requests, hence two
    // rounds.
    poDialog->poTabWidget->setCurrentIndex(lTab);
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
}

// Clicks a radio button on its indicator: a wide button takes clicks only
// on its indicator and text.
void vClickRadio(QAbstractButton* poButton)
{
    // The point is in the button's own coordinates: 8 pixels in from the left edge, at half
    // height. The button needs its final place and size by then, so callers bring its tab to the
    // front first.
    QTest::mouseClick(poButton, Qt::LeftButton, Qt::NoModifier, QPoint(8, poButton->height() / 2));
}

// Types sText into the working-directory field as a user does (all the old
// text selected) and leaves it with Tab.
void vTypeWorkDir(QVX_DlgFileSettings* poDialog, const QString& sText)
{
    QLineEdit* poEdit = poDialog->poLineEditWorkingDir;
    // A field on a hidden tab cannot take the keyboard focus, so its tab comes first.
    vShowTab(poDialog, 0);
    poEdit->setFocus();
    poEdit->selectAll();
    // keyClicks with an empty text sends no key and would leave the selected old text standing;
    // Backspace deletes the selection and so really empties the field.
    if (sText.isEmpty())
        QTest::keyClick(poEdit, Qt::Key_Backspace);
    else
        QTest::keyClicks(poEdit, sText);
    // Losing the focus finishes the edit, and that is when the dialog checks the folder. A warning
    // box opens inside this call and blocks it, so a caller that expects one sets up its answerer
    // beforehand.
    QTest::keyClick(poEdit, Qt::Key_Tab);
}

// f_bavail x f_frsize / 1024 of the path, as Python's os.statvfs reads it.
qint64 llStatvfsKiB(const QString& sPath)
{
    // Runs a separate process so that the expected figure does not come from the code under test.
    // The result is in KiB, rounded down: 2621440 free blocks of 4096 bytes give 10485760, which
    // is 10 GiB. It is -1 if Python cannot be run or reports an error.
    QProcess oPython;
    // The path travels as an argument of its own and is read back as sys.argv[1], so blanks or
    // quotes in it need no escaping.
    oPython.start(QStringLiteral("python3"),
                  {QStringLiteral("-c"),
                   QStringLiteral("import os,sys;s=os.statvfs(sys.argv[1]);print(s.f_bavail*s.f_frsize//1024)"),
                   sPath});
    // Covers a python3 that is not installed, one that takes longer than 30 seconds, and a script
    // that raised an error, for example because the path does not exist.
    if (!oPython.waitForFinished(30000) || oPython.exitCode() != 0)
        return -1;
    return oPython.readAllStandardOutput().trimmed().toLongLong();
}

}  // namespace

// QtTest runs the private slots in the order they are declared and calls a slot ending in _data
// beforehand to fill the table for its namesake. The cases share the settings singleton and the
// dialog's remembered tab; the settings are renewed at the start of each case, the remembered tab
// is not.
class QVX_DlgFileSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // First: the remembered tab starts fresh in every run of the program.
    void rememberedTab();
    void formatList();
    void formatExtension_data();
    void formatExtension();
    void cacheRadioText();
    void workingDirEdit_data();
    void workingDirEdit();
    void browseStartsAtStoredFolders();
    void clearWorkingDir();
    void splitRowsFollowTheirRadio();
    void autoStoreAndCounts();
    void freeSpace_data();
    void freeSpace();
    void okWithMissingFolder_data();
    void okWithMissingFolder();
    void viewerMode();
    void cleanupTestCase();
};

void QVX_DlgFileSettingsTest::initTestCase()
{
    // Leftovers of an earlier run are removed before the home folder is made anew.
    g_sRoot = QString(QVX_TEST_TMPDIR) + QStringLiteral("/qvxdlgfilesettings");
    QDir(g_sRoot).removeRecursively();
    QDir().mkpath(g_sRoot + QStringLiteral("/home"));
    // HOME and the QSettings path are redirected before the first settings object exists, so that
    // a run neither reads nor changes the configuration of the user who starts it.
    qputenv("HOME", (g_sRoot + QStringLiteral("/home")).toLocal8Bit());
    // setPath has no effect on QSettings objects that already exist, so this belongs here and not
    // in the single cases.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, g_sRoot + QStringLiteral("/config"));
}

void QVX_DlgFileSettingsTest::cleanupTestCase()
{
    // The last case leaves its settings object standing; it is deleted here, before the program
    // ends.
    QVX_Settings::vDeleteInstance();
}

// Opens three dialogs in a row on the same settings. The first must start on the default tab, OK
// in it must remember tab 3, and Cancel on tab 0 in the second must leave that memory alone, which
// the third one shows.
void QVX_DlgFileSettingsTest::rememberedTab()
{
    const QString sWork = sMakeDir(QStringLiteral("tab")) + QLatin1Char('/');
    QVX_Settings* poSettings = poFreshSettings(sWork);
    {
        auto poDialog = poOpen(poSettings);
        QCOMPARE(poDialog->windowTitle(), QStringLiteral("File Settings"));
        QVERIFY(!poDialog->windowIcon().isNull());
        QStringList lsTabs;
        for (int i = 0; i < poDialog->poTabWidget->count(); ++i)
            lsTabs << poDialog->poTabWidget->tabText(i);
        // The tab numbers used throughout the cases follow this order: 0 is "Working Directory", 1
        // "File Format", 2 "Location" and 3 "Preview".
        QCOMPARE(lsTabs, QStringList({"Working Directory", "File Format", "Location", "Preview"}));
        // No dialog has been closed with OK so far in this process, so this is the built-in start
        // value. It would fail if a case that presses OK on another tab ran earlier.
        QCOMPARE(poDialog->poTabWidget->currentIndex(), 2);
        vShowTab(poDialog.get(), 3);
        QTest::mouseClick(poButton(poDialog.get(), QDialogButtonBox::Ok), Qt::LeftButton);
        QCOMPARE(poDialog->result(), int(QDialog::Accepted));
    }
    {
        auto poDialog = poOpen(poSettings);
        QCOMPARE(poDialog->poTabWidget->currentIndex(), 3);
        vShowTab(poDialog.get(), 0);
        QTest::mouseClick(poButton(poDialog.get(), QDialogButtonBox::Cancel), Qt::LeftButton);
        // Tab 0 was in front when Cancel was pressed; if Cancel remembered it too, the next dialog
        // would open there and not on tab 3.
        QCOMPARE(poDialog->result(), int(QDialog::Rejected));
    }
    auto poDialog = poOpen(poSettings);
    QCOMPARE(poDialog->poTabWidget->currentIndex(), 3);
}

void QVX_DlgFileSettingsTest::formatList()
{
    const QString sWork = sMakeDir(QStringLiteral("format")) + QLatin1Char('/');
    QVX_Settings* poSettings = poFreshSettings(sWork);
    {
        auto poDialog = poOpen(poSettings);
        QComboBox* poCombo = poDialog->poFormatPage->poComboFileFormat;
        QStringList lsEntries;
        // Joins the text and the item data of each entry. The data is the file type number the
        // settings hold, which differs from the index: indexes 0, 1 and 2 stand for types 1, 16
        // and 17. Cases that set the combo box use the index, those that read the settings compare
        // the type.
        for (int i = 0; i < poCombo->count(); ++i)
            lsEntries << poCombo->itemText(i) + QLatin1Char('=') + poCombo->itemData(i).toString();
        QCOMPARE(lsEntries, QStringList({"Quvex6=1", "Pure binary=16", "Wave=17"}));
        QCOMPARE(poCombo->currentIndex(), 0);
        QVERIFY(poDialog->poRadioButtonCache->isEnabled());
    }
    // A format the list does not offer: nothing is current, the cache cannot
    // be chosen, and OK stores no format.
    poSettings->vSetFileType(4);
    auto poDialog = poOpen(poSettings);
    QCOMPARE(poDialog->poFormatPage->poComboFileFormat->currentIndex(), -1);
    QVERIFY(!poDialog->poRadioButtonCache->isEnabled());
    QTest::mouseClick(poButton(poDialog.get(), QDialogButtonBox::Ok), Qt::LeftButton);
    // The 4 is not kept: with no current entry OK overwrites it with 0.
    QCOMPARE(poSettings->lGetFileType(), 0);
}

// lStoredFormat is a file type number while lEntry is an index of the combo box, so a row with 16
// and 2 goes from binary to wave. The paths are mere text in the field and need not exist on the
// disk.
void QVX_DlgFileSettingsTest::formatExtension_data()
{
    QTest::addColumn<int>("lStoredFormat");
    QTest::addColumn<bool>("bCache");
    QTest::addColumn<QString>("sPath");
    QTest::addColumn<int>("lEntry");
    QTest::addColumn<QString>("sExpected");
    QTest::addColumn<bool>("bBox");
    QTest::addColumn<bool>("bCacheEnabled");

    QTest::newRow("no extension") << 1 << false << "/data/run" << 1 << "/data/run.bin" << false << false;
    QTest::newRow("native to binary") << 1 << false << "/data/run.qvxdat" << 1 << "/data/run.bin" << false << false;
    QTest::newRow("binary to wave") << 16 << false << "/data/run.bin" << 2 << "/data/run.wav" << false << false;
    // Looking for the last dot in the whole path would cut this one down to "/data/my"; the
    // extension has to be sought in the file name alone.
    QTest::newRow("dot in a folder") << 1 << false << "/data/my.set/run" << 1 << "/data/my.set/run.bin" << false
                                     << false;
    // The way back: the native format makes the cache available again, but the choice stays on the
    // file, as bCache is false.
    QTest::newRow("wave back to native") << 17 << false << "/data/run.wav" << 0 << "/data/run.qvxdat" << false
                                         << true;
    // With an empty field the change of format has no further effect: no bare ".wav" appears, no
    // box opens, and the cache stays enabled and chosen although Wave was picked.
    QTest::newRow("empty path field") << 1 << true << "" << 2 << "" << false << true;
    // The box belongs to this combination alone: the cache is the current choice and the new
    // format rules it out. The other rows that disable the cache start with it unchosen and so
    // stay silent.
    QTest::newRow("wave leaves the cache") << 1 << true << "/data/run.qvxdat" << 2 << "/data/run.wav" << true
                                           << false;
}

void QVX_DlgFileSettingsTest::formatExtension()
{
    QFETCH(int, lStoredFormat);
    QFETCH(bool, bCache);
    QFETCH(QString, sPath);
    QFETCH(int, lEntry);
    QFETCH(QString, sExpected);
    QFETCH(bool, bBox);
    QFETCH(bool, bCacheEnabled);

    QVX_Settings* poSettings = poFreshSettings(sMakeDir(QStringLiteral("extension")) + QLatin1Char('/'));
    // Format and cache flag go into the settings before the dialog opens, since the dialog takes
    // its first state from them.
    poSettings->vSetFileType(lStoredFormat);
    poSettings->vSetUseTmpFile(bCache);
    auto poDialog = poOpen(poSettings);
    poDialog->poLineEditFilePath->setPath(sPath);
    QCOMPARE(poDialog->poRadioButtonCache->isChecked(), bCache);
    {
        // The box would block inside setCurrentIndex, so the answerer has to be waiting before the
        // entry changes. In rows without a box it must end unanswered.
        QVX_DialogAnswerer oAnswer(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        poDialog->poFormatPage->poComboFileFormat->setCurrentIndex(lEntry);
        QCOMPARE(oAnswer.bAnswered(), bBox);
        if (bBox) {
            QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Store location changed"));
            QCOMPARE(oAnswer.sGetText(),
                     QStringLiteral("\"Store to cache\" is not available for this file format. Location is changed "
                                    "from \"Store to cache\" to \"Store always to file\"."));
            QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Information);
        }
    }
    QCOMPARE(poDialog->poLineEditFilePath->path(), sExpected);
    QCOMPARE(poDialog->poRadioButtonCache->isEnabled(), bCacheEnabled);
    // The box must have moved the choice from the cache to the plain file, so the file group is on
    // and the automatic group stays off.
    if (bBox) {
        QVERIFY(poDialog->poRadioButtonFile->isChecked());
        QVERIFY(poDialog->poGroupFileSettings->isEnabled());
        QVERIFY(!poDialog->poGroupAutoSettings->isEnabled());
        // The file mode followed the box: OK stores "Store always to file".
        poDialog->poLineEditFilePath->setPath(poSettings->sGetWorkingDir() + QStringLiteral("run.wav"));
        // The path now lies in the working directory, which exists. With the row's own /data
        // folder OK could stop at the question about a missing destination.
        QTest::mouseClick(poButton(poDialog.get(), QDialogButtonBox::Ok), Qt::LeftButton);
        QVERIFY(!poSettings->bGetUseTmpFile());
        QVERIFY(!poSettings->bGetUseContinFiles());
        QCOMPARE(poSettings->lGetFileType(), 17);
    } else {
        QCOMPARE(poDialog->poRadioButtonCache->isChecked(), bCache);
    }
}

// The text of the cache radio button depends on cache size, channels and mode, and a dialog is
// opened for each state. Both dialogs are closed in their own blocks before the settings go.
void QVX_DlgFileSettingsTest::cacheRadioText()
{
    QVX_Settings* poSettings = poFreshSettings(sMakeDir(QStringLiteral("cache")) + QLatin1Char('/'));
    // A 128 MiB cache and a card with two enabled 16-bit inputs.
    poSettings->vAddInternalSetting(new QVX_InternalSettingInt(6, 128));
    // The settings get a plain pointer to the card while this function keeps the ownership. Hence
    // the settings are deleted at the end of the function, before the card goes out of scope.
    auto poDevice = std::make_unique<QVX_Device>();
    poSettings->vAddDevice(poDevice.get());
    for (int i = 0; i < 2; ++i) {
        auto* poAI = new QVX_DevAIChannel(-1);
        // The braces set all other fields to zero, so the resolution is the one property this
        // channel brings along.
        ST_QVXE_AIINFO stInfo{};
        stInfo.dwIResolution = 16;
        poAI->vSetInfo(stInfo);
        poSettings->vAddDevAIChannel(poDevice->m_wIndex, poAI);
    }
    {
        auto poDialog = poOpen(poSettings);
        // The limit is the cache divided by channels and bytes per sample: 128 MiB / 2 channels /
        // 2 bytes for 16 bits = 32 Mi samples for each channel.
        QCOMPARE(poDialog->poRadioButtonCache->text(),
                 QStringLiteral("Store to cache (if data <= 32 MiS per channel, otherwise data is stored to "
                                "temporary file)"));
    }
    // The mode is changed between the two dialogs, with the cache and the channels unaltered, so
    // the new text comes from the mode alone.
    poSettings->poGetSettingMode()->dwMode = kModeFifoSingle;
    {
        auto poDialog = poOpen(poSettings);
        QCOMPARE(poDialog->poRadioButtonCache->text(), QStringLiteral("Stored data to temporary file"));
    }
    // The channels go with the settings object; the card is the test's.
    QVX_Settings::vDeleteInstance();
}

// In the row with the repeated folder the data path is $B/old/dir/copy$B/old/dir/a.qvxdat. Moving
// to $B/x must give $B/x/copy$B/old/dir/a.qvxdat; replacing each occurrence of the old folder
// would damage the second part as well.
void QVX_DlgFileSettingsTest::workingDirEdit_data()
{
    // $B is the test folder, $O the old working directory $B/old/dir/.
    QTest::addColumn<QString>("sTyped");
    QTest::addColumn<QString>("sDataFile");
    QTest::addColumn<bool>("bWarning");
    QTest::addColumn<QString>("sFieldAfter");
    QTest::addColumn<QString>("sDataAfter");
    QTest::addColumn<bool>("bPressOk");

    // After the warning both fields are back at their old values, so the data file path must not
    // have been moved ahead of the check.
    QTest::newRow("missing folder") << "$B/nope" << "$Odata.qvxdat" << true << "$O" << "$Odata.qvxdat" << false;
    // Typed without a slash, the folder gets one in the field, and the data file follows it from
    // the old folder into the new one.
    QTest::newRow("existing folder") << "$B/x" << "$Odata.qvxdat" << false << "$B/x/" << "$B/x/data.qvxdat"
                                     << true;
    QTest::newRow("existing folder with slash") << "$B/x/" << "$Odata.qvxdat" << false << "$B/x/"
                                                << "$B/x/data.qvxdat" << true;
    // Only the leading folder is exchanged.
    QTest::newRow("old folder repeated inside") << "$B/x" << "$Ocopy$Oa.qvxdat" << false << "$B/x/"
                                                << "$B/x/copy$Oa.qvxdat" << false;
    // The data file does not lie in the old working directory, so it stays where it is.
    QTest::newRow("data file elsewhere") << "$B/x" << "/elsewhere/a.qvxdat" << false << "$B/x/"
                                         << "/elsewhere/a.qvxdat" << false;
    // An empty field counts as "/", which exists, so no warning appears, and the data file path
    // loses its old folder down to the root.
    QTest::newRow("empty field is the root") << "" << "$Odata.qvxdat" << false << "/" << "/data.qvxdat" << true;
}

void QVX_DlgFileSettingsTest::workingDirEdit()
{
    QFETCH(QString, sTyped);
    QFETCH(QString, sDataFile);
    QFETCH(bool, bWarning);
    QFETCH(QString, sFieldAfter);
    QFETCH(QString, sDataAfter);
    QFETCH(bool, bPressOk);

    // The old folder and x are created for each row, while $B/nope stays missing, which is what
    // the warning row needs.
    const QString sBase = sMakeDir(QStringLiteral("workdir"));
    QDir().mkpath(sBase + QStringLiteral("/old/dir"));
    QDir().mkpath(sBase + QStringLiteral("/x"));
    const QString sOld = sBase + QStringLiteral("/old/dir/");
    // Takes its argument by value because replace changes the string in place. "$B/x/" becomes the
    // test folder followed by "/x/".
    auto sResolve = [&](QString s) {
        return s.replace(QLatin1String("$O"), sOld).replace(QLatin1String("$B"), sBase);
    };
    QVX_Settings* poSettings = poFreshSettings(sOld);
    auto poDialog = poOpen(poSettings);
    poDialog->poLineEditFilePath->setPath(sResolve(sDataFile));
    {
        // Also set up for the rows that expect no warning: an unexpected box is then clicked away
        // and shows up as a failed comparison, not as a hanging run.
        QVX_DialogAnswerer oAnswer(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        vTypeWorkDir(poDialog.get(), sResolve(sTyped));
        QCOMPARE(oAnswer.bAnswered(), bWarning);
        if (bWarning) {
            QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Directory does not exist"));
            QCOMPARE(oAnswer.eGetIcon(), QMessageBox::Warning);
            QCOMPARE(oAnswer.sGetText(),
                     QStringLiteral("The specified directory does not exist. Reverting to previous directory."));
        }
    }
    QCOMPARE(poDialog->poLineEditWorkingDir->path(), sResolve(sFieldAfter));
    QCOMPARE(poDialog->poLineEditFilePath->path(), sResolve(sDataAfter));
    // Nothing is stored before OK.
    QCOMPARE(poSettings->sGetWorkingDir(), sOld);
    // The remaining rows check the fields alone; storing is covered by those that press OK.
    if (!bPressOk)
        return;
    QTest::mouseClick(poButton(poDialog.get(), QDialogButtonBox::Ok), Qt::LeftButton);
    QCOMPARE(poDialog->result(), int(QDialog::Accepted));
    QCOMPARE(poSettings->sGetWorkingDir(), sResolve(sFieldAfter));
    QCOMPARE(poSettings->sGetDataFilePath(), sResolve(sDataAfter));
    // The dialog has to move the temporary file as well: it keeps its name and changes from the
    // old folder to the new one.
    QCOMPARE(poSettings->sGetTempFilePath(), sResolve(sFieldAfter) + QStringLiteral("temp_1.qvxdat"));
}

// Uses three folders, stored, typed and picked, so that each start folder can be told from the
// others.
void QVX_DlgFileSettingsTest::browseStartsAtStoredFolders()
{
    const QString sBase = sMakeDir(QStringLiteral("browse"));
    QDir().mkpath(sBase + QStringLiteral("/stored"));
    QDir().mkpath(sBase + QStringLiteral("/typed"));
    QDir().mkpath(sBase + QStringLiteral("/picked"));
    QVX_Settings* poSettings = poFreshSettings(sBase + QStringLiteral("/stored/"));
    auto poDialog = poOpen(poSettings);
    // Makes the field differ from the stored setting; without this step the start folder would
    // look the same whichever of the two the dialog used.
    vTypeWorkDir(poDialog.get(), sBase + QStringLiteral("/typed"));
    QCOMPARE(poDialog->poLineEditWorkingDir->path(), sBase + QStringLiteral("/typed/"));

    // The folder dialog starts at the stored working directory, not at the
    // field; the picked folder becomes the field's with its "/".
    QString sStart;
    // The callback runs while the file dialog is open, so the start folder is read before the
    // selection changes it.
    QVX_DialogAnswerer oAnswer(QStringLiteral("QFileDialog"), [&](QWidget* poWidget) {
        sStart = qobject_cast<QFileDialog*>(poWidget)->directory().absolutePath();
        // actSelectFile returns a function, which is called at once on the same dialog.
        return QVX_DialogAnswerer::actSelectFile(sBase + QStringLiteral("/picked"))(poWidget);
    });
    // The click returns after the file dialog has closed, so the answerer must exist before it.
    QTest::mouseClick(poDialog->poButtonSelectWorkingDir, Qt::LeftButton);
    QVERIFY2(oAnswer.bAnswered(), qPrintable(oAnswer.sGetFailure()));
    QCOMPARE(sStart, sBase + QStringLiteral("/stored"));
    QCOMPARE(oAnswer.sGetTitle(), QStringLiteral("Open Directory"));
    QCOMPARE(poDialog->poLineEditWorkingDir->path(), sBase + QStringLiteral("/picked/"));
    // The data file has followed twice, from stored to typed and from typed to picked, although
    // nothing was saved in between: the folder exchanged is the field's last one, not the one in
    // the settings.
    QCOMPARE(poDialog->poLineEditFilePath->path(), sBase + QStringLiteral("/picked/data.qvxdat"));

    // The data file dialog starts at the path field and shows the pick.
    QString sFileStart;
    QVX_DialogAnswerer oFile(QStringLiteral("QFileDialog"), [&](QWidget* poWidget) {
        sFileStart = qobject_cast<QFileDialog*>(poWidget)->directory().absolutePath();
        return QVX_DialogAnswerer::actSelectFile(sBase + QStringLiteral("/typed/run7"))(poWidget);
    });
    vShowTab(poDialog.get(), 2);
    // The settings start in cache mode, in which the group with the path and its button is
    // disabled; the file mode has to be chosen first.
    vClickRadio(poDialog->poRadioButtonFile);
    QTest::mouseClick(poDialog->poButtonSelectFile, Qt::LeftButton);
    QVERIFY2(oFile.bAnswered(), qPrintable(oFile.sGetFailure()));
    QCOMPARE(sFileStart, sBase + QStringLiteral("/picked"));
    QCOMPARE(oFile.sGetTitle(), QStringLiteral("Choose a filename to save under"));
    QCOMPARE(poDialog->poLineEditFilePath->path(), sBase + QStringLiteral("/typed/run7"));
    QTest::mouseClick(poButton(poDialog.get(), QDialogButtonBox::Ok), Qt::LeftButton);
    // The field showed the pick without an extension; OK adds the one of the current format to the
    // stored path, so "run7" becomes "run7.qvxdat".
    QCOMPARE(poSettings->sGetDataFilePath(), sBase + QStringLiteral("/typed/run7.qvxdat"));
}

// Clears the folder three times: with Yes where all data files can go, with Yes where one entry
// resists, and with No.
void QVX_DlgFileSettingsTest::clearWorkingDir()
{
    const QString sBase = sMakeDir(QStringLiteral("clear"));
    const QString sWork = sBase + QStringLiteral("/work");
    QDir().mkpath(sWork + QStringLiteral("/d"));
    // The names try the limits of the deletion: a.qvxdat and c.png go, while the upper-case .TXT,
    // the hidden file and the file in the subfolder stay.
    for (const char* pcName : {"a.qvxdat", "b.TXT", "c.png", ".hidden.bin", "d/inner.qvxdat"})
        vTouch(sWork + QLatin1Char('/') + QLatin1String(pcName));
    vTouch(sBase + QStringLiteral("/outside.qvxdat"));
    // The link has a data file's name and lies in the folder, but its target lies outside.
    // Deleting must take the link and leave the target.
    QVERIFY(QFile::link(sBase + QStringLiteral("/outside.qvxdat"), sWork + QStringLiteral("/link.qvxdat")));
    QVX_Settings* poSettings = poFreshSettings(sWork + QLatin1Char('/'));
    const QString sStoredData = poSettings->sGetDataFilePath();
    auto poDialog = poOpen(poSettings);
    vShowTab(poDialog.get(), 0);
    // Reads the folder anew at each call. The Hidden and System filters are needed to see
    // .hidden.bin and a link whose target is gone, which a plain listing leaves out.
    auto lsEntries = [&]() {
        return QDir(sWork).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                     QDir::Name);
    };

    // Yes: the data files go, the rest stays, nothing is reported.
    std::unique_ptr<QVX_DialogAnswerer> poReport;
    {
        QVX_DialogAnswerer oAsk(QStringLiteral("QMessageBox"), [&](QWidget* poBox) {
            // The second answerer is created while the question is already open and just before
            // Yes is clicked. Created earlier, it could take the question itself for the report.
            poReport = std::make_unique<QVX_DialogAnswerer>(QStringLiteral("QMessageBox"),
                                                            QVX_DialogAnswerer::actClick(QMessageBox::Ok), 1000);
            return QVX_DialogAnswerer::bClick(poBox, QDialogButtonBox::Yes);
        });
        QTest::mouseClick(poDialog->poButtonClearWorkingDir, Qt::LeftButton);
        QVERIFY2(oAsk.bAnswered(), qPrintable(oAsk.sGetFailure()));
        QCOMPARE(oAsk.sGetTitle(), poSettings->sGetProgramTitle());
        QCOMPARE(oAsk.eGetIcon(), QMessageBox::Question);
        QCOMPARE(oAsk.sGetText(),
                 QStringLiteral("WARNING! This function deletes all current and previously recorded data files in "
                                "the working directory. Do you really want to delete all data files?\n\n")
                     + sWork + QLatin1Char('/'));
    }
    // No second box may have appeared, as all matching files could be deleted.
    QVERIFY(!poReport->bAnswered());
    QCOMPARE(lsEntries(), QStringList({".hidden.bin", "b.TXT", "d"}));
    QVERIFY(QFile::exists(sWork + QStringLiteral("/d/inner.qvxdat")));
    QVERIFY(QFile::exists(sBase + QStringLiteral("/outside.qvxdat")));

    // The unanswered watcher must go before the next click, or it could answer the next question
    // in place of oAsk.
    poReport.reset();
    // A folder with a data file's name cannot go: reported after the others.
    QDir().mkpath(sWork + QStringLiteral("/e.bin"));
    // These two sort after e.bin by name, so they show whether the deletion carries on past an
    // entry it cannot remove.
    vTouch(sWork + QStringLiteral("/f.wav"));
    vTouch(sWork + QStringLiteral("/g.mat"));
    {
        QVX_DialogAnswerer oAsk(QStringLiteral("QMessageBox"), [&](QWidget* poBox) {
            poReport = std::make_unique<QVX_DialogAnswerer>(QStringLiteral("QMessageBox"),
                                                            QVX_DialogAnswerer::actClick(QMessageBox::Ok));
            return QVX_DialogAnswerer::bClick(poBox, QDialogButtonBox::Yes);
        });
        QTest::mouseClick(poDialog->poButtonClearWorkingDir, Qt::LeftButton);
        QVERIFY2(oAsk.bAnswered(), qPrintable(oAsk.sGetFailure()));
    }
    // This time the second box is required, in contrast to the first pass.
    QVERIFY2(poReport->bAnswered(), qPrintable(poReport->sGetFailure()));
    QCOMPARE(poReport->sGetText(), QStringLiteral("Not all files could be deleted!"));
    QCOMPARE(poReport->eGetIcon(), QMessageBox::Warning);
    // f.wav and g.mat are gone although e.bin failed: one failure is reported at the end and does
    // not stop the rest.
    QCOMPARE(lsEntries(), QStringList({".hidden.bin", "b.TXT", "d", "e.bin"}));

    // No removes nothing.
    vTouch(sWork + QStringLiteral("/h.txt"));
    {
        QVX_DialogAnswerer oAsk(QStringLiteral("QMessageBox"), QVX_DialogAnswerer::actClick(QMessageBox::No));
        QTest::mouseClick(poDialog->poButtonClearWorkingDir, Qt::LeftButton);
        QVERIFY2(oAsk.bAnswered(), qPrintable(oAsk.sGetFailure()));
    }
    QVERIFY(QFile::exists(sWork + QStringLiteral("/h.txt")));
    // Clearing the folder touches files on the disk, not the data file path in the settings.
    QCOMPARE(poSettings->sGetDataFilePath(), sStoredData);
}

// Checks which controls the split radio buttons enable, first without a card and then with one, as
// the sample/time toggle depends on the card's clock.
void QVX_DlgFileSettingsTest::splitRowsFollowTheirRadio()
{
    QVX_Settings* poSettings = poFreshSettings(sMakeDir(QStringLiteral("split")) + QLatin1Char('/'));
    // The flags stand for the size row, the sample row and the toggle button. A failed comparison
    // leaves this lambda and not the case, so later checks still run after a first failure.
    auto vCheckRows = [](QVX_StorageFormatPage* poPage, bool bSize, bool bSamples, bool bToggle) {
        QCOMPARE(poPage->poLabelMaxFileSize->isEnabled(), bSize);
        QCOMPARE(poPage->poSpinBoxMaxFileSize->isEnabled(), bSize);
        QCOMPARE(poPage->poLabelMaxFileSamples->isEnabled(), bSamples);
        QCOMPARE(poPage->poComboSpinBoxFileSizeSamples->isEnabled(), bSamples);
        QCOMPARE(poPage->poButtonSampleToTime->isEnabled(), bToggle);
    };
    // No card in use: there is no clock, the box counts samples only.
    {
        auto poDialog = poOpen(poSettings);
        QVX_StorageFormatPage* poPage = poDialog->poFormatPage;
        vShowTab(poDialog.get(), 1);
        QVERIFY(poPage->poRadioButtonSplitDisable->isChecked());
        vCheckRows(poPage, false, false, false);
        vClickRadio(poPage->poRadioButtonSplitSamples);
        vCheckRows(poPage, false, true, false);
        QVERIFY(poPage->poComboSpinBoxFileSizeSamples->bIsSampleDisplay());
        // The value a fresh settings object brings along; it is there as soon as the row is
        // enabled, without any input.
        QCOMPARE(poPage->poComboSpinBoxFileSizeSamples->llGetValue(), 4096);
        vClickRadio(poPage->poRadioButtonSplitSize);
        // The rows exclude each other: choosing the size must switch the sample row off again.
        vCheckRows(poPage, true, false, false);
    }
    // With a card its clock converts, and the toggle switches to time.
    auto poDevice = std::make_unique<QVX_Device>();
    poSettings->vAddDevice(poDevice.get());
    // The rest relies on the card bringing a clock setting; checking it here tells a missing clock
    // from a fault in the dialog.
    QVERIFY(poSettings->poGetClkSetting(0));
    {
        auto poDialog = poOpen(poSettings);
        QVX_StorageFormatPage* poPage = poDialog->poFormatPage;
        vShowTab(poDialog.get(), 1);
        vClickRadio(poPage->poRadioButtonSplitSamples);
        vCheckRows(poPage, false, true, true);
        // The first click switches from samples to time. Without a card this button was disabled
        // and the box stayed with samples.
        QTest::mouseClick(poPage->poButtonSampleToTime, Qt::LeftButton);
        QVERIFY(!poPage->poComboSpinBoxFileSizeSamples->bIsSampleDisplay());
        vClickRadio(poPage->poRadioButtonSplitDisable);
        vCheckRows(poPage, false, false, false);
    }
    // The settings still point to the card, which is destroyed when this function returns, so they
    // have to go first.
    QVX_Settings::vDeleteInstance();
}

// Stores the automatic mode with a prefix and a count, then opens a second dialog on the same
// settings and goes back to the cache. This covers both directions of the radio buttons and the
// stored flags.
void QVX_DlgFileSettingsTest::autoStoreAndCounts()
{
    QVX_Settings* poSettings = poFreshSettings(sMakeDir(QStringLiteral("auto")) + QLatin1Char('/'));
    // Two flags hold the three locations: temporary file on means cache, both off means always to
    // one file, and temporary file off with continuous files on means automatic names.
    poSettings->vSetUseTmpFile(false);
    poSettings->vSetUseContinFiles(true);
    auto poDialog = poOpen(poSettings);
    vShowTab(poDialog.get(), 2);
    QVERIFY(poDialog->poRadioButtonAuto->isChecked());
    QVERIFY(poDialog->poGroupAutoSettings->isEnabled());
    QVERIFY(!poDialog->poGroupFileSettings->isEnabled());
    // Names by date and time: the prefix controls are off.
    QVERIFY(poDialog->poRadioButtonAutoDate->isChecked());
    QVERIFY(!poDialog->poGroupBoxRoundRobin->isEnabled());
    // Switching from date names to a prefix enables the group with the name and the count.
    vClickRadio(poDialog->poRadioButtonAutoFile);
    QVERIFY(poDialog->poGroupBoxRoundRobin->isEnabled());
    QVERIFY(poDialog->poLineEditAutoFileName->isEnabled());

    QSpinBox* poCount = poDialog->poSpinBoxRoundRobin;
    // With fresh settings the box shows a word in place of a number; it stands for the stored
    // count 0, which sets no limit.
    QCOMPARE(poCount->text(), QStringLiteral("Unlimited"));
    // setValue limits the number to the range of the box, so 20000 ends up as 10000.
    poCount->setValue(20000);
    QCOMPARE(poCount->value(), 10000);
    poCount->setValue(7);
    poDialog->poLineEditAutoFileName->setText(QStringLiteral("shot"));
    vShowTab(poDialog.get(), 3);
    vClickRadio(poDialog->poRadioButtonAlways);
    QTest::mouseClick(poButton(poDialog.get(), QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(!poSettings->bGetUseTmpFile());
    QVERIFY(poSettings->bGetUseContinFiles());
    QVERIFY(!poSettings->bGetAutoStoreDate());
    QCOMPARE(poSettings->lGetAutoStoreMaxFiles(), 7);
    QCOMPARE(poSettings->sGetAutoStoreFileName(), QStringLiteral("shot"));
    // The preview choice is stored as a number: 3 for "Always" here, 2 for "Never" further down.
    QCOMPARE(poSettings->m_dwStreamModePreviewCalc, 3u);

    // Back to the cache, 0 files and "Never".
    auto poAgain = poOpen(poSettings);
    // This dialog has just been opened, so the checked button shows that the stored 3 is read
    // back, not merely written.
    QVERIFY(poAgain->poRadioButtonAlways->isChecked());
    vShowTab(poAgain.get(), 2);
    vClickRadio(poAgain->poRadioButtonCache);
    QVERIFY(!poAgain->poGroupAutoSettings->isEnabled());
    // In cache mode neither a file path nor automatic names apply, so both groups are off.
    QVERIFY(!poAgain->poGroupFileSettings->isEnabled());
    poAgain->poSpinBoxRoundRobin->setValue(0);
    vShowTab(poAgain.get(), 3);
    vClickRadio(poAgain->poRadioButtonNever);
    QTest::mouseClick(poButton(poAgain.get(), QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(poSettings->bGetUseTmpFile());
    QVERIFY(!poSettings->bGetUseContinFiles());
    QCOMPARE(poSettings->lGetAutoStoreMaxFiles(), 0);
    QCOMPARE(poSettings->m_dwStreamModePreviewCalc, 2u);
}

// Two folders that usually lie on different file systems, so that a label showing the space of
// some fixed place would fail in one of the rows.
void QVX_DlgFileSettingsTest::freeSpace_data()
{
    QTest::addColumn<QString>("sFolder");
    QTest::newRow("build tree") << QString(QVX_TEST_TMPDIR);
    QTest::newRow("tmpfs") << QStringLiteral("/dev/shm");
}

void QVX_DlgFileSettingsTest::freeSpace()
{
    QFETCH(QString, sFolder);
    // A machine without a writable /dev/shm skips that row and does not fail it.
    if (!QFileInfo(sFolder).isDir() || !QFileInfo(sFolder).isWritable())
        QSKIP("the folder is not there to write into");
    // /dev/shm is shared by every test run on the machine: the file is named
    // after this process.
    const QString sFile =
        sFolder + QStringLiteral("/qvxdlgfilesettings_space_%1.qvxdat").arg(QCoreApplication::applicationPid());
    // The file has to exist before the dialog opens: for a missing data file the label gives no
    // number, as the end of this case shows.
    vTouch(sFile);
    QVX_Settings* poSettings = poFreshSettings(sMakeDir(QStringLiteral("space")) + QLatin1Char('/'));
    poSettings->vSetDataFilePath(sFile);

    // Other programs write to the disk meanwhile. The label is compared with
    // Python's figure read before and after the dialog read its own: the
    // same text when both readings give the same text, else a number
    // between the two. Space taken and given back in between (a build's
    // temporary files) fits neither: then the reading is taken again.
    const QString sPrefix = QStringLiteral("Available hard disk space: ");
    // Returns an empty string when the label fits and otherwise a text for the failure message.
    // Both readings are in KiB.
    auto sMismatch = [&](const QString& sLabel, qint64 llBefore, qint64 llAfter) -> QString {
        if (QVX_CommonCalc::sByteSizeText(llBefore) == QVX_CommonCalc::sByteSizeText(llAfter)) {
            const QString sExpected = sPrefix + QVX_CommonCalc::sByteSizeText(llBefore);
            return sLabel == sExpected ? QString() : sLabel + QStringLiteral(", not ") + sExpected;
        }
        if (!sLabel.startsWith(sPrefix))
            return sLabel;
        // A label such as "12.34 GiByte" splits into a number and a unit; any other shape is
        // returned as a mismatch.
        const QStringList lsParts = sLabel.mid(sPrefix.size()).split(QLatin1Char(' '));
        if (lsParts.size() != 2)
            return sLabel;
        // Brings the shown unit to KiB, the unit of the two readings; a unit not named here counts
        // as KiB.
        const double dFactor = lsParts.at(1) == QLatin1String("GiByte")   ? 1048576.0
                               : lsParts.at(1) == QLatin1String("TiByte") ? 1073741824.0
                               : lsParts.at(1) == QLatin1String("MiByte") ? 1024.0
                                                                          : 1.0;
        // For "12.34 GiByte" this is 12.34 x 1048576 = 12939427.84 KiB. The step allowed below is
        // then 0.01 GiB, about 10486 KiB, while for MiByte it is a whole MiB, or 1024 KiB.
        const double dShown = lsParts.at(0).toDouble() * dFactor;
        // One step of the shown precision either way.
        const double dStep = dFactor > 1024.0 ? 0.01 * dFactor : dFactor;
        // Space can shrink or grow between the readings, so the limits are sorted before the
        // comparison.
        const qint64 llLow = std::min(llBefore, llAfter);
        const qint64 llHigh = std::max(llBefore, llAfter);
        if (dShown >= double(llLow) - dStep && dShown <= double(llHigh) + dStep)
            return QString();
        return QStringLiteral("%1 outside %2..%3 KiB").arg(sLabel).arg(llLow).arg(llHigh);
    };
    std::unique_ptr<QVX_DlgFileSettings> poDialog;
    QString sFailure;
    // Each try opens a new dialog, because the label is filled when the dialog opens. The loop
    // ends at the first match, and after ten misses the last mismatch becomes the failure text.
    for (int lTry = 0; lTry < 10; ++lTry) {
        const qint64 llBefore = llStatvfsKiB(sFile);
        QVERIFY2(llBefore >= 0, "python3 could not read the free space");
        poDialog = poOpen(poSettings);
        // The second reading must follow the opening: the two readings enclose the moment at which
        // the dialog took its own.
        const qint64 llAfter = llStatvfsKiB(sFile);
        QVERIFY2(llAfter >= 0, "python3 could not read the free space");
        sFailure = sMismatch(poDialog->poLabelDiskSpace->text(), llBefore, llAfter);
        if (sFailure.isEmpty())
            break;
    }
    QVERIFY2(sFailure.isEmpty(), qPrintable(sFailure));
    // Removed now so that the last dialog of this case finds its data file missing. The label of
    // the open dialog keeps its text.
    QFile::remove(sFile);
    // Taken from the label and not measured again, so that other programs using the disk cannot
    // disturb the comparison after typing.
    const QString sExpected = poDialog->poLabelDiskSpace->text();

    // Typing a path leaves the label alone; only a drive-letter path is
    // looked at, and it has no free space here.
    vShowTab(poDialog.get(), 2);
    vClickRadio(poDialog->poRadioButtonFile);
    poDialog->poLineEditFilePath->setFocus();
    // The typed path does not exist, so a new lookup would give the failure text; an unchanged
    // label shows that none was made.
    QTest::keyClicks(poDialog->poLineEditFilePath, QStringLiteral("/more"));
    QCOMPARE(poDialog->poLabelDiskSpace->text(), sExpected);
    poDialog->poLineEditFilePath->selectAll();
    QTest::keyClicks(poDialog->poLineEditFilePath, QStringLiteral("C:/data/run"));
    QCOMPARE(poDialog->poLabelDiskSpace->text(), QStringLiteral("Could not determine free hard disk space."));

    // A data file not written yet has no free space to tell.
    auto poMissing = poOpen(poSettings);
    QCOMPARE(poMissing->poLabelDiskSpace->text(), QStringLiteral("Could not determine free hard disk space."));
}

void QVX_DlgFileSettingsTest::okWithMissingFolder_data()
{
    QTest::addColumn<int>("lAnswer");   // QMessageBox::Yes or No
    QTest::addColumn<QString>("sTarget");  // below the test folder
    QTest::addColumn<bool>("bStored");

    // The target lies two folders below an existing one, so Yes has to create the whole chain.
    QTest::newRow("Yes creates it") << int(QMessageBox::Yes) << "new/deeper/run" << true;
    QTest::newRow("No") << int(QMessageBox::No) << "new/deeper/run" << false;
    // A file where a folder should be: the creation fails for everybody.
    QTest::newRow("creation fails") << int(QMessageBox::Yes) << "plainfile/sub/run" << false;
    // Depends on the access rights, which do not bind the administrator; the row is skipped for
    // that user.
    QTest::newRow("read-only parent") << int(QMessageBox::Yes) << "readonly/sub/run" << false;
}

// Changes the working directory, mode, overwrite flag, format and path, then presses OK with a
// missing data folder. Either all of it is stored after the folder was created, or none of it.
void QVX_DlgFileSettingsTest::okWithMissingFolder()
{
    QFETCH(int, lAnswer);
    QFETCH(QString, sTarget);
    QFETCH(bool, bStored);

    const QString sBase = sMakeDir(QStringLiteral("ok"));
    QDir().mkpath(sBase + QStringLiteral("/old"));
    QDir().mkpath(sBase + QStringLiteral("/newwork"));
    vTouch(sBase + QStringLiteral("/plainfile"));
    if (sTarget.startsWith(QLatin1String("readonly"))) {
        if (geteuid() == 0)
            QSKIP("the administrator may write into a read-only folder");
        QDir().mkpath(sBase + QStringLiteral("/readonly"));
        // Read and execute without write: the folder can be entered and searched, but no subfolder
        // can be made in it.
        QFile::setPermissions(sBase + QStringLiteral("/readonly"), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    const QString sOld = sBase + QStringLiteral("/old/");
    QVX_Settings* poSettings = poFreshSettings(sOld);
    // The old paths are kept so that the failing rows can show that they did not move.
    const QString sOldData = poSettings->sGetDataFilePath();
    const QString sOldTemp = poSettings->sGetTempFilePath();

    auto poDialog = poOpen(poSettings);
    QSignalSpy oChanged(poDialog.get(), &QVX_DlgFileSettings::sigFileSettingsChanged);
    // Stays -1 if the signal never comes. Otherwise it holds the dialog's result at that moment,
    // which tells whether the signal came before or after the dialog was accepted.
    int lResultAtSignal = -1;
    connect(poDialog.get(), &QVX_DlgFileSettings::sigFileSettingsChanged, this,
            [&]() { lResultAtSignal = poDialog->result(); });
    vTypeWorkDir(poDialog.get(), sBase + QStringLiteral("/newwork"));
    vShowTab(poDialog.get(), 2);
    vClickRadio(poDialog->poRadioButtonFile);
    poDialog->poCheckBoxFileOverwrite->setChecked(true);
    // The file mode is already chosen, so Wave raises no box about the cache. The path is set
    // after the format and therefore carries no extension until OK adds one.
    poDialog->poFormatPage->poComboFileFormat->setCurrentIndex(2);
    const QString sPath = sBase + QLatin1Char('/') + sTarget;
    poDialog->poLineEditFilePath->setPath(sPath);
    // Leaves the path's tab on purpose; the jump back to it after a refusal could not be seen
    // otherwise.
    vShowTab(poDialog.get(), 0);
    const QString sFolder = QFileInfo(sPath).absolutePath();

    std::unique_ptr<QVX_DialogAnswerer> poSecond;
    // The outer answerer handles the question. Where Yes leads to a failure, it puts the second
    // answerer in place before clicking, because that box opens while the OK click is still being
    // handled.
    QVX_DialogAnswerer oAsk(QStringLiteral("QMessageBox"), [&, lAnswer](QWidget* poBox) {
        // A failed creation says so in a second box.
        if (lAnswer == QMessageBox::Yes && !bStored)
            poSecond = std::make_unique<QVX_DialogAnswerer>(QStringLiteral("QMessageBox"),
                                                            QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        // QMessageBox and QDialogButtonBox use the same values for their standard buttons, so the
        // row's number can be cast from one to the other.
        return QVX_DialogAnswerer::bClick(poBox, static_cast<QDialogButtonBox::StandardButton>(lAnswer));
    });
    QTest::mouseClick(poButton(poDialog.get(), QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY2(oAsk.bAnswered(), qPrintable(oAsk.sGetFailure()));
    QCOMPARE(oAsk.sGetTitle(), QStringLiteral("Destination path does not exist"));
    QCOMPARE(oAsk.eGetIcon(), QMessageBox::Critical);
    QCOMPARE(oAsk.sGetText(), QStringLiteral("The selected destination path does not exist:\n") + sFolder
                                  + QStringLiteral("\n\nCreate destination path?"));
    // Gives the write permission back so that the folder can be removed by the next run. In rows
    // that did not create the folder the call merely fails.
    QFile::setPermissions(sBase + QStringLiteral("/readonly"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    if (bStored) {
        QVERIFY(QFileInfo(sFolder).isDir());
        QCOMPARE(oChanged.count(), 1);
        // The result was still 0 when the signal came and is Accepted afterwards, so listeners
        // hear of the change before the dialog finishes.
        QCOMPARE(lResultAtSignal, 0);
        QCOMPARE(poDialog->result(), int(QDialog::Accepted));
        QCOMPARE(poSettings->sGetWorkingDir(), sBase + QStringLiteral("/newwork/"));
        QCOMPARE(poSettings->sGetDataFilePath(), sPath + QStringLiteral(".wav"));
        // The temporary file moves to the new working directory but keeps its .qvxdat name,
        // although the data file is now a wave file.
        QCOMPARE(poSettings->sGetTempFilePath(), sBase + QStringLiteral("/newwork/temp_1.qvxdat"));
        QCOMPARE(poSettings->lGetFileType(), 17);
        QVERIFY(poSettings->bGetDataFileOverwrite());
        QVERIFY(!poSettings->bGetUseTmpFile());
        return;
    }
    // Nothing at all is stored, and the dialog stays on the path.
    QVERIFY(!QFileInfo(sFolder).exists());
    // Refusing or failing must not tell listeners of a change, as the settings are still the old
    // ones.
    QCOMPARE(oChanged.count(), 0);
    QVERIFY(poDialog->isVisible());
    QCOMPARE(poDialog->poTabWidget->currentIndex(), 2);
    // The whole path is selected and has the focus, so the user can type a new one at once.
    QCOMPARE(poDialog->poLineEditFilePath->selectedText(), poDialog->poLineEditFilePath->text());
    QCOMPARE(poDialog->focusWidget(), poDialog->poLineEditFilePath);
    QCOMPARE(poSettings->sGetWorkingDir(), sOld);
    QCOMPARE(poSettings->sGetDataFilePath(), sOldData);
    QCOMPARE(poSettings->sGetTempFilePath(), sOldTemp);
    // The format picked in the dialog was 17; the stored one is still the 1 from the start.
    QCOMPARE(poSettings->lGetFileType(), 1);
    QVERIFY(!poSettings->bGetDataFileOverwrite());
    QVERIFY(poSettings->bGetUseTmpFile());
    // Cancel then applies nothing either.
    QTest::mouseClick(poButton(poDialog.get(), QDialogButtonBox::Cancel), Qt::LeftButton);
    QCOMPARE(poSettings->sGetWorkingDir(), sOld);
    QCOMPARE(poSettings->lGetFileType(), 1);
}

// In viewer mode the dialog offers the working directory and preview tabs, and neither OK nor
// Cancel closes it or stores anything; Escape is the way out.
void QVX_DlgFileSettingsTest::viewerMode()
{
    QVX_Settings* poSettings = poFreshSettings(sMakeDir(QStringLiteral("viewer")) + QLatin1Char('/'));
    // Set before the dialog is opened, since its tabs and format list depend on it from the start.
    poSettings->vSetViewerFlag(true);
    const uint32_t dwPreview = poSettings->m_dwStreamModePreviewCalc;
    // Compared with itself at the end, so the case does not depend on which tab the earlier cases
    // left behind.
    const int lLastTab = QVX_DlgFileSettings::lGetLastTabIndex();
    auto poDialog = poOpen(poSettings);
    // Opens on the first tab whatever tab is remembered, as that one may be disabled here.
    QCOMPARE(poDialog->poTabWidget->currentIndex(), 0);
    QVERIFY(poDialog->poTabWidget->isTabEnabled(0));
    QVERIFY(!poDialog->poTabWidget->isTabEnabled(1));
    QVERIFY(!poDialog->poTabWidget->isTabEnabled(2));
    QVERIFY(poDialog->poTabWidget->isTabEnabled(3));
    QCOMPARE(poDialog->poFormatPage->poComboFileFormat->count(), 0);
    QVERIFY(poDialog->poButtonClearWorkingDir->isEnabled());

    vShowTab(poDialog.get(), 3);
    vClickRadio(poDialog->poRadioButtonNever);
    QTest::mouseClick(poButton(poDialog.get(), QDialogButtonBox::Ok), Qt::LeftButton);
    QVERIFY(poDialog->isVisible());
    QTest::mouseClick(poButton(poDialog.get(), QDialogButtonBox::Cancel), Qt::LeftButton);
    QVERIFY(poDialog->isVisible());
    QCOMPARE(poSettings->m_dwStreamModePreviewCalc, dwPreview);
    // Tab 3 was in front when OK was pressed, yet the remembered tab has not changed.
    QCOMPARE(QVX_DlgFileSettings::lGetLastTabIndex(), lLastTab);
    // Escape ends it.
    QTest::keyClick(poDialog.get(), Qt::Key_Escape);
    QVERIFY(!poDialog->isVisible());
    // Leaving with Escape drops the preview choice made above.
    QCOMPARE(poSettings->m_dwStreamModePreviewCalc, dwPreview);
}

// Supplies a main function that creates the QApplication the widgets need and runs the slots. The
// moc output is included below because the class with Q_OBJECT is declared in a source file.
QTEST_MAIN(QVX_DlgFileSettingsTest)
#include "qvxdlgfilesettings_test.moc"
