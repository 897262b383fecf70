// SPDX-License-Identifier: GPL-3.0-or-later
// The report placeholder selector in the program as Quvex6 starts on the
// demo digitizer and the digital I/O card (its own start-up, its real
// window), after an "Average" job on input 0 and one Singleshot, with data
// channels beside the cards' (an averaged one, one holding only another
// kind of job's values, two imported ones with "Average" records): the
// Info, Channel Settings, Calculation, Display and Project trees in both
// modes, what a double-click emits, the checklist results, every leaf the
// toolbox offers filled in by the report's expanders, and the job classes'
// identifiers; the settings offered per card channel kind and the two
// numbering rules on hand-built channels.
#include "settings/calcresultset.h"
#include "calculation/jobs/qvx_jobcalcsinglevalue.h"
#include "calculation/qvx_calculationcontrol.h"
#include "settings/qvx_calcvalueinfo.h"
#include "calculation/qvx_jobcontrol.h"
#include "displays/qvx_basedisplay.h"
#include "project/projectdata.h"
#include "project/qvx_project.h"
#include "interface/qvx_control.h"
#include "qvx_mainwindow.h"
#include "qvxe_source/qvxe_krvm_regs.h"
#include "qvxe_source/qvxe_structs.h"
#include "report/qvx_reportcatalogue.h"
#include "report/editor/qvx_reportelementselector.h"
#include "report/generator/qvx_reportvariables.h"
#include "settings/devices/qvx_avfileaichannel.h"
#include "settings/devices/qvx_devaichannel.h"
#include "settings/devices/qvx_devaochannel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_fileaichannel.h"
#include "settings/devices/qvx_filedichannel.h"
#include "settings/qvx_settings.h"
#include "tests/guisupport/qvxprogramrow.h"
#include "tests/guisupport/qvxtestcalcjob.h"

#include <QAction>
#include <QSettings>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

#include <memory>

// The test slots look at one running program through the selector: they build selectors over the
// program's displays, channels, jobs and project, then read the trees, the emitted text and the
// collected placeholders. initTestCase prepares what they share, namely a finished recording, a
// computed value and extra data channels, and Qt Test runs the slots after it in the order of
// their declaration. The order in which the extra channels are added fixes the numbers that later
// slots expect. Where a slot alters the shared project or a channel's switch, it puts the old
// state back once the selectors are built. The last two checks work on channels made by hand and
// need none of the recording. main stores the cards and the driver setup that the start-up relies
// on.
Q_DECLARE_METATYPE(std::shared_ptr<QVX_Channel>)

namespace {

// Job type number given to poCreateCalcJob; the tests expect the resulting job to appear in
// placeholders as "Average".
constexpr int kAverage = 5;
// Data role under which a tree item keeps its placeholder. The stored text has no trailing blank;
// the double-click signal adds one.
constexpr int kMacro = QVX_ReportElementSelector::kRoleMacro;

QVX_Settings* poSettings() { return QVX_Settings::poGetInstance(); }

// Analog input i of the first card, or null when there is no such card. Only card 0 is asked, so
// the digital card never answers here.
QVX_DevAIChannel* poInput(int i)
{
    QVX_Device* poCard = poSettings()->poGetDevice(0);
    return poCard ? poCard->poGetAIChannel(static_cast<uint32_t>(i)) : nullptr;
}

// Searches the whole widget hierarchy by object name. A missing tree ends the program through
// qFatal, so callers use the result without a null check.
QTreeWidget* poTree(QWidget* po, const char* pszName)
{
    auto* p = po->findChild<QTreeWidget*>(QLatin1String(pszName));
    if (!p)
        qFatal("no tree %s", pszName);
    return p;
}

QString sMacro(const QTreeWidgetItem* po) { return po->data(0, kMacro).toString(); }

// Column 0 texts of the direct children only, in tree order, so a comparison checks both the set
// of entries and their order.
QStringList lsTexts(const QTreeWidgetItem* po)
{
    QStringList ls;
    for (int i = 0; i < po->childCount(); ++i)
        ls << po->child(i)->text(0);
    return ls;
}

// First direct child with this text. A null parent gives null, which lets calls be nested: in
// poChild(poChild(card, "HW Version"), "Base") a missing group yields null instead of a crash.
QTreeWidgetItem* poChild(QTreeWidgetItem* po, const QString& sText)
{
    for (int i = 0; po && i < po->childCount(); ++i)
        if (po->child(i)->text(0) == sText)
            return po->child(i);
    return nullptr;
}

// Top-level items are children of the invisible root, so the same search serves for them.
QTreeWidgetItem* poTop(QTreeWidget* po, const QString& sText) { return poChild(po->invisibleRootItem(), sText); }

// Collects depth first and in tree order. An entry with children is passed over even if it has a
// placeholder of its own, as a job with child sets does. A leaf without a placeholder adds an
// empty string, which everyOfferedPlaceholderIsFilled would report, because every text contains
// the empty string.
void vLeaves(const QTreeWidgetItem* po, QStringList* pls)
{
    for (int i = 0; i < po->childCount(); ++i) {
        if (po->child(i)->childCount() == 0)
            *pls << sMacro(po->child(i));
        else
            vLeaves(po->child(i), pls);
    }
}

// A result set with one main value; at an x position, as the extreme
// value jobs give it, when dX is given.
CalcResultSet* poSet(const QString& sName, double dValue, double dX = CalcResultEntry::kNoPosition)
{
    // The set is allocated here and handed on by the caller, to a value record or to a parent set.
    auto* po = new CalcResultSet(sName);
    po->vAddResult(CalcResultEntry::kMainValue, sName + ": ", dValue, " V", 3, dX);
    // poSet("Average", 3.0, 0.5) holds two entries, 3 V and 0.5 s, both at position 0.5. Without
    // dX there is one entry and no position, and the selector then offers no X and Y below the
    // job.
    if (dX != CalcResultEntry::kNoPosition)
        po->vAddResult(CalcResultEntry::kExtraValue, " @ ", dX, " s", 3, dX);
    return po;
}

void vAddInfo(QVX_FileChannel* poChannel, int32_t lJobId, CalcResultSet* poResults)
{
    // The record is filed under the job's id, and the selector finds the job's name and identifier
    // through that id. An id that belongs to another job therefore changes how the channel is
    // listed. The result set may be empty, which stands for a job that has not delivered a value.
    auto* po = new QVX_CalcValueInfo(lJobId);
    po->vSetResults(poResults);
    poChannel->vSetCalcValueInfo(po);
}

}  // namespace

