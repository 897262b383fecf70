// SPDX-License-Identifier: GPL-3.0-or-later
// The two project docks of the running program (demo card 100000): the
// navigator's listing of a project's data files (names, times, sort types),
// its information text, the click that makes a file current, its context
// menu, deleting one and several files (a rebuild while the failure boxes
// run included), renaming in place, the job and loop states, "Open
// Folder..." (a stub opener under xvfb-run); the information page's context
// menu, its forms' notices and the splitters. A named project is the main
// window's project record given a folder of the test; its announcements
// reach the docks through the program's own connections.
#include "project/dialogs/qvx_dlgprojectinfos.h"
#include "project/dialogs/qvx_dlgprojectnavigator.h"
#include "calculation/qvx_jobcontrol.h"
#include "interface/qvx_control.h"
#include "interface/qvx_dataaccessinterface.h"
#include "project/qvx_project.h"
#include "project/qvx_projectinfowidget.h"
#include "qvx_mainwindow.h"
#include "qvxe_interface.h"
#include "qvxe_siggen.h"
#include "settings/qvx_file.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxapptesthome.h"
#include "tests/guisupport/qvxdialoganswerer.h"
#include "tests/support/qvx_testpaths.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSplitter>
#include <QTabWidget>
#include <QTextDocumentFragment>
#include <QTextEdit>
#include <QtTest>

#include <memory>

namespace {

constexpr int kRolePath = Qt::UserRole;
constexpr int kRoleInfo = Qt::UserRole + 1;

ProjectInfoField oField(int32_t lType, const QString& sLabel, bool bMandatory = false)
{
    ProjectInfoField o;
    o.lTypeId = lType;
    o.bMandatory = bMandatory;
    o.vSetLabelText(sLabel);
    return o;
}

bool bWritePlain(const QString& sPath, qint64 llBytes = 16)
{
    QFile oFile(sPath);
    return oFile.open(QIODevice::WriteOnly) && oFile.write(QByteArray(int(llBytes), 'x')) == llBytes;
}

// The file's time as "touch -d" sets it: a day in 2024 plus lSeconds.
bool bTouch(const QString& sPath, int lSeconds)
{
    const QString sWhen = QDateTime(QDate(2024, 3, 5), QTime(10, 0)).addSecs(lSeconds).toString(Qt::ISODate);
    return QProcess::execute(QStringLiteral("touch"), {QStringLiteral("-d"), sWhen, sPath}) == 0;
}

QStringList lsTexts(const QListWidget* poList)
{
    QStringList ls;
    for (int i = 0; i < poList->count(); ++i)
        ls << poList->item(i)->text();
    return ls;
}

// The shown child of that name: a rebuilt form keeps its old widgets,
// hidden, until the event loop deletes them.
template <typename T>
T* poShown(QWidget* poParent, const QString& sName)
{
    for (T* po : poParent->findChildren<T*>(sName))
        if (po->isVisible())
            return po;
    return nullptr;
}

QStringList lsSelected(const QListWidget* poList)
{
    QStringList ls;
    for (const QListWidgetItem* po : poList->selectedItems())
        ls << po->text();
    return ls;
}

QListWidgetItem* poEntry(const QListWidget* poList, const QString& sText)
{
    const QList<QListWidgetItem*> lo = poList->findItems(sText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    return lo.isEmpty() ? nullptr : lo.first();
}

// The context menu as a right click opens it: the event goes to the list's
// viewport at the entry's place (or the given point) and travels up to the
// page.
void vRightClick(QListWidget* poList, const QPoint& oAt)
{
    QWidget* poViewport = poList->viewport();
    QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oAt, poViewport->mapToGlobal(oAt));
    QApplication::sendEvent(poViewport, &oEvent);
}

QPoint oCentre(QListWidget* poList, QListWidgetItem* poItem)
{
    return poList->visualItemRect(poItem).center();
}

// What an open menu offers: the visible entries' texts, then it is closed.
QVX_DialogAnswerer::Action actReadMenu(QStringList* plsEntries)
{
    return [plsEntries](QWidget* poWidget) {
        auto* poMenu = qobject_cast<QMenu*>(poWidget);
        if (!poMenu)
            return false;
        for (QAction* po : poMenu->actions()) {
            if (po->isVisible() && !po->isSeparator())
                plsEntries->append(po->text());
        }
        poMenu->close();
        return true;
    };
}

// Clicks the open menu's entry with the text.
QVX_DialogAnswerer::Action actClickMenu(const QString& sText)
{
    return [sText](QWidget* poWidget) {
        auto* poMenu = qobject_cast<QMenu*>(poWidget);
        if (!poMenu)
            return false;
        for (QAction* po : poMenu->actions()) {
            if (po->text() == sText && po->isVisible()) {
                QTest::mouseClick(poMenu, Qt::LeftButton, Qt::NoModifier, poMenu->actionGeometry(po).center());
                return true;
            }
        }
        return false;
    };
}

// Ticks "Remember and do not ask again" and answers Yes.
bool bYesAndRemember(QWidget* poBox)
{
    auto* poCheck = poBox->findChild<QCheckBox*>();
    if (!poCheck)
        return false;
    poCheck->setChecked(true);
    return QVX_DialogAnswerer::bClick(poBox, QDialogButtonBox::Yes);
}

}  // namespace

class QvxProjectDocksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void listing_data();
    void listing();
    void provisionalEntry();
    void informationText();
    void clickMakesCurrent();
    void sortAndMenu();
    void deleteOne();
    void deleteSeveral();
    void renameInPlace_data();
    void renameInPlace();
    void jobsAndLoop();
    void openFolder();
    void infoPageMenu_data();
    void infoPageMenu();
    void infoPageForms();
    void splitters();

private:
    // A data file written by the engine in the format of its ending: one
    // analog channel of 256 samples.
    QString sWriteData(const QString& sName);
    // The named project's data files (each listed in the record) and the
    // full rebuild the project announces.
    void vListFiles(const QStringList& lsPaths);
    // Clicks the entry as a user does; the file's new data makes the
    // calculation jobs busy for a moment, which turns the list off until
    // they are ready again.
    void vClick(QListWidgetItem* poItem);

    QString m_sHome;
    QString m_sWork;
    QString m_sData;  // the project's data folder, ending in "/"
    std::unique_ptr<QVX_MainWindow> m_poWindow;
    QVX_Project* m_poProject = nullptr;
    QVX_Settings* m_poSettings = nullptr;
    QVX_DlgProjectNavigator* m_poNavigator = nullptr;
    QVX_DlgProjectInfos* m_poInfos = nullptr;
    QListWidget* m_poList = nullptr;
    int m_lChannel = 0;
};

