// SPDX-License-Identifier: GPL-3.0-or-later
// The input channel tree as it is built: columns and header, the hidden
// groups, the action catalogue against a table written from the
// description of the tree, the fixed menus, the calculation menu from job
// types registered by the test, the retranslation with a tiny translation
// built by lrelease, and the import entries' signals.
#include <QAction>
#include <QActionGroup>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QProcess>
#include <QSignalMapper>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTranslator>
#include <QtTest>

#include <functional>
#include <memory>

#include "dialogs/channellist/qvx_dlgchannellist.h"
#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_settings.h"
#include "tests/support/qvx_testpaths.h"
#include "dialogs/channellist/qvx_treechannelitem.h"
#include "tests/guisupport/qvxtestcalcjob.h"

namespace {

// Given as a code point, so it does not depend on the encoding of the source. It is the Greek
// capital omega; the separate ohm sign U+2126 looks the same but would not compare equal.
const QString kOhm = QString(QChar(0x03A9));

// Writes a separator as "|" so that the grouping of a menu is compared along with its order. A
// sub-menu appears through its own action, that is, by its title.
QStringList lsEntries(const QMenu *poMenu)
{
    QStringList ls;
    for (const QAction *poAction : poMenu->actions())
        ls << (poAction->isSeparator() ? QStringLiteral("|") : poAction->text());
    return ls;
}

// QIcon has no comparison of its own, so icons are compared as pixels. Fixed size and format keep
// two equal pictures from differing merely in how they are stored.
QImage oPicture(const QIcon &roIcon)
{
    return roIcon.pixmap(24, 24).toImage().convertToFormat(QImage::Format_ARGB32);
}

}  // namespace

using ActionGetter = std::function<QAction *(QVX_DlgChannelList &)>;
// Lets the getter travel through a test data column, which stores its values by meta-type.
Q_DECLARE_METATYPE(ActionGetter)

class QvxDlgChannelListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void construction();
    void catalogue_data();
    void catalogue();
    void fixedMenus();
    void calculationMenu();
    void retranslation();
    void importSignals();

private:
    // Rebuilt by init() for each test and each data row, so a check may change the tree without
    // touching the next one.
    std::unique_ptr<QVX_DlgChannelList> m_poTree;
};

void QvxDlgChannelListTest::init()
{
    // Both singletons are dropped before the tree is built, so that neither channels nor job types
    // of an earlier test show up in it.
    QVX_Settings::vDeleteInstance();
    QVX_JobControl::vDeleteInstance();
    // No card or channel is added, so the tests see the tree just as its constructor leaves it.
    m_poTree = std::make_unique<QVX_DlgChannelList>(QVX_Settings::poGetInstance(), nullptr);
}

void QvxDlgChannelListTest::cleanup()
{
    // The tree goes before the settings it was built on and before the job registry, in whose
    // terms its menus are translated.
    m_poTree.reset();
    QVX_JobControl::vDeleteInstance();
    QVX_Settings::vDeleteInstance();
}