// Holds the pointers and the reference that initTestCase sets up for the slots after it. Selectors
// are not kept here: each slot builds its own, so check marks never carry over from one slot to
// the next.
class QVX_ReportElementSelectorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void form();
    void infoTree();
    void channelSettingsTree();
    void calculationTree();
    void displayAndProject();
    void checklistResults();
    void everyOfferedPlaceholderIsFilled();
    void identifiersOfTheJobClasses();
    void settingsPerChannelKind_data();
    void settingsPerChannelKind();
    void numberingRules();
    void cleanupTestCase();

private:
    std::unique_ptr<QVX_ReportElementSelector> poToolbox() const;
    std::unique_ptr<QVX_ReportElementSelector> poChecklist() const;
    QList<QVX_BaseDisplay*> lpoDisplays() const;

    // Found in the running program, not created here; cleanupTestCase closes it.
    QVX_MainWindow* m_poWindow = nullptr;
    // The job on input 0. Its id is also the key under which the hand-made "Average" records of
    // the imported channels are filed.
    QVX_CalcJob* m_poAverage = nullptr;
    // A job of another class than the calculation jobs listed in the tree. It exists so that one
    // channel can hold values of a foreign job.
    QVX_TestCalcJob* m_poOther = nullptr;
    // Data channel of input 0. It is taken only once the recording is over and its data are valid.
    QVX_FileChannel* m_poData = nullptr;
    QString m_sImported;  // reference of the imported channel with a value
};

// Qt::Tool selects the toolbox mode, whose items cannot be checked and which emits placeholders on
// a double-click. Only displays and project are filled by explicit calls; the Info, Channel
// Settings and Calculation trees are complete after construction, so program state they depend on
// must be set before this is called.
std::unique_ptr<QVX_ReportElementSelector> QVX_ReportElementSelectorTest::poToolbox() const
{
    auto p = std::make_unique<QVX_ReportElementSelector>(m_poWindow, Qt::Tool);
    p->vFillDisplayTree(lpoDisplays(), true);
    p->vFillProjectTree(m_poWindow->poGetProject());
    return p;
}

// Qt::Widget selects the checklist mode, whose items carry check boxes and whose choice is read
// back through the oGet... methods. It gets no parent, so the returned pointer is the sole owner.
std::unique_ptr<QVX_ReportElementSelector> QVX_ReportElementSelectorTest::poChecklist() const
{
    auto p = std::make_unique<QVX_ReportElementSelector>(nullptr, Qt::Widget);
    p->vFillDisplayTree(lpoDisplays(), true);
    p->vFillProjectTree(m_poWindow->poGetProject());
    return p;
}

// Asks the window anew on each call. The tests rely on this order matching the tree's top-level
// items: first() is compared with item 0.
QList<QVX_BaseDisplay*> QVX_ReportElementSelectorTest::lpoDisplays() const
{
    QList<QVX_BaseDisplay*> lpo;
    m_poWindow->slGetDisplayList(&lpo, 63);
    return lpo;
}