void QvxProjectDocksTest::initTestCase()
{
    m_sHome = QString(QVX_TEST_TMPDIR) + "/qvxprojectdocks";
    QVERIFY(bPrepareAppTestHome(m_sHome + "/home"));
    vResetAppProgramSettings();
    const QString sNotReady = sOpenSingleshotReadyWindow(m_poWindow);
    QVERIFY2(sNotReady.isEmpty(), qPrintable(sNotReady));
    m_poProject = m_poWindow->poGetProject();
    m_poSettings = QVX_Settings::poGetInstance();
    m_poNavigator = m_poWindow->findChild<QVX_DlgProjectNavigator*>();
    m_poInfos = m_poWindow->findChild<QVX_DlgProjectInfos*>();
    QVERIFY(m_poNavigator && m_poInfos);
    m_poList = m_poNavigator->findChild<QListWidget*>("poListWidgetFiles");
    QVERIFY(m_poList);
    QTRY_VERIFY_WITH_TIMEOUT(m_poProject->bIsTemporary(), 60000);
    // Both docks float at a size that shows their forms and entries whole.
    int lLeft = 0;
    for (const char* pcDock : {"Project Navigator", "Project Properties"}) {
        auto* poDock = m_poWindow->findChild<QDockWidget*>(pcDock);
        QVERIFY(poDock);
        poDock->setFloating(true);
        poDock->setGeometry(lLeft, 0, 500, 600);
        lLeft += 520;
    }
}

void QvxProjectDocksTest::cleanupTestCase()
{
    vCloseAppTestWindow(m_poWindow);
}

void QvxProjectDocksTest::init()
{
    m_sWork = m_sHome + "/work/" + QTest::currentTestFunction();
    if (QTest::currentDataTag())
        m_sWork += QLatin1Char('/') + QString::fromLatin1(QTest::currentDataTag()).replace(' ', '_');
    QDir(m_sWork).removeRecursively();
    m_sData = m_sWork + "/P/data/";
    QVERIFY(QDir().mkpath(m_sData));
    ProjectData& roData = m_poProject->oGetData();
    roData.bOpen = true;
    roData.bTemporary = false;
    roData.bDataWriteProtection = false;
    roData.lNavigatorSortType = 1;
    roData.vSetFilePath(m_sWork + "/P/P.qvxprj");
    roData.sCurrentFile.clear();
    roData.oDataFiles.clear();
    roData.oFileInfoFields.clear();
    roData.oProjectInfoFields.clear();
    m_poSettings->m_bAskForProjectFileDelete = true;
    m_poSettings->m_bLoopMode = false;
}

void QvxProjectDocksTest::cleanup()
{
    for (QWidget* poWidget : QApplication::topLevelWidgets()) {
        if (poWidget->isVisible() && (qobject_cast<QDialog*>(poWidget) || qobject_cast<QMenu*>(poWidget)))
            poWidget->close();
    }
}

QString QvxProjectDocksTest::sWriteData(const QString& sName)
{
    const QString sPath = m_sData + sName;
    const int32_t lFormat = sPath.endsWith(".wav")   ? QVX_File::kFormatWave
                            : sPath.endsWith(".bin") ? QVX_File::kFormatBinary
                                                     : QVX_File::kFormatNative;
    QVX_File oFile(0, sPath, lFormat);
    QVX_DataAccessInterface oAccess(m_poSettings->poGetEngine());
    QVX_FileAIChannel oChannel(0);
    oChannel.vSetName(QStringLiteral("nav%1").arg(++m_lChannel));
    oChannel.vSetLen(256);
    oChannel.vSetPostTrigger(256);
    oChannel.vSetSampleRate(1e6);
    oChannel.vSetResolution(16);
    oChannel.vSetMaxRawValue(32767);
    oChannel.vSetRangeMin(-1000);
    oChannel.vSetRangeMax(1000);
    ST_QVXE_GENSINE stSine{3, 0.0, 20000, -20000, 0};
    const uint32_t dwCode = QVXE_GEN_SINE;
    const void* pvParam = &stSine;
    if (oAccess.openFile(&oFile, 6) != 0 ||
        oAccess.writeChannelInfo(oChannel.oGetChInfo(), oChannel.dwGetType(), 0, &oFile) != 0 ||
        QVXFile_dwGenerateData(m_poSettings->poGetEngine(), oFile.hGetHandle(), &dwCode, &pvParam) != 0 ||
        oAccess.closeFile(&oFile) != 0)
        return QString();
    return oFile.sGetPath();
}

void QvxProjectDocksTest::vListFiles(const QStringList& lsPaths)
{
    ProjectData& roData = m_poProject->oGetData();
    for (const QString& rsPath : lsPaths)
        roData.oDataFiles.append({rsPath, {}});
    Q_EMIT m_poProject->sigUpdateNavigator();
}

void QvxProjectDocksTest::vClick(QListWidgetItem* poItem)
{
    QVERIFY(poItem);
    QTest::mouseClick(m_poList->viewport(), Qt::LeftButton, Qt::NoModifier, oCentre(m_poList, poItem));
    QTRY_VERIFY_WITH_TIMEOUT(m_poList->isEnabled(), 20000);
}

void QvxProjectDocksTest::listing_data()
{
    QTest::addColumn<QStringList>("lsFiles");  // "name@seconds", in the stored order
    QTest::addColumn<int>("lSort");
    QTest::addColumn<QStringList>("lsListed");  // the files of the entries, in order
    QTest::newRow("companion by name") << QStringList{"run.qvxdat@0", "run_TS.qvxdat@0"} << 1
                                       << QStringList{"run.qvxdat"};
    QTest::newRow("older companion by date") << QStringList{"run.qvxdat@10", "run_TS.qvxdat@0"} << 2
                                             << QStringList{"run_TS.qvxdat", "run.qvxdat"};
    QTest::newRow("slow companion") << QStringList{"run_SlowABA.qvxdat@0", "run.qvxdat@0"} << 1
                                    << QStringList{"run.qvxdat"};
    QTest::newRow("card parts under their file")
        << QStringList{"run_sn23456.bin@0", "run_sn12345.bin@0", "run.bin@0"} << 1 << QStringList{"run.bin"};
    QTest::newRow("card parts alone") << QStringList{"run_sn23456.wav@0", "run_sn12345.wav@0"} << 1
                                      << QStringList{"run_sn12345.wav", "run_sn23456.wav"};
    QTest::newRow("seven digits") << QStringList{"run.bin@0", "run_sn1234567.bin@0"} << 1 << QStringList{"run.bin"};
    QTest::newRow("a native card part") << QStringList{"run.qvxdat@0", "run_sn12345.qvxdat@0"} << 1
                                        << QStringList{"run.qvxdat", "run_sn12345.qvxdat"};
    QTest::newRow("one per base name") << QStringList{"data.qvxdat@0", "data.bin@0"} << 1
                                       << QStringList{"data.bin"};
    QTest::newRow("one per base name and second") << QStringList{"data.bin@0", "data.qvxdat@0"} << 2
                                                  << QStringList{"data.qvxdat"};
    QTest::newRow("tilde files never") << QStringList{"~x.qvxdat@0", "a.qvxdat@0"} << 2 << QStringList{"a.qvxdat"};
    QTest::newRow("character order") << QStringList{"alpha.qvxdat@0", "Zeta.qvxdat@0"} << 1
                                     << QStringList{"Zeta.qvxdat", "alpha.qvxdat"};
    QTest::newRow("stored order") << QStringList{"b.qvxdat@0", "a.qvxdat@5", "b_TS.qvxdat@0"} << 0
                                  << QStringList{"b.qvxdat", "a.qvxdat"};
}