void QvxDlgChannelListTest::construction()
{
    QVX_DlgChannelList &ro = *m_poTree;
    QCOMPARE(ro.columnCount(), 12);
    QStringList lsHeader;
    for (int i = 0; i < 12; ++i)
        lsHeader << ro.headerItem()->text(i);
    // The second column is headed by a single blank, not by an empty text.
    QCOMPARE(lsHeader, (QStringList{"Channels", " ", "Average", "Path", "Term", "Type", "AC/DC", "BW", "Range",
                                    "Offset", "Digital bits", "Threshold"}));
    QVERIFY(ro.header()->defaultAlignment() & Qt::AlignHCenter);
    QVERIFY(!ro.header()->stretchLastSection());
    // The channel name and the narrow column beside it are the ones visible at the start.
    QVERIFY(!ro.isColumnHidden(0) && !ro.isColumnHidden(1));
    for (int i = 2; i < 12; ++i)
        QVERIFY2(ro.isColumnHidden(i), qPrintable(QString("column %1").arg(i)));
    // The toggles are checked although most of their columns are still hidden at this point, so
    // the check mark does not mirror the current visibility of a fresh tree.
    for (QAction *poToggle : {ro.poActShowColor, ro.poActShowPath, ro.poActShowTerm, ro.poActShowType,
                              ro.poActShowCoupling, ro.poActShowBWLimit, ro.poActShowRange, ro.poActShowOffset,
                              ro.poActShowDigiBits, ro.poActShowThreshold})
        QVERIFY2(poToggle->isCheckable() && poToggle->isChecked(), qPrintable(poToggle->text()));

    // Four hidden groups in their order: the tree shows no row.
    QCOMPARE(ro.topLevelItemCount(), 4);
    const QStringList lsGroups{"Analog Input", "Digital Input", "Import", "Calculation"};
    // The kind is stored in the item itself, apart from its text, which changes with the language.
    const int alKinds[] = {TREEITEM_AI_GROUP, TREEITEM_DI_GROUP, TREEITEM_IMPORT_GROUP, TREEITEM_CALC_GROUP};
    for (int i = 0; i < 4; ++i) {
        auto *po = static_cast<QVX_TreeChannelItem *>(ro.topLevelItem(i));
        QCOMPARE(po->text(0), lsGroups[i]);
        QCOMPARE(po->lType, alKinds[i]);
        QVERIFY(po->isHidden());
    }
    // The members must point to the very items in the tree and not to copies; the first and the
    // last group are tested for that.
    QCOMPARE(ro.poItemAIGroup, ro.topLevelItem(0));
    QCOMPARE(ro.poItemCalcGroup, ro.topLevelItem(3));
    // The frequency and digital nodes do not exist after construction, so code using these members
    // has to expect null.
    QVERIFY(!ro.poItemFreqNode && !ro.poItemDigitalNode);

    // Widths, seen once every column is on; a toggle tells the window.
    QSignalSpy oNotify(&ro, &QVX_DlgChannelList::sigNotifySettingsChanged);
    for (QAction *poToggle : {ro.poActShowColor, ro.poActShowPath, ro.poActShowTerm, ro.poActShowType,
                              ro.poActShowCoupling, ro.poActShowBWLimit, ro.poActShowRange, ro.poActShowOffset,
                              ro.poActShowDigiBits, ro.poActShowThreshold}) {
        // The toggles start checked, and setting a checked action to checked emits nothing.
        // Switching it off and on again yields two changes and shows the column.
        poToggle->setChecked(false);
        poToggle->setChecked(true);
    }
    ro.slShowAverage(true);
    // Ten toggles changed twice give 20. The average column was switched on in between without
    // adding to the count, so slShowAverage() sends no such notification.
    QCOMPARE(oNotify.count(), 20);
    // A hidden section reports size 0, so the widths can be read only after the loop and
    // slShowAverage() have made all columns visible.
    const int alWidths[] = {195, 20, 50, 40, 40, 40, 50, 40, 60, 60, 65, 60};
    for (int i = 0; i < 12; ++i)
        QCOMPARE(ro.header()->sectionSize(i), alWidths[i]);
    // Range is column 8, the ninth entry of the header list.
    ro.poActShowRange->setChecked(false);
    QVERIFY(ro.isColumnHidden(8));
}