// A check that fails in this slot makes Qt Test skip the test slots, which is why they use the
// members without testing them again. The order matters: the job is started before the recording,
// and child sets can be added only after the job has delivered its own result.
void QVX_ReportElementSelectorTest::initTestCase()
{
    m_poWindow = qvxrow::poFindWindow();
    QVERIFY(m_poWindow);
    // Two cards come from the defaults that main stores before the start; the indices 0 and 1 used
    // throughout rest on their order.
    QCOMPARE(poSettings()->dwGetDeviceCount(), 2u);
    QVERIFY(poInput(0) && !lpoDisplays().isEmpty());
    auto* poCalc = m_poWindow->findChild<QVX_CalculationControl*>();
    QVERIFY(poCalc);
    m_poAverage = poCalc->poCreateCalcJob(kAverage, {poInput(0)}, true);
    QVERIFY(m_poAverage);
    // Linking, preparing and starting come before the trigger, so the job is already in place when
    // the recording brings its data.
    m_poAverage->vLinkPreJobs();
    m_poAverage->bPrepareStart();
    QVX_JobControl::poGetInstance()->vStartJobs();
    m_poWindow->poActToggleTriggerEnable->setChecked(true);
    // QAction::trigger does nothing on a disabled action, so the start has to wait until the
    // program has enabled it. The QTRY macros keep the event loop running while they wait.
    QTRY_VERIFY_WITH_TIMEOUT(m_poWindow->poActStartSingle->isEnabled(), 10000);
    m_poWindow->poActStartSingle->trigger();
    // Both conditions are needed for the end of the recording: the action has sprung back and the
    // hardware reports that it is idle.
    QTRY_VERIFY_WITH_TIMEOUT(
        !m_poWindow->poActStartSingle->isChecked() && !m_poWindow->poGetControl()->bIsHardwareBusy(), 60000);
    QTRY_VERIFY_WITH_TIMEOUT(poInput(0)->poGetFileChannel() && poInput(0)->poGetFileChannel()->bIsDataValid(), 10000);
    m_poData = poInput(0)->poGetFileChannel();
    // Returns null until the record, its result set and at least one entry exist, so it can be
    // polled. It looks the set up afresh on each call instead of keeping a pointer from before the
    // job ran.
    const auto poAverageSet = [this]() -> CalcResultSet* {
        const QVX_CalcValueInfo* po = m_poData->poGetCalcValueInfo(m_poAverage->lGetJobId());
        return po && po->poGetResults() && !po->poGetResults()->loEntries.isEmpty() ? po->poGetResults() : nullptr;
    };
    QTRY_VERIFY_WITH_TIMEOUT(poAverageSet(), 30000);
    // Child sets, as the jobs that split their results leave them.
    poAverageSet()->vAddChild(poSet("Ch 1: Max.", 0.25));
    // The child's name becomes the last part of a placeholder without blanks, colon and full stop:
    // "Ch 2: Min." gives "Ch2Min". Max is added before Min, and the checklist returns them in that
    // order.
    poAverageSet()->vAddChild(poSet("Ch 2: Min.", -0.25));

    // Data channels after the cards' inputs: an averaged one (listed under
    // no kind), one whose only values come from a job of another class (not
    // listed, but numbered), then an imported one with an "Average" value
    // at an x position, and one whose "Average" record holds no value.
    m_poOther = new QVX_TestCalcJob("Other", "", "Other", QVX_JobControl::poGetInstance()->lNewJobId());
    // Registering the job lets its id be resolved to a job of a different class. Its value is put
    // in by hand below, so it never has to compute and can be stopped at once.
    QVX_JobControl::poGetInstance()->vAddJob(m_poOther);
    QVX_JobControl::poGetInstance()->vStopJob(m_poOther->lGetJobId());
    const int32_t lAverage = m_poAverage->lGetJobId();
    // The kind of channel decides here, not the record: it gets an "Average" value just like the
    // imported one and is still not listed.
    auto* poAveraged = new QVX_AvFileAIChannel(poSettings()->lGetNextFileChannelId());
    poAveraged->vSetName("Averaged");
    vAddInfo(poAveraged, lAverage, poSet("Average", 1.0));
    // Each channel is added with its record already attached. The order of these additions is the
    // numbering order, so a channel put between "OnlyOther" and "Imported" could shift the
    // expected references.
    poSettings()->vAddFileChannel(poAveraged);
    auto* poOnlyOther = new QVX_FileAIChannel(poSettings()->lGetNextFileChannelId());
    poOnlyOther->vSetName("OnlyOther");
    vAddInfo(poOnlyOther, m_poOther->lGetJobId(), poSet("Other", 2.0));
    poSettings()->vAddFileChannel(poOnlyOther);
    auto* poImported = new QVX_FileAIChannel(poSettings()->lGetNextFileChannelId());
    poImported->vSetName("Imported");
    vAddInfo(poImported, lAverage, poSet("Average", 3.0, 0.5));
    poSettings()->vAddFileChannel(poImported);
    auto* poEmpty = new QVX_FileAIChannel(poSettings()->lGetNextFileChannelId());
    poEmpty->vSetName("Empty");
    // The record exists but has no entries. The job is still listed under the channel, marked as
    // having no values.
    vAddInfo(poEmpty, lAverage, new CalcResultSet("Average"));
    poSettings()->vAddFileChannel(poEmpty);
    // The cards' analog inputs count first, then "OnlyOther".
    int lInputs = 0;
    // Linked copies take no number, the same rule that numberingRules checks on a hand-built copy.
    for (QVX_Channel* po : poSettings()->oGetChannels())
        if (po->poToDevAIChannel() && !po->poToDevAIChannel()->bIsLinkedCopy())
            ++lInputs;
    // Numbers start at 0. With 4 inputs they take 0 to 3, "OnlyOther" takes 4, and the imported
    // channel becomes AnalogCh#5, which is lInputs + 1.
    m_sImported = QStringLiteral("AnalogCh#%1").arg(lInputs + 1);
    // What the user wrote into the project's description.
    m_poWindow->poGetProject()->oGetData().sDescription = QStringLiteral("Bench tests");
}

// Fixes the outer shape: title, start size, the order of the tabs, and the object names by which
// the other tests find the trees.
void QVX_ReportElementSelectorTest::form()
{
    const auto p = poToolbox();
    QCOMPARE(p->windowTitle(), QString("QVX_ReportElementSelector"));
    QCOMPARE(p->size(), QSize(400, 300));
    auto* poTabs = p->findChild<QTabWidget*>("poTabWidget");
    QVERIFY(poTabs);
    QStringList ls;
    for (int i = 0; i < poTabs->count(); ++i)
        ls << poTabs->tabText(i);
    QCOMPARE(ls, QStringList({"Display", "Calculation", "Info", "Channel Settings", "Project"}));
    QCOMPARE(poTabs->currentIndex(), 0);
    for (const char* psz : {"poTreeWidgetDisplays", "poTreeWidgetCalculations", "poTreeWidgetInfo",
                            "poTreeWidgetChannelSettings", "poTreeWidgetProject"}) {
        QTreeWidget* po = poTree(p.get(), psz);
        QVERIFY(po->isHeaderHidden());
        // Only the Info tree has a second column, so a double-click can arrive with column 1
        // there; infoTree checks that case.
        QCOMPARE(po->columnCount(), QByteArray(psz) == "poTreeWidgetInfo" ? 2 : 1);
    }
}