// One entry per listed file (its base name, path and information), folded
// and ordered by the sort type; the page tells whether it has entries.
void QvxProjectDocksTest::listing()
{
    QFETCH(QStringList, lsFiles);
    QFETCH(int, lSort);
    QFETCH(QStringList, lsListed);
    QStringList lsPaths;
    for (const QString& rsFile : lsFiles) {
        const QString sPath = m_sData + rsFile.section('@', 0, 0);
        QVERIFY(bWritePlain(sPath));
        QVERIFY(bTouch(sPath, rsFile.section('@', 1).toInt()));
        lsPaths << sPath;
    }
    m_poProject->oGetData().lNavigatorSortType = lSort;
    QSignalSpy oAvailable(m_poNavigator, &QVX_DlgProjectNavigator::sigSetAvailable);
    vListFiles(lsPaths);
    QStringList lsShown;
    for (int i = 0; i < m_poList->count(); ++i) {
        QListWidgetItem* poItem = m_poList->item(i);
        const QString sPath = poItem->data(kRolePath).toString();
        lsShown << QFileInfo(sPath).fileName();
        QCOMPARE(poItem->text(), QFileInfo(sPath).baseName());
        QVERIFY(poItem->flags() & Qt::ItemIsEditable);
        QVERIFY(poItem->data(kRoleInfo).toString().startsWith("<strong>Date</strong>: 05.03.2024<br>"));
    }
    QCOMPARE(lsShown, lsListed);
    QCOMPARE(oAvailable.count(), 1);
    QCOMPARE(oAvailable.first().first().toBool(), true);
    QVERIFY(m_poProject->bNavigatorAvailable);
    QVERIFY(m_poWindow->poActShowWinProjectNavigator->isEnabled());
    // Without files the dock goes and the command with it.
    m_poProject->oGetData().oDataFiles.clear();
    Q_EMIT m_poProject->sigUpdateNavigator();
    QCOMPARE(m_poList->count(), 0);
    QVERIFY(!m_poProject->bNavigatorAvailable);
    QVERIFY(!m_poWindow->poActShowWinProjectNavigator->isEnabled());
    QVERIFY(m_poWindow->findChild<QDockWidget*>("Project Navigator")->isHidden());
}

// A new data file is added provisionally (no path, not editable) until the
// next rebuild; the second entry shows the dock, a rebuild of one does not.
void QvxProjectDocksTest::provisionalEntry()
{
    auto* poDock = m_poWindow->findChild<QDockWidget*>("Project Navigator");
    poDock->hide();
    const QString sFirst = m_sData + "first.qvxdat";
    QVERIFY(bWritePlain(sFirst));
    vListFiles({sFirst});
    QCOMPARE(m_poList->count(), 1);
    QVERIFY(poDock->isHidden());
    const QString sNew = m_sData + "new.qvxdat";
    QVERIFY(bWritePlain(sNew));
    m_poProject->vSetCurrentFile(sNew);
    QCOMPARE(lsTexts(m_poList), (QStringList{"first", "new"}));
    QListWidgetItem* poNew = m_poList->item(1);
    QVERIFY(poNew->data(kRolePath).toString().isEmpty());
    QVERIFY(!(poNew->flags() & Qt::ItemIsEditable));
    QVERIFY(poDock->isVisible());
    // The project's full announcement replaces it; the new file, now the
    // current one, stays selected.
    Q_EMIT m_poProject->sigUpdateNavigator();
    QCOMPARE(lsTexts(m_poList), (QStringList{"first", "new"}));
    QCOMPARE(m_poList->item(1)->data(kRolePath).toString(), sNew);
    QVERIFY(m_poList->item(1)->flags() & Qt::ItemIsEditable);
    QVERIFY(m_poList->item(1)->isSelected());
}

// Date, time, size and format of existing files, then the acquisition
// fields with a value, all as text; leaving the list shows the current
// entry's information again.
void QvxProjectDocksTest::informationText()
{
    ProjectData& roData = m_poProject->oGetData();
    roData.oFileInfoFields = {oField(ProjectInfoField::kTextLine, "<b>Operator</b>"),
                              oField(ProjectInfoField::kTextLine, "Batch"), oField(ProjectInfoField::kTextLine, "")};
    const QString sBig = m_sData + "big.qvxdat";
    QVERIFY(bWritePlain(sBig, 1234567));
    QVERIFY(bTouch(sBig, 3725));
    const QString sText = m_sData + "notes.txt";
    QVERIFY(bWritePlain(sText));
    roData.oDataFiles = {{sBig, {{"<b>Operator</b>", "Eve & <i>Bob</i>"}}},
                         {sText, {}},
                         {m_sData + "gone.qvxdat", {{"Batch", "B-17"}}}};
    Q_EMIT m_poProject->sigUpdateNavigator();
    QCOMPARE(lsTexts(m_poList), (QStringList{"big", "gone", "notes"}));
    QCOMPARE(m_poList->item(0)->data(kRoleInfo).toString(),
             QStringLiteral("<strong>Date</strong>: 05.03.2024<br><strong>Time</strong>: 11:02:05<br>"
                            "<strong>Size</strong>: 1.235 MB<br><strong>File Format</strong>: QVX<br><br>"
                            "<strong>&lt;b&gt;Operator&lt;/b&gt;</strong>:<br>Eve &amp; &lt;i&gt;Bob&lt;/i&gt;"
                            "<br><br>"));
    QCOMPARE(m_poList->item(1)->data(kRoleInfo).toString(), QStringLiteral("<strong>Batch</strong>:<br>B-17<br><br>"));
    QVERIFY(m_poList->item(2)->data(kRoleInfo).toString().contains("<strong>File Format</strong>: <br><br>"));
    for (const char* pcFormat : {"bin", "wav"}) {
        const QString sPath = m_sData + "f." + pcFormat;
        QVERIFY(bWritePlain(sPath));
        QVERIFY(m_poNavigator->sGetFileInfoText(sPath, {}).contains(
            QString("<strong>File Format</strong>: ") + (QString(pcFormat) == "bin" ? "Pure Binary" : "WAVE") + "<br>"));
    }
    // Hovering shows an entry, leaving the list the current one again.
    auto* poInfo = m_poNavigator->findChild<QTextEdit*>("poTextEditFileInfo");
    roData.sCurrentFile = sBig;
    Q_EMIT m_poProject->sigUpdateNavigator();
    QVERIFY(poInfo->toPlainText().contains("Eve & <i>Bob</i>"));
    m_poNavigator->slListWidgetItemHover(m_poList->item(1));
    QVERIFY(poInfo->toPlainText().contains("B-17"));
    QEvent oLeave(QEvent::Leave);
    QApplication::sendEvent(m_poList, &oLeave);
    QVERIFY(poInfo->toPlainText().contains("Eve & <i>Bob</i>"));
}