// The action set as the description of the tree lists it. Group names:
// the member that must hold the action; "-" none.
void QvxDlgChannelListTest::catalogue_data()
{
    using Get = ActionGetter;
    // The column holds a getter and not an action: QtTest calls the _data slot before init(), when
    // there is no tree to take an action from.
    QTest::addColumn<Get>("action");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("checkable");
    QTest::addColumn<bool>("checked");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QVariant>("data");
    QTest::addColumn<QString>("icon");
    QTest::addColumn<QString>("shortcut");
// The first argument serves twice, as the row's name in the test output and as the expression read
// from the tree. It may therefore also be a call such as oDigiBitsActions.value(2). The lambda
// captures nothing and gets the tree when the row runs.
#define ROW(member, text, checkable, checked, group, data, icon, shortcut)                                          \
    QTest::newRow(#member) << Get([](QVX_DlgChannelList &r) { return r.member; }) << QString(text) << checkable     \
                           << checked << QString(group) << QVariant(data) << QString(icon) << QString(shortcut)
    ROW(poActAIEnable, "Enable", true, false, "AIEnable", QVariant(), "", "");
    ROW(poActAIDisable, "Disable", true, false, "AIEnable", QVariant(), "", "");
    ROW(poActAITerm50, "50 " + kOhm, true, false, "AITerm", QVariant(), "", "");
    // The blank before the 1 belongs to the text and is compared.
    ROW(poActAITerm1M, " 1 M" + kOhm, true, false, "AITerm", QVariant(), "", "");
    ROW(poActAISingleEnded, "Single-ended", true, false, "AIType", QVariant(), "", "");
    ROW(poActAIDifferential, "Differential", true, false, "AIType", QVariant(), "", "");
    ROW(poActAIAC, "AC Coupling", true, false, "AICoupling", QVariant(), "", "");
    ROW(poActAIDC, "DC Coupling", true, false, "AICoupling", QVariant(), "", "");
    ROW(poActAIBWLimit, "Limit", true, false, "AIBW", QVariant(), "", "");
    ROW(poActAIBWFull, "Full", true, false, "AIBW", QVariant(), "", "");
    // The map is keyed by the number of digital bits, not by position: 0, 2 and 4 are valid keys,
    // 1 and 3 are not among the expected ones.
    ROW(oDigiBitsActions.value(0), "0", true, false, "AIDigiBits", QVariant(), "", "");
    ROW(oDigiBitsActions.value(2), "2", true, false, "AIDigiBits", QVariant(), "", "");
    ROW(oDigiBitsActions.value(4), "4", true, false, "AIDigiBits", QVariant(), "", "");
    ROW(poActAddToDisplays, "Add to displays", false, false, "-", QVariant(), "", "");
    ROW(poActRemoveFromDisplays, "Remove from displays", false, false, "-", QVariant(), "", "");
    // Delete and Delete Bus carry the same key, Del. The other actions in the table have no
    // shortcut.
    ROW(poActDelete, "Delete", false, false, "-", QVariant(), "", "Del");
    ROW(poActShowInPreview, "Show in preview display", true, false, "-", QVariant(), "", "");
    ROW(poActKeepInLoop, "Keep in loop", true, false, "-", QVariant(), "", "");
    ROW(poActStartCalc, "Start calculation", false, false, "-", QVariant(), "", "");
    ROW(poActCalcSettings, "Calculation Settings ...", false, false, "-", QVariant(), "", "");
    ROW(poActAvgSettings, "Average Settings ...", false, false, "-", QVariant(), "", "");
    ROW(poActFFTSettings, "FFT Settings ...", false, false, "-", QVariant(), "", "");
    ROW(poActChangeSource, "Change Source ...", false, false, "-", QVariant(), "", "");
    ROW(poActAISettings, "Settings ...", false, false, "-", QVariant(), "", "");
    ROW(poActDISettings, "Settings ...", false, false, "-", QVariant(), "", "");
    ROW(poActFileSettings, "Settings ...", false, false, "-", QVariant(), "", "");
    ROW(poActInfo, "Info ...", false, false, "-", QVariant(), "", "");
    ROW(poActAssignToOutput, "Assign to Output ...", false, false, "-", QVariant(), "", "");
    ROW(poActChangeColor, "Change Color ...", false, false, "-", QVariant(), "", "");
    ROW(poActChangeColors, "Change Colors ...", false, false, "-", QVariant(), "", "");
    ROW(poActChangeDevName, "Change Device Name ...", false, false, "-", QVariant(), "", "");
    ROW(poActShowReportName, "Show Report Template Name", false, false, "-", QVariant(), "", "");
    // The column toggles from here to Threshold start checked and stand in no group, so each can
    // be switched independently of the others.
    ROW(poActShowColor, "Color", true, true, "-", QVariant(), "", "");
    ROW(poActShowPath, "Input Path", true, true, "-", QVariant(), "", "");
    ROW(poActShowTerm, "Input Term", true, true, "-", QVariant(), "", "");
    ROW(poActShowType, "Input Type", true, true, "-", QVariant(), "", "");
    ROW(poActShowCoupling, "Input Coupling", true, true, "-", QVariant(), "", "");
    ROW(poActShowBWLimit, "Input BW Limit", true, true, "-", QVariant(), "", "");
    ROW(poActShowRange, "Input Range", true, true, "-", QVariant(), "", "");
    ROW(poActShowOffset, "Input Offset", true, true, "-", QVariant(), "", "");
    ROW(poActShowDigiBits, "Digital Bits", true, true, "-", QVariant(), "", "");
    ROW(poActShowThreshold, "Threshold", true, true, "-", QVariant(), "", "");
    ROW(poActBusSettings, "Bus Settings ...", false, false, "-", QVariant(), "", "");
    ROW(poActDeleteBus, "Delete Bus", false, false, "-", QVariant(), "", "Del");
    // The one plain command in the table that carries data: its own English text.
    ROW(poActCopyAsReference, "Copy as Reference", false, false, "-", QVariant("Copy as Reference"), "", "");
    ROW(poActDuplicateCalc, "Duplicate Calculation", false, false, "-", QVariant(), "", "");
    // The data is the waveform value that the tree passes on when the action is triggered. The
    // values are 1, 2 and 4, not consecutive numbers, and sine is the preset.
    ROW(poActDemoSine, "Sine", true, true, "DemoWaveform", QVariant(1), "", "");
    ROW(poActDemoRectangle, "Rectangle", true, false, "DemoWaveform", QVariant(2), "", "");
    ROW(poActDemoTriangle, "Triangle", true, false, "DemoWaveform", QVariant(4), "", "");
    ROW(poActDIEnable, "Enable", true, false, "DIEnable", QVariant(), "", "");
    ROW(poActDIDisable, "Disable", true, false, "DIEnable", QVariant(), "", "");
    // The text is empty after construction; vRetranslate() fills it, as calculationMenu() checks.
    ROW(poActCombineToBus, "", false, false, "-", QVariant(), "", "");
    ROW(poActDITerm110, "110 " + kOhm, true, false, "DITerm", QVariant(), "", "");
    ROW(poActDITermHiZ, "Hi-Z", true, false, "DITerm", QVariant(), "", "");
    // The export actions share a group although they are not checkable, so triggering one leaves
    // no check mark behind.
    ROW(poActExportQVX, "Export QVX", false, false, "Export", QVariant(), "exportqvx.png", "");
    ROW(poActExportQZB, "Export QZB", false, false, "Export", QVariant(), "exportqzb.png", "");
    ROW(poActExportMatlab, "Export Matlab", false, false, "Export", QVariant(), "exportmatlab.png", "");
    ROW(poActExportWAVE, "Export WAVE", false, false, "Export", QVariant(), "exportwav.png", "");
    ROW(poActExportASCII, "Export ASCII", false, false, "Export", QVariant(), "exportascii.png", "");
    ROW(poActExportPureBinary, "Export Pure Binary", false, false, "Export", QVariant(), "exportbin.png", "");
    ROW(poActExportVCD, "Export VCD", false, false, "Export", QVariant(), "exportvcd.png", "");
    // Unlike the exports, the import entries belong to no group; importSignals() checks that each
    // has a signal of its own.
    ROW(poActImportQVX, "Import QVX", false, false, "-", QVariant(), "importqvx.png", "");
    ROW(poActImportQZB, "Import QZB", false, false, "-", QVariant(), "importqzb.png", "");
    ROW(poActImportASCII, "Import ASCII", false, false, "-", QVariant(), "importascii.png", "");
    ROW(poActImportWAVE, "Import WAVE", false, false, "-", QVariant(), "importwav.png", "");
    ROW(poActImportPureBinary, "Import Pure Binary", false, false, "-", QVariant(), "importbin.png", "");
    ROW(poActIdentifyDevice, "Identify Device (LED)", false, false, "-", QVariant(), "", "");
    ROW(poActOpenFileExternal, "Open file in default application", false, false, "-", QVariant(), "", "");
    ROW(poActCopyFilePath, "Copy file path to clipboard", false, false, "-", QVariant(), "", "");
#undef ROW
}

void QvxDlgChannelListTest::catalogue()
{
    using Get = ActionGetter;
    QFETCH(Get, action);
    QFETCH(QString, text);
    QFETCH(bool, checkable);
    QFETCH(bool, checked);
    QFETCH(QString, group);
    QFETCH(QVariant, data);
    QFETCH(QString, icon);
    QFETCH(QString, shortcut);
    QVX_DlgChannelList &ro = *m_poTree;
    // The getter is applied to the tree that init() has just built for this row.
    QAction *poAction = action(ro);
    QVERIFY(poAction);
    // The tree is the parent and so destroys the action with itself; nobody else may delete it.
    QCOMPARE(poAction->parent(), &ro);
    QCOMPARE(poAction->text(), text);
    QCOMPARE(poAction->isCheckable(), checkable);
    QCOMPARE(poAction->isChecked(), checked);
    const QMap<QString, QActionGroup *> oGroups{
        {"AIEnable", ro.poGrpAIEnable},   {"AITerm", ro.poGrpAITerm},         {"AIType", ro.poGrpAIType},
        {"AICoupling", ro.poGrpAICoupling}, {"AIBW", ro.poGrpAIBW},         {"AIDigiBits", ro.poGrpAIDigiBits},
        {"DIEnable", ro.poGrpDIEnable},   {"DITerm", ro.poGrpDITerm},         {"Export", ro.poGrpExport},
        {"DemoWaveform", ro.poGrpDemoWaveform}};
    // A name not found in the map, such as "-", gives null, which means that the action must not
    // be in any group.
    QCOMPARE(poAction->actionGroup(), oGroups.value(group, nullptr));
    if (poAction->actionGroup())
        QVERIFY(poAction->actionGroup()->isExclusive());
    // For rows with QVariant() this demands an invalid variant, so an action that carries data
    // unexpectedly is noticed.
    QCOMPARE(poAction->data(), data);
    if (icon.isEmpty())
        QVERIFY(poAction->icon().isNull());
    else
        QCOMPARE(oPicture(poAction->icon()), oPicture(QIcon(":/resources/images/" + icon)));
    // An empty text makes an empty key sequence, which equals the shortcut of an action that has
    // none.
    QCOMPARE(poAction->shortcut(), QKeySequence(shortcut));
    // 75 is the bold weight in Qt 5. Delete Bus alone is bold; the others keep the weight of the
    // default font.
    QCOMPARE(poAction->font().weight(), poAction == ro.poActDeleteBus ? 75 : QFont().weight());
}

void QvxDlgChannelListTest::fixedMenus()
{
    QVX_DlgChannelList &ro = *m_poTree;
    QCOMPARE(lsEntries(ro.poMenuEmptyArea), (QStringList{"Import / Load", "Recent Imports", "|", "Calculation"}));
    // Separators are actions too and count in the index: the entries are import, recent imports,
    // separator, and then Calculation at 3.
    QCOMPARE(ro.poMenuEmptyArea->actions().at(3)->menu(), ro.poMenuCalculation);
    QCOMPARE(lsEntries(ro.poMenuImport),
             (QStringList{"Import QVX", "Import QZB", "Import ASCII", "Import WAVE", "Import Pure Binary"}));
    QCOMPARE(lsEntries(ro.poMenuExport), (QStringList{"Export QVX", "Export QZB", "Export Matlab", "Export WAVE",
                                                      "Export ASCII", "Export Pure Binary", "Export VCD"}));
    QCOMPARE(lsEntries(ro.poMenuMixed),
             (QStringList{"Add to displays", "Remove from displays", "|", "Change Colors ..."}));
    QCOMPARE(lsEntries(ro.poMenuGroup),
             (QStringList{"Calculation", "Copy as Reference", "|", "Add to displays", "Remove from displays", "|",
                          "Export", "|", "Info ...", "Change Colors ...", "|", "Delete"}));
    // The same menu object hangs in this menu and in the one for the empty area, so an entry added
    // to it appears in both places.
    QCOMPARE(ro.poMenuGroup->actions().at(0)->menu(), ro.poMenuCalculation);
    QCOMPARE(ro.poMenuGroup->actions().at(6)->menu(), ro.poMenuExport);
    QCOMPARE(ro.poMenuDemoWaveform->title(), QString("Demo Waveform"));
    QCOMPARE(lsEntries(ro.poMenuDemoWaveform), (QStringList{"Sine", "Rectangle", "Triangle"}));
    // Being shown in several menus does not change the ownership: both sub-menus are children of
    // the analog input menu and are destroyed with it.
    QCOMPARE(ro.poMenuCalculation->parent(), ro.poMenuAIChannel);
    QCOMPARE(ro.poMenuExport->parent(), ro.poMenuAIChannel);
    // The menus filled per use start empty.
    for (QMenu *po : {ro.poMenuAIChannel, ro.poMenuFileChannel, ro.poMenuDIChannel, ro.poMenuBus, ro.poMenuBusRow,
                      ro.poMenuCalculation, ro.poMenuRecentImports})
        QVERIFY(po->actions().isEmpty());
}

// Job types registered by the test: grouped types share one sub-menu in
// call order; an empty group goes straight into "Calculation". The
// retranslation takes the registry's names, keeps plain entries and leaves
// an entry the map does not know alone (a plug-in's library path).
void QvxDlgChannelListTest::calculationMenu()
{
    QVX_JobControl *poJobs = QVX_JobControl::poGetInstance();
    // Type 0 is registered on purpose. Looking up an unknown key in the type map yields 0, so a
    // retranslation that skipped the test for presence would name the plug-in entry "Job zero".
    poJobs->vRegisterJobType(0, new QVX_TestCalcJob("Job zero", "Zero group", "Z"));
    poJobs->vRegisterJobType(5, new QVX_TestCalcJob("Fast Fourier", "Spectra", "FFT"));
    poJobs->vRegisterJobType(6, new QVX_TestCalcJob("Histogram", "Statistics", "Histo"));
    poJobs->vRegisterJobType(7, new QVX_TestCalcJob("Harmonics", "Spectra", "Harm"));
    poJobs->vRegisterJobType(8, new QVX_TestCalcJob("Formula", "", "Formula"));
    QVX_DlgChannelList &ro = *m_poTree;
    // The labels marked as old differ from the registered names, so the later change to those
    // names shows that the retranslation took place. The second argument is the key, the last one
    // the job type.
    ro.vAddCalculationAction("FFT (old)", "FFT", "Spectra", QIcon(), 5);
    ro.vAddCalculationAction("Histo (old)", "Histo", "Statistics", QIcon(), 6);
    ro.vAddCalculationAction("Plain formula", "Formula", "", QIcon(), 8);
    // Added last, but its group already exists, so it joins the first sub-menu and leaves the
    // order of the groups alone.
    ro.vAddCalculationAction("Harm (old)", "Harm", "Spectra", QIcon(), 7);
    QCOMPARE(lsEntries(ro.poMenuCalculation), (QStringList{"Spectra", "Statistics", "Plain formula"}));
    // Two sub-menus for three groups of arguments: the empty group name creates none.
    QCOMPARE(ro.vpoCalcSubMenus.size(), size_t(2));
    QCOMPARE(lsEntries(ro.vpoCalcSubMenus[0]), (QStringList{"FFT (old)", "Harm (old)"}));
    QCOMPARE(lsEntries(ro.vpoCalcSubMenus[1]), (QStringList{"Histo (old)"}));
    QCOMPARE(ro.oCalcTypeIds.value("Harm"), 7);
    // The key is kept as the entry's data and leads to the name: FFT gives type 5, and type 5 is
    // registered as "Fast Fourier".
    QCOMPARE(ro.vpoCalcSubMenus[0]->actions().at(0)->data().toString(), QString("FFT"));

    QMenu *poPlugIns = ro.poMenuCalculation->addMenu("Plug-ins");
    // The data is a path and no key of the type map. The sub-menu is also made without the tree's
    // help, so its title must survive.
    poPlugIns->addAction("My filter")->setData("/opt/plugins/libmyfilter.so");
    // A title that can come from nowhere else, so finding "Spectra" again proves that it was taken
    // from the registered group name.
    ro.vpoCalcSubMenus[0]->setTitle("stale");
    ro.vRetranslate();
    QCOMPARE(ro.vpoCalcSubMenus[0]->title(), QString("Spectra"));
    QCOMPARE(lsEntries(ro.vpoCalcSubMenus[0]), (QStringList{"Fast Fourier", "Harmonics"}));
    QCOMPARE(lsEntries(ro.vpoCalcSubMenus[1]), (QStringList{"Histogram"}));
    // Type 8 is registered as "Formula", yet the entry keeps its label, since it sits directly in
    // the menu and in no group.
    QCOMPARE(ro.poMenuCalculation->actions().at(2)->text(), QString("Plain formula"));
    QCOMPARE(poPlugIns->title(), QString("Plug-ins"));
    QCOMPARE(lsEntries(poPlugIns), (QStringList{"My filter"}));
    QVERIFY(!ro.oCalcTypeIds.contains("/opt/plugins/libmyfilter.so"));
    // Four keys for four added entries. Reading a map with operator[] would insert the path as a
    // fifth one.
    QCOMPARE(ro.oCalcTypeIds.size(), 4);
    QCOMPARE(ro.poActDelete->text(), QString("Delete"));
    // The key must still be Del after a retranslation.
    QCOMPARE(ro.poActDelete->shortcut(), QKeySequence("Del"));
    QCOMPARE(ro.poActCombineToBus->text(), QString("Combine signals to bus"));
}

void QvxDlgChannelListTest::retranslation()
{
    const QString sLrelease = QStandardPaths::findExecutable(QStringLiteral("lrelease"));
    // A missing tool skips the test with a message and does not fail it, as the tool is no part of
    // the program under test.
    if (sLrelease.isEmpty())
        QSKIP("lrelease is not installed (package qttools5-dev-tools): translation not checked");
    const QString sDir = QString(QVX_TEST_TMPDIR) + "/qvxdlgchannellist";
    QDir().mkpath(sDir);
    QProcess oLrelease;
    oLrelease.start(sLrelease, {QString(QVX_SOURCE_DIR) + "/tests/dialogs/channellist/qvxdlgchannellist_de.ts", "-qm",
                                sDir + "/channellist_de.qm"});
    // Returns false if the program could not be started as well as after 30 seconds, so both end
    // the test here. The exit code is meaningful only after this check.
    QVERIFY(oLrelease.waitForFinished(30000));
    QCOMPARE(oLrelease.exitCode(), 0);
    QTranslator oTranslator;
    // Loading fails if no usable file was written, which would otherwise show up as English texts
    // further down.
    QVERIFY(oTranslator.load(sDir + "/channellist_de.qm"));
    QCoreApplication::installTranslator(&oTranslator);
    QVX_DlgChannelList &ro = *m_poTree;
    // The translator is installed just around this call. German texts found afterwards were
    // therefore stored by vRetranslate() itself and are not looked up when read.
    ro.vRetranslate();
    QCoreApplication::removeTranslator(&oTranslator);
    QCOMPARE(ro.headerItem()->text(0), QString("Kanäle"));
    QCOMPARE(ro.headerItem()->text(8), QString("Bereich"));
    QCOMPARE(ro.poItemAIGroup->text(0), QString("Analogeingänge"));
    QCOMPARE(ro.poActCombineToBus->text(), QString("Signale zu Bus zusammenfassen"));
    QCOMPARE(ro.poActKeepInLoop->text(), QString("In der Schleife halten"));
    QCOMPARE(ro.poMenuCalculation->title(), QString("Berechnung"));
    // What keeps the language it was made in.
    QCOMPARE(ro.poActExportQVX->text(), QString("Export QVX"));
    QCOMPARE(ro.poMenuDemoWaveform->title(), QString("Demo Waveform"));
    QCOMPARE(ro.headerItem()->text(2), QString("Average"));
    // Shares its text with no translated entry here: the action keeps its English text and its key
    // even while the translator is active.
    QCOMPARE(ro.poActDelete->text(), QString("Delete"));
    QCOMPARE(ro.poActDelete->shortcut(), QKeySequence("Del"));
    // Without a translator the source texts return, so the call can be repeated and works in both
    // directions.
    ro.vRetranslate();
    QCOMPARE(ro.headerItem()->text(0), QString("Channels"));
    QCOMPARE(ro.poItemAIGroup->text(0), QString("Analog Input"));
}

void QvxDlgChannelListTest::importSignals()
{
    QVX_DlgChannelList &ro = *m_poTree;
    QSignalSpy oQVX(&ro, &QVX_DlgChannelList::sigImportQVX);
    QSignalSpy oQZB(&ro, &QVX_DlgChannelList::sigImportQZB);
    QSignalSpy oWAVE(&ro, &QVX_DlgChannelList::sigImportWAVE);
    QSignalSpy oASCII(&ro, &QVX_DlgChannelList::sigImportASCII);
    QSignalSpy oBinary(&ro, &QVX_DlgChannelList::sigImportPureBinary);
    QSignalSpy oRecent(&ro, &QVX_DlgChannelList::sigImportRecentFile);
    // The order differs from that of the spies, and QZB is triggered twice. Its count of 2 stands
    // out, so an entry connected to the signal of another one upsets the numbers.
    ro.poActImportASCII->trigger();
    ro.poActImportPureBinary->trigger();
    ro.poActImportQVX->trigger();
    ro.poActImportWAVE->trigger();
    ro.poActImportQZB->trigger();
    ro.poActImportQZB->trigger();
    QCOMPARE(oQVX.count(), 1);
    QCOMPARE(oQZB.count(), 2);
    QCOMPARE(oWAVE.count(), 1);
    QCOMPARE(oASCII.count(), 1);
    QCOMPARE(oBinary.count(), 1);
    // A recent-import entry as the menu's refill makes it: mapped to its index.
    QAction *poEntry = ro.poMenuRecentImports->addAction("3: /data/x.qvxdat");
    // map() is overloaded, and qOverload<>() picks the form without arguments. That form finds the
    // entry by the sender of the signal, so it has to be connected directly.
    connect(poEntry, &QAction::triggered, ro.poRecentImportMapper, qOverload<>(&QSignalMapper::map));
    // The label counts from 1 and the mapped index from 0, so the entry labelled 3 carries 2. The
    // signal must deliver the index, not the number in the text.
    ro.poRecentImportMapper->setMapping(poEntry, 2);
    poEntry->trigger();
    QCOMPARE(oRecent.count(), 1);
    QCOMPARE(oRecent.at(0).at(0).toInt(), 2);
}

// Creates the widget application and runs the private slots in the order of their declaration.
QTEST_MAIN(QvxDlgChannelListTest)
#include "qvxdlgchannellist_test.moc"