void QVX_ReportElementSelectorTest::infoTree()
{
    const auto p = poToolbox();
    QTreeWidget* po = poTree(p.get(), "poTreeWidgetInfo");
    QStringList lsMacros;
    for (int i = 0; i < po->topLevelItemCount(); ++i)
        lsMacros << sMacro(po->topLevelItem(i));
    // Ten general entries come first, at 0 to 9, then one per card. Card 1 is therefore item 11,
    // the index used here and in checklistResults; a new general entry moves it.
    QCOMPARE(lsMacros, QStringList({"Info.Date", "Info.Time", "Info.CurrentPage", "Info.TotalPages",
                                    "Info.TemplateModificationDate", "Info.TemplateModificationTime", "Info.Version",
                                    "Info.DriverLibVersion", "Info.DriverKernelVersion", "Info.EngineVersion",
                                    "Info.Card#0", "Info.Card#1"}));
    QCOMPARE(po->topLevelItem(11)->text(0), QString("Card1"));
    QTreeWidgetItem* poCard = po->topLevelItem(11);
    QCOMPARE(lsTexts(poCard), QStringList({"Type", "Serial Number", "HW Version", "FW Version"}));
    QCOMPARE(lsTexts(poChild(poCard, "HW Version")), QStringList({"Base", "ModuleA", "ModuleB", "Kelsync"}));
    QCOMPARE(lsTexts(poChild(poCard, "FW Version")), QStringList({"Base", "ModuleA", "ModuleB", "Kelsync", "Clock",
                                                                 "Config", "Power", "Golden", "Current"}));
    // In toolbox mode the check box flag must be absent, since items are chosen by double-click.
    QCOMPARE(po->topLevelItem(0)->flags() & Qt::ItemIsUserCheckable, Qt::ItemFlags());

    // The tree's signals are emitted directly instead of simulating the mouse, so the tree need
    // not be visible and the column can be chosen freely.
    QSignalSpy oEmitted(p.get(), &QVX_ReportElementSelector::sigItemDoubleClicked);
    Q_EMIT po->itemDoubleClicked(poChild(poChild(poCard, "HW Version"), "Kelsync"), 0);
    Q_EMIT po->itemDoubleClicked(po->topLevelItem(2), 1);  // the empty column
    Q_EMIT po->itemDoubleClicked(poCard, 0);                // has entries: nothing
    // Two of the three double-clicks count. An item with children only opens and closes and must
    // not insert anything.
    QCOMPARE(oEmitted.count(), 2);
    // The trailing blank belongs to the emitted text: it separates the placeholder from whatever
    // follows it in the report.
    QCOMPARE(oEmitted.at(0).at(0).toString(), QString("Info.Card#1.HW.Kelsync "));
    QCOMPARE(oEmitted.at(1).at(0).toString(), QString("Info.CurrentPage "));

    // A checklist's card entries are single entries.
    const auto pc = poChecklist();
    QTreeWidget* poList = poTree(pc.get(), "poTreeWidgetInfo");
    // Without children the card is checked as a whole, and the result is the single placeholder
    // Info.Card#1.
    QCOMPARE(poList->topLevelItem(11)->childCount(), 0);
    QCOMPARE(poList->topLevelItem(11)->checkState(0), Qt::Unchecked);
}

void QVX_ReportElementSelectorTest::channelSettingsTree()
{
    // A switched-off input is greyed; a checklist's click on its card
    // leaves it out.
    QVX_DevAIChannel* poOff = poInput(1);
    const bool bWasOn = poOff->bIsEnabled();
    poOff->vSetEnabled(false);
    const auto p = poToolbox();
    const auto pc = poChecklist();
    // The switch is put back as soon as both selectors exist. The trees took over the state when
    // they were built, so item 1 remains greyed below although the input is on again.
    poOff->vSetEnabled(bWasOn);

    QTreeWidget* po = poTree(p.get(), "poTreeWidgetChannelSettings");
    QCOMPARE(po->topLevelItemCount(), 2);
    QVX_Device* poDigitizer = poSettings()->poGetDevice(0);
    QVX_Device* poDIO = poSettings()->poGetDevice(1);
    QCOMPARE(po->topLevelItem(0)->text(0), poDigitizer->sGetName());
    QCOMPARE(po->topLevelItem(1)->text(0), poDIO->sGetName());
    QTreeWidgetItem* poCard = po->topLevelItem(0);
    // One item per analog input, in the card's order. As this is the first card, the number in the
    // reference equals the index on the card.
    QCOMPARE(poCard->childCount(), poDigitizer->m_voAIChannels.size());
    for (int i = 0; i < poCard->childCount(); ++i) {
        QCOMPARE(sMacro(poCard->child(i)), QStringLiteral("AnalogCh#%1").arg(i));
        QCOMPARE(poCard->child(i)->text(0), poDigitizer->poGetAIChannel(uint32_t(i))->sGetName());
        QCOMPARE(poCard->child(i)->isDisabled(), i == 1);
    }
    // A setting's placeholder is the channel's reference, a dot and the name of the setting.
    QCOMPARE(sMacro(poChild(poCard->child(0), "InputRange")), QString("AnalogCh#0.InputRange"));
    // The digital card's outputs are numbered from 0 across the cards.
    QTreeWidgetItem* poDigital = po->topLevelItem(1);
    QStringList lsRefs;
    for (int i = 0; i < poDigital->childCount(); ++i)
        lsRefs << sMacro(poDigital->child(i));
    // Digital inputs and digital outputs have separate counters, so both kinds start at 0 on the
    // same card.
    QVERIFY2(lsRefs.contains("DigitalCh#0") && lsRefs.contains("DigitalOutCh#0"), qPrintable(lsRefs.join(',')));

    QTreeWidget* poList = poTree(pc.get(), "poTreeWidgetChannelSettings");
    QTreeWidgetItem* poListCard = poList->topLevelItem(0);
    poListCard->setCheckState(0, Qt::Checked);
    // Changing a check state from code does not send itemClicked, so the signal is emitted by hand
    // to run the selector's own handling of a click.
    Q_EMIT poList->itemClicked(poListCard, 0);
    // Checking a card normally passes down to its channels. The greyed channel and its settings
    // must end up unchecked all the same, otherwise its placeholders would be part of the result.
    QCOMPARE(poListCard->child(1)->checkState(0), Qt::Unchecked);
    QCOMPARE(poListCard->child(1)->child(0)->checkState(0), Qt::Unchecked);
    QCOMPARE(poListCard->child(0)->checkState(0), Qt::Checked);
    // The map goes from channel reference to the names of the checked settings, without the
    // reference in front. A channel with nothing checked has no key.
    const QMap<QString, QStringList> map = pc->oGetChannelMacros();
    QVERIFY(!map.contains("AnalogCh#1"));
    QCOMPARE(map.value("AnalogCh#0"), lsTexts(poListCard->child(0)));
}