// A click makes the entry's file the project's current data; a file that
// cannot be opened leaves the project's current file and the project says
// why.
void QvxProjectDocksTest::clickMakesCurrent()
{
    const QString sNative = sWriteData("a.qvxdat");
    const QString sWave = sWriteData("b.wav");
    const QString sBroken = m_sData + "c.qvxdat";
    QVERIFY(!sNative.isEmpty() && !sWave.isEmpty() && bWritePlain(sBroken, 100));
    vListFiles({sNative, sWave, sBroken});
    m_poNavigator->parentWidget()->show();
    vClick(poEntry(m_poList, "b"));

    QCOMPARE(m_poProject->oGetData().sCurrentFile, sWave);
    QVERIFY(m_poSettings->poFindFileStorage(sWave) && m_poSettings->poFindFileStorage(sWave)->bIsOpen());
    // Arrow keys: the entry they rest on becomes current a moment later.
    m_poList->setFocus();
    m_poList->setCurrentItem(poEntry(m_poList, "b"));
    QTest::keyClick(m_poList, Qt::Key_Up);
    QTRY_COMPARE(m_poProject->oGetData().sCurrentFile, sNative);
    QTRY_VERIFY_WITH_TIMEOUT(m_poList->isEnabled(), 20000);
    vClick(poEntry(m_poList, "b"));
    QCOMPARE(m_poProject->oGetData().sCurrentFile, sWave);
    {
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        vClick(poEntry(m_poList, "c"));
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.eGetIcon(), QMessageBox::Critical);
    }
    QCOMPARE(m_poProject->oGetData().sCurrentFile, sWave);
    // The failed entry stays the navigator's current one: the context menu
    // names it, and leaving the list shows its (empty-valued) information.
    QStringList lsEntries;
    QVX_DialogAnswerer oMenu("QMenu", actReadMenu(&lsEntries));
    vRightClick(m_poList, oCentre(m_poList, poEntry(m_poList, "c")));
    QVERIFY2(oMenu.bAnswered(), qPrintable(oMenu.sGetFailure()));
    QVERIFY(lsEntries.contains("Rename \"c\""));
}

// The context menu's entries by what is under the mouse and selected, the
// sort commands and the sort type the record keeps.
void QvxProjectDocksTest::sortAndMenu()
{
    QStringList lsPaths;
    for (const char* pcName : {"b.qvxdat", "a.qvxdat", "c.qvxdat"}) {
        lsPaths << m_sData + pcName;
        QVERIFY(bWritePlain(lsPaths.last()));
    }
    QVERIFY(bTouch(lsPaths[0], 0) && bTouch(lsPaths[1], 20) && bTouch(lsPaths[2], 10));
    m_poProject->oGetData().lNavigatorSortType = 0;
    vListFiles(lsPaths);
    m_poNavigator->parentWidget()->show();
    QCOMPARE(lsTexts(m_poList), (QStringList{"b", "a", "c"}));
    QAction* poName = nullptr;
    QAction* poDate = nullptr;
    for (QAction* po : m_poNavigator->findChildren<QAction*>()) {
        if (po->text() == "File Name")
            poName = po;
        else if (po->text() == "File Date/Time")
            poDate = po;
    }
    QVERIFY(poName && poDate);
    const bool bNameChecked = poName->isChecked();
    const bool bDateChecked = poDate->isChecked();
    const struct
    {
        QStringList lsSelect;
        QString sUnder;  // empty: the list's empty space
        QStringList lsEntries;
    } aoRows[] = {
        {{"a"}, "a", {"Rename \"a\"", "Delete \"a\"", "Sort by", "Open Folder..."}},
        {{"a", "c"}, "c", {"Delete Files", "Sort by", "Open Folder..."}},
        {{"a"}, "", {}},
    };
    for (const auto& oRow : aoRows) {
        m_poList->clearSelection();
        for (const QString& rs : oRow.lsSelect)
            poEntry(m_poList, rs)->setSelected(true);
        QStringList lsEntries;
        QVX_DialogAnswerer oMenu("QMenu", actReadMenu(&lsEntries), 1000);
        vRightClick(m_poList, oRow.sUnder.isEmpty() ? QPoint(5, m_poList->viewport()->height() - 5)
                                                    : oCentre(m_poList, poEntry(m_poList, oRow.sUnder)));
        QCOMPARE(oMenu.bAnswered(), !oRow.lsEntries.isEmpty());
        QCOMPARE(lsEntries, oRow.lsEntries);
    }
    // Sort type 0 left both checks as they were.
    QCOMPARE(poName->isChecked(), bNameChecked);
    QCOMPARE(poDate->isChecked(), bDateChecked);
    poDate->trigger();
    QCOMPARE(m_poProject->oGetData().lNavigatorSortType, 2);
    QCOMPARE(lsTexts(m_poList), (QStringList{"b", "c", "a"}));
    poName->trigger();
    QCOMPARE(m_poProject->oGetData().lNavigatorSortType, 1);
    QCOMPARE(lsTexts(m_poList), (QStringList{"a", "b", "c"}));
    // A protected project offers no file commands at all.
    m_poProject->oGetData().bDataWriteProtection = true;
    QVX_DialogAnswerer oNone("QMenu", QVX_DialogAnswerer::actReject(), 1000);
    vRightClick(m_poList, oCentre(m_poList, poEntry(m_poList, "a")));
    QVERIFY(!oNone.bAnswered());
}