void QVX_ReportElementSelectorTest::calculationTree()
{
    const auto p = poToolbox();
    QTreeWidget* po = poTree(p.get(), "poTreeWidgetCalculations");
    // Input 0, "Imported" and "Empty": neither the averaged channel nor
    // "OnlyOther", which still takes its number.
    QStringList lsRefs;
    for (int i = 0; i < po->topLevelItemCount(); ++i)
        lsRefs << sMacro(po->topLevelItem(i));
    // Adds one to the number in the reference: for "AnalogCh#5" the part up to and including '#'
    // is kept and 5 becomes 6, as "Empty" was added directly after "Imported".
    const QString sEmpty = m_sImported.left(m_sImported.indexOf('#') + 1) +
                           QString::number(m_sImported.mid(m_sImported.indexOf('#') + 1).toInt() + 1);
    QCOMPARE(lsRefs, QStringList({"AnalogCh#0", m_sImported, sEmpty}));

    QTreeWidgetItem* poChannel = po->topLevelItem(0);
    QCOMPARE(poChannel->text(0), m_poData->sGetName());
    // The channel's item shows the colour of the data channel as its background.
    QCOMPARE(poChannel->background(0).color(), m_poData->oGetColor());
    QTreeWidgetItem* poJob = poChannel->child(0);
    QCOMPARE(poJob->text(0), m_poAverage->sGetName());
    QCOMPARE(sMacro(poJob), QString("AnalogCh#0.Average"));
    QVERIFY(poJob->data(0, QVX_ReportElementSelector::kRoleHasValues).toBool());
    // X and Y only where the first result has an x position.
    const CalcResultSet* poResults = m_poData->poGetCalcValueInfo(m_poAverage->lGetJobId())->poGetResults();
    // Whether the job delivers a position is read from its live result rather than assumed; the
    // first entry decides.
    const bool bX = poResults->loEntries.first().dPosX1 != CalcResultEntry::kNoPosition;
    QCOMPARE(poChild(poJob, "X") != nullptr, bX);
    QTreeWidgetItem* poMax = poChild(poJob, "Ch 1: Max.");
    QVERIFY(poMax);
    // Child sets hang below the job's own identifier: channel, job, then the shortened name of the
    // child.
    QCOMPARE(sMacro(poMax), QString("AnalogCh#0.Average.Ch1Max"));
    QCOMPARE(poMax->childCount(), 0);
    QTreeWidgetItem* poImported = po->topLevelItem(1)->child(0);
    // This record was given position 0.5 and no child sets, so X and Y are all there is.
    QCOMPARE(lsTexts(poImported), QStringList({"X", "Y"}));
    QCOMPARE(sMacro(poImported->child(0)), m_sImported + ".Average.x");
    // "Empty" is listed, but the flag tells that there is nothing to fill in yet. checklistResults
    // and everyOfferedPlaceholderIsFilled depend on this distinction.
    QVERIFY(!po->topLevelItem(2)->child(0)->data(0, QVX_ReportElementSelector::kRoleHasValues).toBool());
}

void QVX_ReportElementSelectorTest::displayAndProject()
{
    auto p = std::make_unique<QVX_ReportElementSelector>(nullptr, Qt::Tool);
    const QList<QVX_BaseDisplay*> lpo = lpoDisplays();
    p->vFillDisplayTree(lpo, true);
    // A second fill adds to the tree instead of replacing it. With 3 displays there are 6 items: 0
    // to 2 with cursor and title entries, 3 to 5 as bare titles.
    p->vFillDisplayTree(lpo, false);
    QTreeWidget* po = poTree(p.get(), "poTreeWidgetDisplays");
    QCOMPARE(po->topLevelItemCount(), 2 * lpo.size());
    QTreeWidgetItem* poDisplay = po->topLevelItem(0);
    QCOMPARE(poDisplay->text(0), lpo.first()->sGetTitle());
    QCOMPARE(lsTexts(poDisplay), QStringList({"Cursor A", "Cursor B", "Cursor Diff", "Title"}));
    QCOMPARE(po->topLevelItem(lpo.size())->childCount(), 0);
    QSignalSpy oEmitted(p.get(), &QVX_ReportElementSelector::sigItemDoubleClicked);
    Q_EMIT po->itemDoubleClicked(poDisplay->child(0), 0);
    // A cursor group has entries below it and emits nothing; only the leaf under it does.
    QCOMPARE(oEmitted.count(), 0);
    Q_EMIT po->itemDoubleClicked(poDisplay->child(0)->child(0), 0);
    QCOMPARE(oEmitted.count(), 1);
    QCOMPARE(oEmitted.at(0).at(0).toString(), lpo.first()->sGetReportName() + ".CursorA.x ");

    // No project: the tab stays, empty; a program without projects has no
    // such tab; a project without fields offers its description alone.
    auto* poTabs = p->findChild<QTabWidget*>("poTabWidget");
    p->vFillProjectTree(nullptr);
    QCOMPARE(poTabs->count(), 5);
    QCOMPARE(poTree(p.get(), "poTreeWidgetProject")->topLevelItemCount(), 0);
    QVX_Project* poProject = m_poWindow->poGetProject();
    ProjectData& ro = poProject->oGetData();
    // A full copy of the project data, written back once the selectors with the altered fields
    // have been built.
    const ProjectData oKept = ro;
    ro.oProjectInfoFields.clear();
    ro.oFileInfoFields.clear();
    p->vFillProjectTree(poProject);
    QTreeWidget* poProjectTree = poTree(p.get(), "poTreeWidgetProject");
    // With both field lists empty there are no group items either, only the description.
    QCOMPARE(poProjectTree->topLevelItemCount(), 1);
    QCOMPARE(poProjectTree->topLevelItem(0)->text(0), QString("Project Description"));
    ProjectInfoField oField;
    // A field's label becomes its identifier without blanks and full stop: "Sample No. 1" gives
    // "SampleNo1".
    oField.vSetLabelText("Sample No. 1");
    ro.oFileInfoFields << oField;
    const auto pWith = poToolbox();
    // The data can be restored before the tree is examined, because the items hold their own
    // texts.
    ro = oKept;
    QTreeWidgetItem* poFileInfo = poTop(poTree(pWith.get(), "poTreeWidgetProject"), "File Info");
    QVERIFY(poFileInfo);
    QCOMPARE(sMacro(poFileInfo->child(0)), QString("Info.Project.SampleNo1"));
    const bool bMode = poProject->bProjectMode;
    // The mode only has to be off while poToolbox runs; the number of tabs is settled by then.
    poProject->bProjectMode = false;
    const auto pNone = poToolbox();
    poProject->bProjectMode = bMode;
    QCOMPARE(pNone->findChild<QTabWidget*>("poTabWidget")->count(), 4);
}

void QVX_ReportElementSelectorTest::checklistResults()
{
    const auto p = poChecklist();
    QTreeWidget* poCalc = poTree(p.get(), "poTreeWidgetCalculations");
    QTreeWidgetItem* poJob = poCalc->topLevelItem(0)->child(0);
    // With this flag Qt derives the job's state from its children and passes a state set on the
    // job down to them. The partial state below comes from that.
    QVERIFY(poJob->flags() & Qt::ItemIsAutoTristate);
    // Part of a job's children: those children, not the job's own value.
    poChild(poJob, "Ch 1: Max.")->setCheckState(0, Qt::Checked);
    QCOMPARE(poJob->checkState(0), Qt::PartiallyChecked);
    // A job whose record holds no value gives nothing.
    poCalc->topLevelItem(2)->child(0)->setCheckState(0, Qt::Checked);
    QMap<QString, QStringList> map = p->oGetCalcMacros();
    // Neither the job without a value nor channels without a check mark leave a key behind, so
    // callers get no empty lists.
    QCOMPARE(map.keys(), QStringList({"AnalogCh#0"}));
    QCOMPARE(map.value("AnalogCh#0"), QStringList({"Average.Ch1Max"}));
    // Checking the channel passes down to the job and its children. The job is now fully checked
    // and contributes its own value in front of the two child values.
    poCalc->topLevelItem(0)->setCheckState(0, Qt::Checked);
    QCOMPARE(p->oGetCalcMacros().value("AnalogCh#0"), QStringList({"Average", "Average.Ch1Max", "Average.Ch2Min"}));

    QTreeWidget* poDisplays = poTree(p.get(), "poTreeWidgetDisplays");
    const QList<QVX_BaseDisplay*> lpo = lpoDisplays();
    poDisplays->topLevelItem(0)->child(0)->child(0)->setCheckState(0, Qt::Checked);
    // A single checked cursor value yields one entry, keyed by the display's report name rather
    // than its title.
    QCOMPARE(p->oGetDisplayMacros(),
             (QMap<QString, QStringList>{{lpo.first()->sGetReportName(), QStringList({"CursorA.x"})}}));
    // A partly checked display does not count as a checked display, though its cursor value is
    // reported.
    QVERIFY(p->oGetCheckedDisplays().isEmpty());
    poDisplays->topLevelItem(0)->setCheckState(0, Qt::Checked);
    QCOMPARE(p->oGetCheckedDisplays(), QList<QVX_BaseDisplay*>({lpo.first()}));
    // Checking the display also checks the entries below it, so the list grows from one
    // placeholder to seven.
    QCOMPARE(p->oGetDisplayMacros().value(lpo.first()->sGetReportName()).size(), 7);

    QTreeWidget* poInfo = poTree(p.get(), "poTreeWidgetInfo");
    poInfo->topLevelItem(11)->setCheckState(0, Qt::Checked);
    poInfo->topLevelItem(0)->setCheckState(0, Qt::Checked);
    poTree(p.get(), "poTreeWidgetProject")->topLevelItem(0)->setCheckState(0, Qt::Checked);
    // The items were checked in a different order. The result follows the order of the tree, with
    // the project's entries after those of the Info tree.
    QCOMPARE(p->oGetInfoMacros(), QStringList({"Info.Date", "Info.Card#1", "Info.Project.Description"}));
    QVERIFY(p->oGetChannelMacros().isEmpty());
}

// Ties the selector to the report's expanders: each leaf is put into a piece of HTML, sent through
// all the expanders, and must be gone afterwards. It proves that a placeholder is recognised, not
// that the inserted value is right.
void QVX_ReportElementSelectorTest::everyOfferedPlaceholderIsFilled()
{
    const auto p = poToolbox();
    QStringList ls;
    for (const char* psz : {"poTreeWidgetDisplays", "poTreeWidgetCalculations", "poTreeWidgetInfo",
                            "poTreeWidgetChannelSettings", "poTreeWidgetProject"})
        vLeaves(poTree(p.get(), psz)->invisibleRootItem(), &ls);
    // A job record without a value ("Empty") has nothing to fill in yet.
    QTreeWidgetItem* poEmpty = poTree(p.get(), "poTreeWidgetCalculations")->topLevelItem(2)->child(0);
    // Makes sure that item 2 really is the valueless record before its placeholder is taken off
    // the list; otherwise a real failure could be hidden.
    QVERIFY(!poEmpty->data(0, QVX_ReportElementSelector::kRoleHasValues).toBool());
    ls.removeAll(sMacro(poEmpty));
    // Guards against passing on a list that is empty or nearly so, in which case the loop below
    // would prove little.
    QVERIFY(ls.size() > 100);
    QVERIFY(ls.contains(m_sImported + ".Average.y"));
    const QList<QVX_BaseDisplay*> lpo = lpoDisplays();
    const QDateTime oNow = QDateTime::currentDateTime();
    QStringList lsLeft;
    // Inside the loop sMacro is the placeholder's text and hides the helper function of the same
    // name.
    for (const QString& sMacro : ls) {
        // The blank after the placeholder matches what a double-click emits and keeps it apart
        // from the closing tag.
        QString s = QStringLiteral("<p>") + sMacro + QStringLiteral(" </p>");
        // Each expander replaces its own family and leaves other text alone, so all four run on
        // each placeholder and no sorting by tree is needed.
        s = sExpandDisplayMacros(s, lpo, false, true, false);
        s = sExpandChannelMacros(s, false, false);
        s = sExpandCalcValueMacros(s, false, false);
        s = sExpandInfoMacros(s, oNow, oNow, 0, 1, m_poWindow->poGetProject(), false, false);
        if (s.contains(sMacro))
            lsLeft << sMacro;
    }
    // The failure message names all placeholders that were left over, not just the first.
    QVERIFY2(lsLeft.isEmpty(), qPrintable(lsLeft.join(", ")));
}