// Delete asks (and can be told not to ask again), deletes through the
// project and shows the previous entry; the last entry cannot be deleted
// this way, a held key deletes nothing more, a refused file says so.
void QvxProjectDocksTest::deleteOne()
{
    const QString sA = sWriteData("a.qvxdat");
    const QString sB = sWriteData("b.qvxdat");
    const QString sC = sWriteData("c.qvxdat");
    QVERIFY(!sA.isEmpty() && !sB.isEmpty() && !sC.isEmpty());
    vListFiles({sA, sB, sC});
    m_poNavigator->parentWidget()->show();
    m_poList->setFocus();
    vClick(poEntry(m_poList, "a"));
    vClick(poEntry(m_poList, "c"));
    {
        QVX_DialogAnswerer oAsk("QVX_DlgDoNotAskAgainMessageBox", &bYesAndRemember);
        QTest::keyClick(m_poList, Qt::Key_Delete);
        QVERIFY2(oAsk.bAnswered(), qPrintable(oAsk.sGetFailure()));
        QCOMPARE(oAsk.sGetTitle(), QStringLiteral("Delete File"));
        QCOMPARE(oAsk.sGetText(), QStringLiteral("Delete \"c\""));
    }
    QVERIFY(!QFileInfo::exists(sC));
    QVERIFY(!m_poSettings->m_bAskForProjectFileDelete);
    QVERIFY(m_poProject->oGetData().oGetDataFileEntry(sC).sPath.isEmpty());
    // The entry current before, "a", is shown and is the project's data.
    QCOMPARE(lsTexts(m_poList), (QStringList{"a", "b"}));
    QTRY_VERIFY_WITH_TIMEOUT(m_poList->isEnabled(), 20000);
    QCOMPARE(lsSelected(m_poList), QStringList{"a"});
    QCOMPARE(m_poProject->oGetData().sCurrentFile, sA);
    // A held key: its repeats delete nothing.
    QKeyEvent oRepeat(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier, QString(), true);
    QApplication::sendEvent(m_poList, &oRepeat);
    QCOMPARE(m_poList->count(), 2);
    // A file the project refuses (outside its folder).
    const QString sOutside = sWriteData("../../outside.qvxdat");
    QVERIFY(!sOutside.isEmpty());
    m_poProject->oGetData().oDataFiles.append({sOutside, {}});
    Q_EMIT m_poProject->sigUpdateNavigator();
    vClick(poEntry(m_poList, "outside"));
    {
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Removing a data file refused"));
        QVX_DialogAnswerer oBox("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
        QTest::keyClick(m_poList, Qt::Key_Delete);
        QVERIFY2(oBox.bAnswered(), qPrintable(oBox.sGetFailure()));
        QCOMPARE(oBox.sGetText(), QStringLiteral("File could not be deleted."));
    }
    QVERIFY(QFileInfo::exists(sOutside));
    // One entry left: Delete does nothing.
    m_poProject->oGetData().oDataFiles = {{sA, {}}};
    Q_EMIT m_poProject->sigUpdateNavigator();
    vClick(poEntry(m_poList, "a"));
    QTest::keyClick(m_poList, Qt::Key_Delete);
    QVERIFY(QFileInfo::exists(sA));
}

// Several selected files: one question, each failure its own box, one
// rebuild at the end; a rebuild while a failure box is open (new data)
// does not disturb the loop, which works on copies of the entries.
void QvxProjectDocksTest::deleteSeveral()
{
    QStringList lsPaths;
    for (const char* pcName : {"a.qvxdat", "b.qvxdat", "d.qvxdat", "e.qvxdat"}) {
        lsPaths << sWriteData(pcName);
        QVERIFY(!lsPaths.last().isEmpty());
    }
    const QString sOutside = sWriteData("../../c.qvxdat");
    QVERIFY(!sOutside.isEmpty());
    lsPaths.insert(2, sOutside);
    vListFiles(lsPaths);
    QCOMPARE(lsTexts(m_poList), (QStringList{"a", "b", "c", "d", "e"}));
    m_poNavigator->parentWidget()->show();
    vClick(poEntry(m_poList, "b"));
    for (const char* pcName : {"c", "d"})
        poEntry(m_poList, pcName)->setSelected(true);
    // The lists each rebuild made.
    QList<QStringList> loBuilt;
    const QMetaObject::Connection oBuilt = connect(m_poNavigator, &QVX_DlgProjectNavigator::sigSetAvailable, this,
                                                   [&] { loBuilt << lsTexts(m_poList); });
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Removing a data file refused"));
    QVX_DialogAnswerer oAsk("QVX_DlgDoNotAskAgainMessageBox", QVX_DialogAnswerer::actClick(QDialogButtonBox::Yes));
    QVX_DialogAnswerer oFailed("QMessageBox", [this](QWidget* poBox) {
        // New data arrives while the box is open: the list is built anew.
        Q_EMIT m_poWindow->poGetControl()->sigDataReady();
        return QVX_DialogAnswerer::bClick(poBox, QDialogButtonBox::Ok);
    });
    QTest::keyClick(m_poList, Qt::Key_Delete);
    QVERIFY2(oAsk.bAnswered(), qPrintable(oAsk.sGetFailure()));
    QCOMPARE(oAsk.sGetText(), QStringLiteral("Delete all selected files ?"));
    QVERIFY2(oFailed.bAnswered(), qPrintable(oFailed.sGetFailure()));
    QCOMPARE(oFailed.sGetText(), QStringLiteral("File \"c\" could not be deleted."));
    QVERIFY(!QFileInfo::exists(lsPaths[1]) && !QFileInfo::exists(lsPaths[3]));
    QVERIFY(QFileInfo::exists(lsPaths[0]) && QFileInfo::exists(sOutside) && QFileInfo::exists(lsPaths[4]));
    QCOMPARE(lsTexts(m_poList), (QStringList{"a", "c", "e"}));
    // The rebuild of the new data while "c" was reported (after "b" went)
    // and the one at the end, none per file.
    disconnect(oBuilt);
    QVERIFY(loBuilt.size() >= 2);
    QCOMPARE(loBuilt.at(0), (QStringList{"a", "c", "d", "e"}));
    QCOMPARE(loBuilt.at(1), (QStringList{"a", "c", "e"}));
    // The entry before the first selected one.
    QTRY_VERIFY_WITH_TIMEOUT(m_poList->isEnabled(), 20000);
    QCOMPARE(lsSelected(m_poList), QStringList{"a"});
    QCOMPARE(m_poProject->oGetData().sCurrentFile, lsPaths[0]);
}

void QvxProjectDocksTest::renameInPlace_data()
{
    QTest::addColumn<QString>("sNewName");
    QTest::addColumn<QString>("sLeft");  // the data file afterwards; empty: refused
    QTest::newRow("renamed") << "r2" << "r2.wav";
    QTest::newRow("a folder in the name") << "../r2" << "";
    QTest::newRow("an existing file's name") << "other" << "";
}

// The in-place editor renames the file through the project; a refused name
// puts the old text back and says so.
void QvxProjectDocksTest::renameInPlace()
{
    QFETCH(QString, sNewName);
    QFETCH(QString, sLeft);
    const QString sPath = sWriteData("r.wav");
    const QString sOther = sWriteData("other.wav");
    QVERIFY(!sPath.isEmpty() && !sOther.isEmpty());
    vListFiles({sPath, sOther});
    m_poNavigator->parentWidget()->show();
    vClick(poEntry(m_poList, "r"));
    // The click's data rebuilt the list: the entry is a new one.
    QVX_DialogAnswerer oMenu("QMenu", actClickMenu("Rename \"r\""));
    vRightClick(m_poList, oCentre(m_poList, poEntry(m_poList, "r")));
    QVERIFY2(oMenu.bAnswered(), qPrintable(oMenu.sGetFailure()));
    QLineEdit* poEditor = nullptr;
    QTRY_VERIFY((poEditor = m_poList->viewport()->findChild<QLineEdit*>()) && poEditor->isVisible());
    poEditor->selectAll();
    QTest::keyClicks(poEditor, sNewName);
    std::unique_ptr<QVX_DialogAnswerer> poBox;
    if (sLeft.isEmpty())
        poBox = std::make_unique<QVX_DialogAnswerer>("QMessageBox", QVX_DialogAnswerer::actClick(QMessageBox::Ok));
    QTest::keyClick(poEditor, Qt::Key_Return);
    if (sLeft.isEmpty()) {
        QVERIFY2(poBox->bWaitAnswered(), qPrintable(poBox->sGetFailure()));
        QCOMPARE(poBox->sGetTitle(), QStringLiteral("Rename File"));
        QCOMPARE(poBox->sGetText(), QStringLiteral("File could not be renamed."));
        QVERIFY(QFileInfo::exists(sPath));
        QCOMPARE(lsTexts(m_poList), (QStringList{"other", "r"}));
        return;
    }
    // The editor commits once the key's handling has returned.
    QTRY_VERIFY(!QFileInfo::exists(sPath));
    QVERIFY(QFileInfo::exists(m_sData + sLeft));
    QCOMPARE(lsTexts(m_poList), (QStringList{"other", "r2"}));
    QCOMPARE(lsSelected(m_poList), QStringList{"r2"});
}

// Busy jobs and a loop turn the list off; entries added meanwhile are built
// properly once the jobs are ready, and a loop keeps the list as it is.
void QvxProjectDocksTest::jobsAndLoop()
{
    const QString sA = m_sData + "a.qvxdat";
    const QString sB = m_sData + "b.qvxdat";
    QVERIFY(bWritePlain(sA) && bWritePlain(sB));
    vListFiles({sA});
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    Q_EMIT poJobs->sigAllJobsReady(false);
    QVERIFY(!m_poList->isEnabled());
    QVERIFY(m_poNavigator->isEnabled());
    // Nothing is shown for an entry meanwhile.
    auto* poInfo = m_poNavigator->findChild<QTextEdit*>("poTextEditFileInfo");
    poInfo->clear();
    m_poNavigator->slListWidgetItemHover(m_poList->item(0));
    QVERIFY(poInfo->toPlainText().isEmpty());
    m_poProject->vSetCurrentFile(sB);
    QVERIFY(m_poList->item(1)->data(kRolePath).toString().isEmpty());
    Q_EMIT poJobs->sigAllJobsReady(true);
    QVERIFY(m_poList->isEnabled());
    QCOMPARE(m_poList->item(1)->data(kRolePath).toString(), sB);

    // A loop run: the run state the control sets turns the list off; the
    // jobs' signal does not turn it on, and the list stays as it is.
    const int32_t lState = m_poSettings->lGetGUIState();
    m_poSettings->m_bLoopMode = true;
    m_poSettings->vSetGUIState(5);
    m_poWindow->slGUIStateChanged();
    QVERIFY(!m_poList->isEnabled());
    QVERIFY(m_poNavigator->isEnabled());
    Q_EMIT poJobs->sigAllJobsReady(true);
    QVERIFY(!m_poList->isEnabled());
    m_poProject->oGetData().oDataFiles.removeFirst();
    Q_EMIT m_poProject->sigUpdateNavigator();
    QCOMPARE(lsTexts(m_poList), (QStringList{"a", "b"}));
    m_poSettings->m_bLoopMode = false;
    m_poSettings->vSetGUIState(6);
    m_poWindow->slGUIStateChanged();
    QVERIFY(m_poList->isEnabled());
    m_poSettings->vSetGUIState(lState);
    m_poWindow->slGUIStateChanged();
    Q_EMIT m_poProject->sigUpdateNavigator();
    QCOMPARE(lsTexts(m_poList), (QStringList{"b"}));
}

// "Open Folder..." hands the data folder to the desktop's opener: a stub
// first on PATH logs its argument (a desktop's services only, xvfb-run).
void QvxProjectDocksTest::openFolder()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("the desktop's opener is reached on a desktop only (run under xvfb-run)");
    const QString sBin = m_sWork + "/bin";
    QVERIFY(QDir().mkpath(sBin));
    QFile oStub(sBin + "/xdg-open");
    QVERIFY(oStub.open(QIODevice::WriteOnly));
    oStub.write(QStringLiteral("#!/bin/sh\nprintf '%s\\n' \"$1\" >> '%1/xdg-open.log'\n").arg(m_sWork).toLocal8Bit());
    oStub.close();
    QVERIFY(oStub.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    const QByteArray abPath = qgetenv("PATH");
    qputenv("PATH", (sBin + ':').toLocal8Bit() + abPath);
    const QString sA = m_sData + "a.qvxdat";
    QVERIFY(bWritePlain(sA));
    vListFiles({sA});
    m_poNavigator->parentWidget()->show();
    QVX_DialogAnswerer oMenu("QMenu", actClickMenu("Open Folder..."));
    vRightClick(m_poList, oCentre(m_poList, m_poList->item(0)));
    QVERIFY2(oMenu.bAnswered(), qPrintable(oMenu.sGetFailure()));
    QFile oLog(m_sWork + "/xdg-open.log");
    QTRY_VERIFY_WITH_TIMEOUT(oLog.exists() && oLog.size() > 0, 10000);
    qputenv("PATH", abPath);
    QVERIFY(oLog.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromLocal8Bit(oLog.readAll()), "file:///" + m_sData + "\n");
}

void QvxProjectDocksTest::infoPageMenu_data()
{
    QTest::addColumn<QString>("sUnder");   // object name or "label:<text>"
    QTest::addColumn<int>("lTab");
    QTest::addColumn<bool>("bReportName");
    QTest::newRow("a project field's label") << "label:Customer" << 4 << true;
    QTest::newRow("an acquisition field's label") << "label:Operator" << 3 << true;
    QTest::newRow("a field's input") << "Customer" << 4 << true;
    QTest::newRow("the project form's empty space") << "poWidgetProjectInfos" << 4 << false;
    QTest::newRow("the acquisition area's contents") << "poScrollAreaFileInfosWidgetContents" << 4 << false;
}

// The page's context menu by the widget under the mouse: the designer tab
// "Edit Form..." asks for and whether "Show Report Template Name" is
// offered; "Edit Form..." reaches the project's settings dialog.
void QvxProjectDocksTest::infoPageMenu()
{
    QFETCH(QString, sUnder);
    QFETCH(int, lTab);
    QFETCH(bool, bReportName);
    ProjectData& roData = m_poProject->oGetData();
    roData.oProjectInfoFields = {oField(ProjectInfoField::kTextLine, "Customer", true),
                                 oField(ProjectInfoField::kSpinBox, "Batch")};
    roData.oFileInfoFields = {oField(ProjectInfoField::kTextLine, "Operator")};
    Q_EMIT m_poProject->sigUpdateProjectInfos();
    auto* poDock = m_poWindow->findChild<QDockWidget*>("Project Properties");
    QVERIFY(poDock->isVisible());
    QTRY_VERIFY(m_poInfos->findChild<QScrollArea*>("poScrollAreaFileInfos")->isVisible());
    auto poFind = [&]() -> QWidget* {
        if (!sUnder.startsWith("label:"))
            return poShown<QWidget>(m_poInfos, sUnder);
        for (QLabel* po : m_poInfos->findChildren<QLabel*>())
            if (po->isVisible() && QTextDocumentFragment::fromHtml(po->text()).toPlainText().startsWith(sUnder.mid(6)))
                return po;
        return nullptr;
    };
    QWidget* poTarget = nullptr;
    QTRY_VERIFY((poTarget = poFind()) != nullptr);
    // A point of the target that no child of it covers.
    QPoint oAt = poTarget->rect().center();
    if (qobject_cast<QVX_ProjectInfoWidget*>(poTarget) || sUnder.endsWith("Contents"))
        oAt = QPoint(poTarget->width() - 2, poTarget->height() - 2);
    const QPoint oOnPage = poTarget->mapTo(m_poInfos, oAt);
    QCOMPARE(m_poInfos->childAt(oOnPage), poTarget);
    QStringList lsEntries;
    {
        QVX_DialogAnswerer oMenu("QMenu", actReadMenu(&lsEntries));
        QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oOnPage, m_poInfos->mapToGlobal(oOnPage));
        QApplication::sendEvent(m_poInfos, &oEvent);
        QVERIFY2(oMenu.bAnswered(), qPrintable(oMenu.sGetFailure()));
    }
    const QStringList lsExpected = bReportName ? QStringList{"Edit Form...", "Show Report Template Name"}
                                               : QStringList{"Edit Form..."};
    QCOMPARE(lsEntries, lsExpected);
    if (sUnder.startsWith("label:")) {
        QVX_DialogAnswerer oName("QMessageBox", QVX_DialogAnswerer::actClickText("Close"));
        QMetaObject::invokeMethod(m_poInfos, "slShowReportName");
        QVERIFY2(oName.bAnswered(), qPrintable(oName.sGetFailure()));
        QCOMPARE(oName.sGetTitle(), QStringLiteral("Report template name"));
        QCOMPARE(oName.sGetText(), "Info.Project." + sUnder.mid(6));
    }
    // "Edit Form...": the settings dialog on the designer of that form, in
    // edit mode.
    int lShown = -1;
    bool bEdit = false;
    QVX_DialogAnswerer oSettings("QVX_DlgProjectSettings", [&](QWidget* poDialog) {
        lShown = poDialog->findChild<QTabWidget*>("poTabWidget")->currentIndex();
        bEdit = poDialog->findChild<QPushButton*>("poButtonEditInfoForm")->isChecked();
        return QVX_DialogAnswerer::bClickText(poDialog, "Cancel");
    });
    QMetaObject::invokeMethod(m_poInfos, "slEditForm");
    QVERIFY2(oSettings.bAnswered(), qPrintable(oSettings.sGetFailure()));
    QCOMPARE(lShown, lTab);
    QVERIFY(bEdit);
}

// The page shows only the forms that have fields and reports typed values
// by form; the navigator rebuilds at its next change of entry. A form
// rebuilt while the menu is open leaves nothing to name.
void QvxProjectDocksTest::infoPageForms()
{
    ProjectData& roData = m_poProject->oGetData();
    roData.oFileInfoFields = {oField(ProjectInfoField::kTextLine, "Operator")};
    Q_EMIT m_poProject->sigUpdateProjectInfos();
    auto* poUpper = m_poInfos->findChild<QScrollArea*>("poScrollAreaProjectInfos");
    auto* poLower = m_poInfos->findChild<QScrollArea*>("poScrollAreaFileInfos");
    QTRY_VERIFY(poLower->isVisible());
    QVERIFY(!poUpper->isVisible());
    roData.oProjectInfoFields = {oField(ProjectInfoField::kTextLine, "Customer")};
    Q_EMIT m_poProject->sigUpdateProjectInfos();
    QTRY_VERIFY(poUpper->isVisible());

    auto* poFileForm = m_poInfos->findChild<QVX_ProjectInfoWidget*>("poWidgetFileInfos");
    auto* poProjectForm = m_poInfos->findChild<QVX_ProjectInfoWidget*>("poWidgetProjectInfos");
    QSignalSpy oFiles(m_poInfos, &QVX_DlgProjectInfos::sigFileInfosChanged);
    QSignalSpy oProject(m_poInfos, &QVX_DlgProjectInfos::sigProjectInfosChanged);
    QLineEdit* poOperator = nullptr;
    QTRY_VERIFY((poOperator = poShown<QLineEdit>(poFileForm, "Operator")) != nullptr);
    QTest::keyClicks(poOperator, "Eve");
    QVERIFY(oFiles.count() > 0);
    QCOMPARE(oProject.count(), 0);
    QCOMPARE(roData.oFileInfoFields[0].sValue, QStringLiteral("Eve"));
    QLineEdit* poCustomer = nullptr;
    QTRY_VERIFY((poCustomer = poShown<QLineEdit>(poProjectForm, "Customer")) != nullptr);
    QTest::keyClicks(poCustomer, "ACME");
    QVERIFY(oProject.count() > 0);
    QCOMPARE(roData.oProjectInfoFields[0].sValue, QStringLiteral("ACME"));

    // The file values reach the navigator's text at its next entry change.
    const QString sA = sWriteData("a.qvxdat");
    const QString sB = sWriteData("b.qvxdat");
    vListFiles({sA, sB});
    m_poNavigator->parentWidget()->show();
    vClick(poEntry(m_poList, "a"));
    QTRY_VERIFY((poOperator = poShown<QLineEdit>(poFileForm, "Operator")) != nullptr);
    QTest::keyClicks(poOperator, "Bob");
    vClick(poEntry(m_poList, "b"));
    QVERIFY(poEntry(m_poList, "a")->data(kRoleInfo).toString().contains("Bob"));

    // The label under the menu goes while the menu is open.
    QLabel* poLabel = nullptr;
    auto poFindLabel = [&]() -> QLabel* {
        for (QLabel* po : poProjectForm->findChildren<QLabel*>())
            if (po->isVisible() && po->text() == "Customer")
                return po;
        return nullptr;
    };
    QTRY_VERIFY((poLabel = poFindLabel()) != nullptr);
    const QPoint oOnPage = poLabel->mapTo(m_poInfos, poLabel->rect().center());
    bool bBoxShown = false;
    QVX_DialogAnswerer oName("QMessageBox", [&](QWidget* poBox) {
        bBoxShown = true;
        return QVX_DialogAnswerer::bClickText(poBox, "Close");
    }, 2000);
    QVX_DialogAnswerer oMenu("QMenu", [&](QWidget* poWidget) {
        m_poInfos->vSetProjectInfoFields(&roData.oProjectInfoFields);
        auto* poMenu = qobject_cast<QMenu*>(poWidget);
        // Chosen once the old label is deleted.
        QPointer<QLabel> poOld(poLabel);
        auto* poWatch = new QTimer(poMenu);
        QObject::connect(poWatch, &QTimer::timeout, poMenu, [poMenu, poWatch, poOld] {
            if (poOld)
                return;
            poWatch->stop();
            for (QAction* po : poMenu->actions())
                if (po->text() == "Show Report Template Name")
                    QTest::mouseClick(poMenu, Qt::LeftButton, Qt::NoModifier, poMenu->actionGeometry(po).center());
        });
        poWatch->start(5);
        return true;
    });
    QPointer<QLabel> poWatch(poLabel);
    QContextMenuEvent oEvent(QContextMenuEvent::Mouse, oOnPage, m_poInfos->mapToGlobal(oOnPage));
    QApplication::sendEvent(m_poInfos, &oEvent);
    QVERIFY2(oMenu.bAnswered(), qPrintable(oMenu.sGetFailure()));
    QVERIFY(poWatch.isNull());
    QVERIFY(!bBoxShown);

    // Closing the project empties both forms.
    m_poInfos->vClear();
    QVERIFY(poFileForm->oGetElements().isEmpty() && poProjectForm->oGetElements().isEmpty());
}