void QVX_ReportElementSelectorTest::identifiersOfTheJobClasses()
{
    // The identifiers report templates use, by job class.
    const QMap<QString, QString> mapIds{
        {"QVX_JobCalcMin", "Minimum"},
        {"QVX_JobCalcMax", "Maximum"},
        {"QVX_JobCalcAbsMin", "Absolute_Minimum"},
        {"QVX_JobCalcAbsMax", "Absolute_Maximum"},
        {"QVX_JobCalcAverage", "Average"},
        {"QVX_JobCalcEffective", "Effective"},
        {"QVX_JobCalcPeakPeak", "Peak_Peak"},
        {"QVX_JobCalcSignalInfo", "Signal_Info"},
        {"QVX_JobCalcSlope", "Slope"},
        {"QVX_JobCalcCycled", "Cycle_Signal_Info_(Av)"},
        {"QVX_JobCalcNumCycles", "Num_Cycles"},
        {"QVX_JobCalcFrequency", "Frequency"},
        {"QVX_JobCalcPeriod", "Period"},
        {"QVX_JobCalcDutyCycle", "Duty_Cycle"},
        {"QVX_JobCalcPosWidth", "Pos_Width"},
        {"QVX_JobCalcNegWidth", "Neg_Width"},
        {"QVX_JobCalcCycleMinimum", "Cycle_Min"},
        {"QVX_JobCalcCycleMaximum", "Cycle_Max"},
        {"QVX_JobCalcCycleAverage", "Cycle_Average"},
        {"QVX_JobCalcCyclePeakPeak", "Cycle_Peak_Peak"},
        {"QVX_JobCalcCycleEffective", "Cycle_Effective"},
        {"QVX_JobCalcCycleRiseTime", "Cycle_Rise_Time"},
        {"QVX_JobCalcCycleFallTime", "Cycle_Fall_Time"},
        {"QVX_JobCalcNoise", "RMS_Noise"},
        {"QVX_JobCalcSinusInfo", "Sine_Info"},
        {"QVX_JobCalcDynamicParameters", "All_Dynamic_parameters"},
        {"QVX_JobCalcSNR", "SNR"},
        {"QVX_JobCalcTHD", "THD"},
        {"QVX_JobCalcSINAD", "SINAD"},
        {"QVX_JobCalcSFDRincl", "SFDR_(incl)"},
        {"QVX_JobCalcSFDRexcl", "SFDR_(excl)"},
        {"QVX_JobCalcENOBsinad", "ENOB_(SINAD)"},
        {"QVX_JobCalcENOBsnr", "ENOB_(SNR)"},
        {"QVX_JobCalcHarmonics", "Harmonics"},
        {"QVX_JobIntegrationSingle", "Integration_Single"},
        {"QVX_JobFunctionGeneratorSingle", "Formula"},
    };
    QVX_JobControl* poJobs = QVX_JobControl::poGetInstance();
    QStringList lsWrong;
    int lSingle = 0;
    // Goes through the registered job types rather than the table, so a newly registered class is
    // checked without touching this loop.
    for (int32_t lType : poJobs->vlGetJobTypeIds()) {
        // Job types that do not derive from the single-value class give null here and are skipped;
        // they have no result prefix to compare.
        const auto* po = dynamic_cast<const QVX_JobCalcSingleValue*>(poJobs->poGetJobTypePrototype(lType));
        if (!po)
            continue;
        ++lSingle;
        const QString sClass = QLatin1String(po->metaObject()->className());
        // For a class missing from the table value() returns an empty string, so a new job with an
        // identifier is reported until it gets a row. Changing an existing identifier breaks
        // stored templates that use it.
        if (po->sGetResultPrefix() == QLatin1String("Deep_Thought_algorithm") ||
            po->sGetResultPrefix() != mapIds.value(sClass))
            lsWrong << sClass + "=" + po->sGetResultPrefix();
    }
    // Without this, a program with no single-value job types would pass with nothing compared.
    QVERIFY(lSingle > 0);
    QVERIFY2(lsWrong.isEmpty(), qPrintable(lsWrong.join(", ")));
}

// Each row pairs a channel with the exact list expected for it. The order counts too, since it is
// the order in which the settings are offered.
void QVX_ReportElementSelectorTest::settingsPerChannelKind_data()
{
    QTest::addColumn<std::shared_ptr<QVX_Channel>>("poChannel");
    QTest::addColumn<QStringList>("lsSettings");
    const QStringList lsCommon{"Name", "Comment", "Card"};
    const QStringList lsInput = lsCommon + QStringList{"Length", "Post", "Samplerate"};
    // Builds an analog input from its number of paths and the features of path 0. The other fields
    // of the info structure are zero.
    const auto ai = [](uint32_t dwPaths, uint32_t dwFeatures) {
        auto p = std::make_shared<QVX_DevAIChannel>(0);
        ST_QVXE_AIINFO st{};
        st.dwInputPaths = dwPaths;
        p->vSetInfo(st);
        p->vSetPathFeatures(0, dwFeatures);
        return std::shared_ptr<QVX_Channel>(p);
    };
    QTest::newRow("analog input, one path, nothing switchable")
        << ai(1, 0) << lsInput + QStringList{"InputRange"};
    // Each ability adds its own entry: the second path brings "Path", the two feature flags bring
    // "Coupling" and "Termination". The row before, with one path and no flags, has none of them.
    QTest::newRow("analog input, two paths, AC and termination")
        << ai(2, KRVM_AI_ACCOUPLING | KRVM_AI_TERM)
        << lsInput + QStringList{"InputRange", "Path", "Coupling", "Termination"};
    auto poDI = std::make_shared<QVX_DevDIChannel>(0);
    poDI->vSetFeatures(KRVM_DI_TERM | KRVM_DI_PROGTHRESHOLD);
    // The value streamed into a row must have exactly the column's type, so pointers to derived
    // channels are converted to the base pointer explicitly.
    QTest::newRow("digital input with termination and threshold")
        << std::shared_ptr<QVX_Channel>(poDI) << lsInput + QStringList{"Termination", "Threshold"};
    QTest::newRow("digital input, plain") << std::shared_ptr<QVX_Channel>(std::make_shared<QVX_DevDIChannel>(0))
                                         << lsInput;
    auto poAO = std::make_shared<QVX_DevAOChannel>(0);
    QTest::newRow("analog output, plain: output and type all the same")
        << std::shared_ptr<QVX_Channel>(poAO) << lsCommon + QStringList{"Output", "Type"};
    auto poAOFull = std::make_shared<QVX_DevAOChannel>(0);
    poAOFull->vSetFeatures(QVXE_AOFLAG_FILTER | QVXE_AOFLAG_STOPLEVEL);
    QTest::newRow("analog output with filter and stop level")
        << std::shared_ptr<QVX_Channel>(poAOFull) << lsCommon + QStringList{"Output", "Type", "Filter", "Stoplevel"};
    // High and Low are offered with or without the feature; only Stoplevel depends on it, as the
    // next row shows.
    QTest::newRow("digital output without levels")
        << std::shared_ptr<QVX_Channel>(std::make_shared<QVX_DevDOChannel>(0))
        << lsCommon + QStringList{"Type", "High", "Low"};
    auto poDO = std::make_shared<QVX_DevDOChannel>(0);
    poDO->vSetFeatures(0x8);
    QTest::newRow("digital output with levels")
        << std::shared_ptr<QVX_Channel>(poDO) << lsCommon + QStringList{"Type", "High", "Low", "Stoplevel"};
    QTest::newRow("a data channel offers none")
        << std::shared_ptr<QVX_Channel>(std::make_shared<QVX_FileAIChannel>(0)) << QStringList();
}