// Both splitters come back with their panes' sizes; the navigator's
// "Infos..." shows exactly while its information pane is collapsed.
void QvxProjectDocksTest::splitters()
{
    QVX_DlgProjectNavigator oNavigator(m_poProject);
    QVX_DlgProjectInfos oInfos;
    for (QWidget* po : {static_cast<QWidget*>(&oNavigator), static_cast<QWidget*>(&oInfos)}) {
        po->resize(400, 300);
        po->show();
        QVERIFY(QTest::qWaitForWindowExposed(po));
    }
    auto* poNavSplitter = oNavigator.findChild<QSplitter*>("poSplitter");
    auto* poInfoSplitter = oInfos.findChild<QSplitter*>("poSplitter");
    auto* poShowInfos = oNavigator.findChild<QPushButton*>("poButtonShowInfos");
    QVERIFY(!poShowInfos->isVisible());
    poNavSplitter->setSizes({300, 100});
    for (QScrollArea* po : oInfos.findChildren<QScrollArea*>())
        po->show();
    poInfoSplitter->setSizes({100, 200});
    QCoreApplication::processEvents();
    const QList<int> loNav = poNavSplitter->sizes();
    const QList<int> loInfo = poInfoSplitter->sizes();
    const QByteArray abNav = oNavigator.vSaveSplitterState();
    const QByteArray abInfo = oInfos.vSaveSplitterState();
    {
        QVX_DlgProjectNavigator oFresh(m_poProject);
        QVX_DlgProjectInfos oFreshInfos;
        for (QWidget* po : {static_cast<QWidget*>(&oFresh), static_cast<QWidget*>(&oFreshInfos)}) {
            po->resize(400, 300);
            po->show();
            QVERIFY(QTest::qWaitForWindowExposed(po));
        }
        for (QScrollArea* po : oFreshInfos.findChildren<QScrollArea*>())
            po->show();
        QCoreApplication::processEvents();
        oFresh.vRestoreSplitterState(abNav);
        oFreshInfos.vRestoreSplitterState(abInfo);
        QCoreApplication::processEvents();
        QCOMPARE(oFresh.findChild<QSplitter*>("poSplitter")->sizes(), loNav);
        QCOMPARE(oFreshInfos.findChild<QSplitter*>("poSplitter")->sizes(), loInfo);
    }
    // The information pane collapsed by a restore, and brought back.
    poNavSplitter->setSizes({400, 0});
    const QByteArray abCollapsed = oNavigator.vSaveSplitterState();
    poNavSplitter->setSizes({300, 100});
    oNavigator.vRestoreSplitterState(abCollapsed);
    QCOMPARE(poNavSplitter->sizes().value(1), 0);
    QVERIFY(poShowInfos->isVisible());
    QTest::mouseClick(poShowInfos, Qt::LeftButton);
    QVERIFY(!poShowInfos->isVisible());
    QVERIFY(poNavSplitter->sizes().value(1) > 0);
}

QTEST_MAIN(QvxProjectDocksTest)
#include "qvxprojectdocks_test.moc"