// Runs once per row. The fetched shared pointer keeps the channel alive while the catalogue works
// on the raw one.
void QVX_ReportElementSelectorTest::settingsPerChannelKind()
{
    QFETCH(std::shared_ptr<QVX_Channel>, poChannel);
    QFETCH(QStringList, lsSettings);
    QCOMPARE(QVX_ReportCatalogue::lsChannelSettings(poChannel.get()), lsSettings);
}

// sCalcKind answers two questions at once: it returns the kind a channel is counted under, empty
// for none, and passes back the data channel that holds the values, if there is one.
void QVX_ReportElementSelectorTest::numberingRules()
{
    // The Calculation numbering: the kind each channel counts for.
    const auto file = [](int lKind) {
        // The type of the x axis decides the kind of an analog data channel: 0 counts as AnalogCh,
        // 1 as FFTCh and 2 as HistogramCh.
        auto p = std::make_shared<QVX_FileAIChannel>(0);
        p->vSetXAxisType(lKind);
        return p;
    };
    auto poWithData = std::make_shared<QVX_DevAIChannel>(0);
    auto* poData = new QVX_FileAIChannel(1);
    // With a data channel attached, a card input is still counted as AnalogCh but now also passes
    // back where its values are.
    poWithData->vSetFileChannel(poData);
    auto poCopy = std::make_shared<QVX_DevAIChannel>(0);
    poCopy->vSetIsLinkedCopy(true);
    // The two expectations are independent: an averaged channel has data but no kind, while a card
    // input that has not recorded has a kind but no data.
    const struct
    {
        std::shared_ptr<QVX_Channel> po;
        QString sKind;
        bool bData;
    } aRows[] = {
        {file(0), "AnalogCh", true},
        {file(1), "FFTCh", true},
        {file(2), "HistogramCh", true},
        {std::make_shared<QVX_FileDIChannel>(0), "DigitalCh", true},
        {std::make_shared<QVX_AvFileAIChannel>(0), "", true},
        {std::make_shared<QVX_DevAIChannel>(0), "AnalogCh", false},
        {poWithData, "AnalogCh", true},
        {poCopy, "", false},
        {std::make_shared<QVX_DevDIChannel>(0), "DigitalCh", false},
        {std::make_shared<QVX_DevDOChannel>(0), "", false},
    };
    for (const auto& r : aRows) {
        // Reset for each row, so a pointer from the previous channel cannot pass for a result of
        // this one.
        QVX_FileChannel* po = nullptr;
        const QString sWhat = r.po->metaObject()->className() + QStringLiteral(" ") + r.sKind;
        QVERIFY2(QVX_ReportCatalogue::sCalcKind(r.po.get(), &po) == r.sKind, qPrintable(sWhat));
        QVERIFY2((po != nullptr) == r.bData, qPrintable(sWhat));
    }
}

// Runs after the last test. The job is stopped before the window is closed, so it is no longer
// active when the program shuts down.
void QVX_ReportElementSelectorTest::cleanupTestCase()
{
    QVX_JobControl::poGetInstance()->vStopJob(m_poAverage->lGetJobId());
    m_poWindow->close();
}

// Describes the run and hands it over to qvxrow::lRunTests, whose result is the exit code. The
// preparation step writes what the program reads at its start, so initTestCase can count on two
// cards.
int main(int argc, char* argv[])
{
    QVX_ReportElementSelectorTest oTests;
    qvxrow::Row oRow;
    oRow.sName = QStringLiteral("qvxreportelementselector");
    // The stored default cards: the demo digitizer and the digital I/O card,
    // in one sync group.
    oRow.lsArgs = QStringList();
    oRow.fnPrepare = [](const QString& sHome) {
        QFile oConf(sHome + "/.krvm_drv/krvm_drv.conf");
        // QFile::open creates the file but no directories, so the driver's folder must already
        // exist under the given home; otherwise the check stops the run with this message.
        qvxrow::vCheck(oConf.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                           oConf.write("[Demo Card # 01]\nType = 476224\nFeatures = 43\nDemoSyncGroup = 5\n\n"
                                       "[Demo Card # 02]\nType = 488720\nFeatures = 11\nDemoSyncGroup = 5\n") > 0,
                       "the driver setup file could not be written");
        QSettings oStore("Halvaro GmbH", "Quvex6");
        // Card types are decimal in the driver's file and hexadecimal here, and must agree: 476224
        // is 0x74440 and 488720 is 0x77510. Dev0 becomes device 0, the digitizer, and Dev1 the
        // digital card. The entries are written out at the latest when oStore is destroyed at the
        // end of the function.
        oStore.setValue("Default Devices/Dev0", QVX_Device::sGetTypeName(0x074440) + " SN100000");
        oStore.setValue("Default Devices/Dev1", QVX_Device::sGetTypeName(0x077510) + " SN100001");
    };
    oRow.sPass = QStringLiteral("the placeholder selector offers what the report fills in");
    return qvxrow::lRunTests(&oTests, argc, argv, oRow);
}

#include "qvxreportelementselector_test.moc"
