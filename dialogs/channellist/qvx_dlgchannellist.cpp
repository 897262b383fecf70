// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/channellist/qvx_dlgchannellist.h"

#include <QAction>
#include <QActionGroup>
#include <QFont>
#include <QHeaderView>
#include <QMenu>
#include <QSignalMapper>
#include <QTimer>

#include "calculation/qvx_jobcontrol.h"
#include "calculation/jobs/qvx_pluginmanager.h"
#include "dialogs/channellist/qvx_treechannelitem.h"

// The export and import pictures are the main window's action icons, which
// a static library has to register itself.
static void vInitActionIcons()
{
    // A local static is initialised once, so the resource is registered by the first dialog and
    // not again by later ones. Q_INIT_RESOURCE must not be used inside a namespace, which is why
    // this function stands outside the anonymous one below.
    static const bool bDone = [] {
        Q_INIT_RESOURCE(qvx_actionicons);
        return true;
    }();
    (void)bDone;
}

namespace {

// Given by its code point, so the character does not depend on the encoding the source is read in.
const QChar kOhm(0x03A9);

// Header labels; columns 1 and 2 keep theirs on a language change.
const char *const kHeaderTexts[] = {
    QT_TRANSLATE_NOOP("QVX_DlgChannelList", "Channels"),
    " ",
    "Average",
    QT_TRANSLATE_NOOP("QVX_DlgChannelList", "Path"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelList", "Term"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelList", "Type"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelList", "AC/DC"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelList", "BW"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelList", "Range"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelList", "Offset"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelList", "Digital bits"),
    QT_TRANSLATE_NOOP("QVX_DlgChannelList", "Threshold"),
};
// Start widths in pixels, in the column order of kHeaderTexts. The slShow... slots use the same
// column numbers, so moving a column means changing both tables and those slots.
constexpr int kColumnWidths[] = {195, 20, 50, 40, 40, 40, 50, 40, 60, 60, 65, 60};
// The loops run up to this count over both tables above; a larger value without new entries in
// each would read past their ends.
constexpr int kColumns = 12;

}  // namespace

// The order of the steps matters: the action groups come first because vBuildActions puts actions
// into them, then the connections that need those actions, then vBuildMenus, which fills the menus
// with them. The columns are hidden and the group rows made last.
QVX_DlgChannelList::QVX_DlgChannelList(QVX_Settings *poSettingsIn, QVX_CalculationControl *poCalcControlIn,
                                       QWidget *poParent)
    : QVX_ChannelTree(poParent), poSettings(poSettingsIn), poCalcControl(poCalcControlIn)
{
    // Comes before the first icon is loaded from these resources.
    vInitActionIcons();
    poJobControl = QVX_JobControl::poGetInstance();
    poPlugInManager = QVX_PlugInManager::poGetInstance();

    setColumnCount(kColumns);
    QStringList lsLabels;
    // tr() looks the text up at run time in this class's context, the one the QT_TRANSLATE_NOOP
    // marks in the table name.
    for (int i = 0; i < kColumns; ++i)
        lsLabels << ((i == 1 || i == 2) ? QString::fromLatin1(kHeaderTexts[i]) : tr(kHeaderTexts[i]));
    setHeaderLabels(lsLabels);
    header()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    // The style's minimum section is wider than the 20-pixel swatch column.
    header()->setMinimumSectionSize(kColumnWidths[1]);
    // The widths are set while the columns are still shown; the header remembers them when the
    // columns are hidden further down and uses them when one is shown again.
    for (int i = 0; i < kColumns; ++i)
        header()->resizeSection(i, kColumnWidths[i]);
    // Otherwise the last visible column would be widened to fill the view and lose its width from
    // the table.
    header()->setStretchLastSection(false);

    poMenuAIChannel = new QMenu(this);
    // This menu and the export menu belong to the analog input menu but also hang in others
    // (vBuildMenus). Adding an existing QMenu to another menu passes no ownership, so they live as
    // long as the analog input menu.
    poMenuCalculation = new QMenu(tr("Calculation"), poMenuAIChannel);
    poMenuExport = new QMenu(tr("Export"), poMenuAIChannel);
    // The members are filled through their addresses. All groups must exist before vBuildActions:
    // with a null group poNewAction would make a plain action that is neither checkable nor
    // connected through the group. A QActionGroup is exclusive by default, so at most one of its
    // actions is checked.
    for (QActionGroup **ppoGroup :
         {&poGrpAIEnable, &poGrpAIPath, &poGrpAITerm, &poGrpAIType, &poGrpAICoupling, &poGrpAIBW, &poGrpAIRange,
          &poGrpAIOffset, &poGrpAIDigiBits, &poGrpDIEnable, &poGrpDITerm, &poGrpDIThreshold, &poGrpExport,
          &poGrpDemoWaveform})
        *ppoGroup = new QActionGroup(this);
    poMenuFileChannel = new QMenu(this);
    poMenuDIChannel = new QMenu(this);
    poMenuBus = new QMenu(this);
    poMenuBusRow = new QMenu(this);
    poMenuEmptyArea = new QMenu(this);
    poMenuImport = poMenuEmptyArea->addMenu(tr("Import / Load"));
    poMenuRecentImports = poMenuEmptyArea->addMenu(tr("Recent Imports"));
    // A child of the menu it serves, so both go together.
    poRecentImportMapper = new QSignalMapper(poMenuRecentImports);

    // One slot serves all nine groups. The triggered signal comes only when the user picks an
    // action, not from setChecked(), so the ticks can be set to match a channel without writing
    // anything back to it.
    for (QActionGroup *poGroup : {poGrpAIEnable, poGrpAIPath, poGrpAITerm, poGrpAIType, poGrpAICoupling, poGrpAIBW,
                                  poGrpAIRange, poGrpAIOffset, poGrpAIDigiBits})
        connect(poGroup, &QActionGroup::triggered, this, &QVX_DlgChannelList::slSetAIContextSelection);
    // A menu also reports the actions triggered in its submenus, so this one connection covers
    // each job action vAddCalculationAction adds later, in a submenu or not.
    connect(poMenuCalculation, &QMenu::triggered, this, &QVX_DlgChannelList::slMenuCalculationTriggered);
    for (QActionGroup *poGroup : {poGrpDIEnable, poGrpDITerm, poGrpDIThreshold})
        connect(poGroup, &QActionGroup::triggered, this, &QVX_DlgChannelList::slSetDIContextSelection);
    connect(poGrpExport, &QActionGroup::triggered, this, &QVX_DlgChannelList::slExportChannels);
    connect(poGrpDemoWaveform, &QActionGroup::triggered, this, &QVX_DlgChannelList::slSetDemoWaveformSelection);
    // The number mapped to the chosen entry is passed straight on as the tree's own signal; no
    // file is opened here.
    connect(poRecentImportMapper, &QSignalMapper::mappedInt, this,
            &QVX_DlgChannelList::sigImportRecentFile);

    vBuildActions();

    // These are signals connected to signals: the tree only reports which import was asked for and
    // leaves the work to whoever is connected. The actions must exist by now, as connecting a null
    // sender fails.
    connect(poActImportQVX, &QAction::triggered, this, &QVX_DlgChannelList::sigImportQVX);
    connect(poActImportQZB, &QAction::triggered, this, &QVX_DlgChannelList::sigImportQZB);
    connect(poActImportWAVE, &QAction::triggered, this, &QVX_DlgChannelList::sigImportWAVE);
    connect(poActImportASCII, &QAction::triggered, this, &QVX_DlgChannelList::sigImportASCII);
    connect(poActImportPureBinary, &QAction::triggered, this, &QVX_DlgChannelList::sigImportPureBinary);
    connect(poActIdentifyDevice, &QAction::triggered, this, &QVX_DlgChannelList::slEnableCardIDIndicator);
    connect(poActOpenFileExternal, &QAction::triggered, this,
            &QVX_DlgChannelList::slOpenFileInExternalApplication);
    connect(poActCopyFilePath, &QAction::triggered, this, &QVX_DlgChannelList::slCopyFilePathToClipboard);

    // The header's events go through the tree's filter (mouse handling).
    header()->installEventFilter(this);

    poWheelTimer = new QTimer(this);
    // Fires once per start, and starting it again while it runs begins the wait anew, so a quick
    // series of starts ends in a single timeout.
    poWheelTimer->setSingleShot(true);
    connect(poWheelTimer, &QTimer::timeout, this, &QVX_DlgChannelList::slTimeoutWheelEvent);

    vBuildMenus();

    // Columns 2 to 11 start hidden, which leaves the name and the colour swatch. The slots are
    // called directly, so no action changes and no settings signal goes out.
    slShowAverage(false);
    slShowInputPath(false);
    slShowInputTerm(false);
    slShowInputType(false);
    slShowInputCoupling(false);
    slShowInputBWLimit(false);
    slShowInputRange(false);
    slShowInputOffset(false);
    slShowInputVarDigiBits(false);
    slShowInputThreshold(false);

    // Several rows at once (Shift and Control clicks, see the mouse
    // handling); drags start from the tree's own move handling.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setAcceptDrops(true);
    vBuildSkeleton();
}

QVX_DlgChannelList::~QVX_DlgChannelList()
{
    // The rows in this list are deleted by hand; the rows that hang in the tree are deleted by
    // QTreeWidget's own destructor, which runs after this one.
    for (QVX_TreeChannelItem *poItem : m_vpoUnplacedRows)
        delete poItem;
}

// Each action is a child of the tree and lives as long as it does. A group makes the action
// checkable whatever bCheckable says, so callers that pass a group can leave the other arguments
// out.
QAction *QVX_DlgChannelList::poNewAction(const QString &sText, QActionGroup *poGroup, bool bCheckable,
                                         bool bChecked)
{
    QAction *poAction = new QAction(sText, this);
    if (bCheckable || poGroup) {
        // Must come before setChecked(), which has no effect on an action that is not checkable.
        poAction->setCheckable(true);
        // Nothing is connected to the action yet, so its start state runs no slot. It is set
        // before the action joins the group, which takes an action that is already checked as its
        // current one.
        poAction->setChecked(bChecked);
    }
    if (poGroup)
        poGroup->addAction(poAction);
    return poAction;
}

// Makes the actions and connects those with a slot of their own. Actions in a group are served by
// the group's connection in the constructor, and the import, identify and file path actions are
// connected there after this has run.
void QVX_DlgChannelList::vBuildActions()
{
    poActAIEnable = poNewAction(tr("Enable"), poGrpAIEnable);
    poActAIDisable = poNewAction(tr("Disable"), poGrpAIEnable);
    // The texts made of a number and a unit are the same in every language, so they bypass tr()
    // and vRetranslate leaves them alone.
    poActAITerm50 = poNewAction(QStringLiteral("50 ") + kOhm, poGrpAITerm);
    poActAITerm1M = poNewAction(QStringLiteral(" 1 M") + kOhm, poGrpAITerm);
    poActAISingleEnded = poNewAction(tr("Single-ended"), poGrpAIType);
    poActAIDifferential = poNewAction(tr("Differential"), poGrpAIType);
    poActAIAC = poNewAction(tr("AC Coupling"), poGrpAICoupling);
    poActAIDC = poNewAction(tr("DC Coupling"), poGrpAICoupling);
    poActAIBWLimit = poNewAction(tr("Limit"), poGrpAIBW);
    poActAIBWFull = poNewAction(tr("Full"), poGrpAIBW);
    // Keyed by the number on the label, not by position: there are entries for 0, 2 and 4, but
    // none for 1 or 3.
    oDigiBitsActions.insert(0, poNewAction(tr("0"), poGrpAIDigiBits));
    oDigiBitsActions.insert(2, poNewAction(tr("2"), poGrpAIDigiBits));
    oDigiBitsActions.insert(4, poNewAction(tr("4"), poGrpAIDigiBits));

    poActAddToDisplays = poNewAction(tr("Add to displays"));
    connect(poActAddToDisplays, &QAction::triggered, this, &QVX_DlgChannelList::slAddChannelsToDisplays);
    poActRemoveFromDisplays = poNewAction(tr("Remove from displays"));
    connect(poActRemoveFromDisplays, &QAction::triggered, this, &QVX_DlgChannelList::slRemoveChannelsFromDisplays);
    poActDelete = poNewAction(tr("Delete"));
    // The key's name is translated too, so a translation has to be a name QKeySequence can read;
    // otherwise the action has no shortcut.
    poActDelete->setShortcut(QKeySequence(tr("Del")));
    connect(poActDelete, &QAction::triggered, this, &QVX_DlgChannelList::slDeleteFileChannels);
    poActShowInPreview = poNewAction(tr("Show in preview display"), nullptr, true);
    connect(poActShowInPreview, &QAction::triggered, this, &QVX_DlgChannelList::slSetShowInPreviewDisplay);
    poActKeepInLoop = poNewAction(tr("Keep in loop"), nullptr, true);
    // Unlike triggered, toggled also comes when code changes the tick, so a setChecked() that
    // changes this action's state runs slKeepInLoop as well.
    connect(poActKeepInLoop, &QAction::toggled, this, &QVX_DlgChannelList::slKeepInLoop);
    poActStartCalc = poNewAction(tr("Start calculation"));
    connect(poActStartCalc, &QAction::triggered, this, &QVX_DlgChannelList::slStartCalculation);
    poActCalcSettings = poNewAction(tr("Calculation Settings ..."));
    connect(poActCalcSettings, &QAction::triggered, this, &QVX_DlgChannelList::slCalcSettings);
    // The general, average and FFT actions are three labels for one command and share a slot; a
    // menu can offer the wording that suits the job.
    poActAvgSettings = poNewAction(tr("Average Settings ..."));
    connect(poActAvgSettings, &QAction::triggered, this, &QVX_DlgChannelList::slCalcSettings);
    poActFFTSettings = poNewAction(tr("FFT Settings ..."));
    connect(poActFFTSettings, &QAction::triggered, this, &QVX_DlgChannelList::slCalcSettings);
    poActChangeSource = poNewAction(tr("Change Source ..."));
    connect(poActChangeSource, &QAction::triggered, this, &QVX_DlgChannelList::slChangeCalcSource);
    // The three "Settings ..." actions read alike but stay separate objects, because each opens
    // the setup of another kind of channel through its own slot.
    poActAISettings = poNewAction(tr("Settings ..."));
    connect(poActAISettings, &QAction::triggered, this, &QVX_DlgChannelList::slSetupAIChannel);
    poActDISettings = poNewAction(tr("Settings ..."));
    connect(poActDISettings, &QAction::triggered, this, &QVX_DlgChannelList::slSetupDIChannel);
    poActFileSettings = poNewAction(tr("Settings ..."));
    connect(poActFileSettings, &QAction::triggered, this, &QVX_DlgChannelList::slSetupFileChannel);
    poActInfo = poNewAction(tr("Info ..."));
    connect(poActInfo, &QAction::triggered, this, &QVX_DlgChannelList::slShowChannelInfo);
    poActAssignToOutput = poNewAction(tr("Assign to Output ..."));
    connect(poActAssignToOutput, &QAction::triggered, this, &QVX_DlgChannelList::slAssignToOutput);
    poActChangeColor = poNewAction(tr("Change Color ..."));
    connect(poActChangeColor, &QAction::triggered, this, &QVX_DlgChannelList::slChangeChColor);
    poActChangeColors = poNewAction(tr("Change Colors ..."));
    connect(poActChangeColors, &QAction::triggered, this, &QVX_DlgChannelList::slChangeChColors);
    poActChangeDevName = poNewAction(tr("Change Device Name ..."));
    connect(poActChangeDevName, &QAction::triggered, this, &QVX_DlgChannelList::slChangeDeviceName);
    poActShowReportName = poNewAction(tr("Show Report Template Name"));
    connect(poActShowReportName, &QAction::triggered, this, &QVX_DlgChannelList::slShowReportNameForSetting);

    // One row per entry of the header's "Show" menu: the member that receives the action, its text
    // and the slot that shows or hides the column.
    struct Toggle {
        QAction **ppoAction;
        const char *pszText;
        void (QVX_DlgChannelList::*pfnSlot)(bool);
    };
    // The texts are only marked here and translated in the loop below. The "Average" column has a
    // slot but no row in this table.
    const Toggle aoToggles[] = {
        {&poActShowColor, QT_TR_NOOP("Color"), &QVX_DlgChannelList::slShowColor},
        {&poActShowPath, QT_TR_NOOP("Input Path"), &QVX_DlgChannelList::slShowInputPath},
        {&poActShowTerm, QT_TR_NOOP("Input Term"), &QVX_DlgChannelList::slShowInputTerm},
        {&poActShowType, QT_TR_NOOP("Input Type"), &QVX_DlgChannelList::slShowInputType},
        {&poActShowCoupling, QT_TR_NOOP("Input Coupling"), &QVX_DlgChannelList::slShowInputCoupling},
        {&poActShowBWLimit, QT_TR_NOOP("Input BW Limit"), &QVX_DlgChannelList::slShowInputBWLimit},
        {&poActShowRange, QT_TR_NOOP("Input Range"), &QVX_DlgChannelList::slShowInputRange},
        {&poActShowOffset, QT_TR_NOOP("Input Offset"), &QVX_DlgChannelList::slShowInputOffset},
        {&poActShowDigiBits, QT_TR_NOOP("Digital Bits"), &QVX_DlgChannelList::slShowInputVarDigiBits},
        {&poActShowThreshold, QT_TR_NOOP("Threshold"), &QVX_DlgChannelList::slShowInputThreshold},
    };
    for (const Toggle &roToggle : aoToggles) {
        // Created checked before the connections below exist, so making the actions neither shows
        // a column nor reports a change of the settings.
        QAction *poAction = poNewAction(tr(roToggle.pszText), nullptr, true, true);
        connect(poAction, &QAction::toggled, this, roToggle.pfnSlot);
        // The changed signal comes for any property of the action, not just its tick: a new text
        // from vRetranslate sends sigNotifySettingsChanged too.
        connect(poAction, &QAction::changed, this, &QVX_DlgChannelList::sigNotifySettingsChanged);
        *roToggle.ppoAction = poAction;
    }

    poActBusSettings = poNewAction(tr("Bus Settings ..."));
    connect(poActBusSettings, &QAction::triggered, this, &QVX_DlgChannelList::slDigBusSettings);
    poActDeleteBus = poNewAction(tr("Delete Bus"));
    poActDeleteBus->setShortcut(QKeySequence(tr("Del")));
    // font() returns a copy, so the heavier weight takes effect only once the font is set back on
    // the action.
    QFont oBold = poActDeleteBus->font();
    oBold.setWeight(75);
    poActDeleteBus->setFont(oBold);
    connect(poActDeleteBus, &QAction::triggered, this, &QVX_DlgChannelList::slDeleteDigBuses);
    poActCopyAsReference = poNewAction(tr("Copy as Reference"));
    // A fixed, untranslated key that stays the same when vRetranslate changes the label.
    poActCopyAsReference->setData(QStringLiteral("Copy as Reference"));
    connect(poActCopyAsReference, &QAction::triggered, this, &QVX_DlgChannelList::slCreateReferenceSignal);
    poActDuplicateCalc = poNewAction(tr("Duplicate Calculation"));
    connect(poActDuplicateCalc, &QAction::triggered, this, &QVX_DlgChannelList::slCloneJob);

    // Starts checked, so the exclusive group has a choice from the beginning. Each waveform action
    // carries its number as data, which does not depend on the label's language.
    poActDemoSine = poNewAction(tr("Sine"), poGrpDemoWaveform, true, true);
    poActDemoSine->setData(1);
    poActDemoRectangle = poNewAction(tr("Rectangle"), poGrpDemoWaveform);
    poActDemoRectangle->setData(2);
    poActDemoTriangle = poNewAction(tr("Triangle"), poGrpDemoWaveform);
    poActDemoTriangle->setData(4);

    poActDIEnable = poNewAction(tr("Enable"), poGrpDIEnable);
    poActDIDisable = poNewAction(tr("Disable"), poGrpDIEnable);
    // Its text comes with the first retranslation.
    poActCombineToBus = poNewAction(QString());
    connect(poActCombineToBus, &QAction::triggered, this, &QVX_DlgChannelList::slCombineSignalsToBus);
    poActDITerm110 = poNewAction(QStringLiteral("110 ") + kOhm, poGrpDITerm);
    poActDITermHiZ = poNewAction(QStringLiteral("Hi-Z"), poGrpDITerm);

    // Unlike poNewAction this leaves the action uncheckable even in a group. The export group is
    // therefore not a choice with a tick; it only gathers the actions so that one connection to
    // slExportChannels serves them all.
    auto poIconAction = [this](const QString &sText, const char *pszIcon, QActionGroup *poGroup) {
        QAction *poAction = new QAction(QIcon(QVX_TreeChannelItem::sImagePath(pszIcon)), sText, this);
        if (poGroup)
            poGroup->addAction(poAction);
        return poAction;
    };
    poActExportQVX = poIconAction(tr("Export QVX"), "exportqvx.png", poGrpExport);
    poActExportQZB = poIconAction(tr("Export QZB"), "exportqzb.png", poGrpExport);
    poActExportMatlab = poIconAction(tr("Export Matlab"), "exportmatlab.png", poGrpExport);
    poActExportWAVE = poIconAction(tr("Export WAVE"), "exportwav.png", poGrpExport);
    poActExportASCII = poIconAction(tr("Export ASCII"), "exportascii.png", poGrpExport);
    poActExportPureBinary = poIconAction(tr("Export Pure Binary"), "exportbin.png", poGrpExport);
    poActExportVCD = poIconAction(tr("Export VCD"), "exportvcd.png", poGrpExport);
    // The imports get no group, because each one is passed on as a signal of its own.
    poActImportQVX = poIconAction(tr("Import QVX"), "importqvx.png", nullptr);
    poActImportQZB = poIconAction(tr("Import QZB"), "importqzb.png", nullptr);
    poActImportASCII = poIconAction(tr("Import ASCII"), "importascii.png", nullptr);
    poActImportWAVE = poIconAction(tr("Import WAVE"), "importwav.png", nullptr);
    poActImportPureBinary = poIconAction(tr("Import Pure Binary"), "importbin.png", nullptr);
    poActIdentifyDevice = poNewAction(tr("Identify Device (LED)"));
    poActOpenFileExternal = poNewAction(tr("Open file in default application"));
    poActCopyFilePath = poNewAction(tr("Copy file path to clipboard"));
}

// Only places actions that already exist. The same QAction may stand in several menus, so changing
// its text, tick or enabled state in one place changes it in all of them.
void QVX_DlgChannelList::vBuildMenus()
{
    poMenuImport->addAction(poActImportQVX);
    poMenuImport->addAction(poActImportQZB);
    poMenuImport->addAction(poActImportASCII);
    poMenuImport->addAction(poActImportWAVE);
    poMenuImport->addAction(poActImportPureBinary);
    poMenuEmptyArea->addSeparator();
    // The group menu below holds this same submenu, so a job type added later by
    // vAddCalculationAction appears in both places.
    poMenuEmptyArea->addMenu(poMenuCalculation);

    for (QAction *poAction : {poActExportQVX, poActExportQZB, poActExportMatlab, poActExportWAVE, poActExportASCII,
                              poActExportPureBinary, poActExportVCD})
        poMenuExport->addAction(poAction);

    poMenuMixed = new QMenu(this);
    poMenuMixed->addAction(poActAddToDisplays);
    poMenuMixed->addAction(poActRemoveFromDisplays);
    poMenuMixed->addSeparator();
    poMenuMixed->addAction(poActChangeColors);

    poMenuGroup = new QMenu(this);
    poMenuGroup->addMenu(poMenuCalculation);
    poMenuGroup->addAction(poActCopyAsReference);
    poMenuGroup->addSeparator();
    poMenuGroup->addAction(poActAddToDisplays);
    poMenuGroup->addAction(poActRemoveFromDisplays);
    poMenuGroup->addSeparator();
    poMenuGroup->addMenu(poMenuExport);
    poMenuGroup->addSeparator();
    poMenuGroup->addAction(poActInfo);
    poMenuGroup->addAction(poActChangeColors);
    poMenuGroup->addSeparator();
    poMenuGroup->addAction(poActDelete);

    poMenuDemoWaveform = new QMenu(tr("Demo Waveform"), this);
    poMenuDemoWaveform->addAction(poActDemoSine);
    poMenuDemoWaveform->addAction(poActDemoRectangle);
    poMenuDemoWaveform->addAction(poActDemoTriangle);
}

// Changes the texts of the existing objects instead of building them anew, so ticks, connections
// and places in the menus survive a language change.
void QVX_DlgChannelList::vRetranslate()
{
    for (int i = 0; i < kColumns; ++i) {
        if (i != 1 && i != 2)
            headerItem()->setText(i, tr(kHeaderTexts[i]));
    }
    poActAIEnable->setText(tr("Enable"));
    poActAIDisable->setText(tr("Disable"));
    poActAISingleEnded->setText(tr("Single-ended"));
    poActAIDifferential->setText(tr("Differential"));
    poActAIAC->setText(tr("AC Coupling"));
    poActAIDC->setText(tr("DC Coupling"));
    poActAIBWLimit->setText(tr("Limit"));
    poActAIBWFull->setText(tr("Full"));
    poActAddToDisplays->setText(tr("Add to displays"));
    poActRemoveFromDisplays->setText(tr("Remove from displays"));
    poActDelete->setText(tr("Delete"));
    // Set again because the key's name comes from the translation as well.
    poActDelete->setShortcut(QKeySequence(tr("Del")));
    poActKeepInLoop->setText(tr("Keep in loop"));
    poActStartCalc->setText(tr("Start calculation"));
    poActCalcSettings->setText(tr("Calculation Settings ..."));
    poActAvgSettings->setText(tr("Average Settings ..."));
    poActAISettings->setText(tr("Settings ..."));
    poActDISettings->setText(tr("Settings ..."));
    poActFileSettings->setText(tr("Settings ..."));
    poActInfo->setText(tr("Info ..."));
    poActChangeColor->setText(tr("Change Color ..."));
    poActChangeColors->setText(tr("Change Colors ..."));
    poActChangeDevName->setText(tr("Change Device Name ..."));
    poActShowReportName->setText(tr("Show Report Template Name"));
    poActShowColor->setText(tr("Color"));
    poActShowPath->setText(tr("Input Path"));
    poActShowTerm->setText(tr("Input Term"));
    poActShowType->setText(tr("Input Type"));
    poActShowCoupling->setText(tr("Input Coupling"));
    poActShowBWLimit->setText(tr("Input BW Limit"));
    poActShowRange->setText(tr("Input Range"));
    poActShowOffset->setText(tr("Input Offset"));
    poActShowDigiBits->setText(tr("Digital Bits"));
    poActShowThreshold->setText(tr("Threshold"));
    poActDIEnable->setText(tr("Enable"));
    poActDIDisable->setText(tr("Disable"));
    // This action was made without a text, so vRetranslate has to run once before a menu shows it.
    poActCombineToBus->setText(tr("Combine signals to bus"));
    poActCopyAsReference->setText(tr("Copy as Reference"));
    poActDuplicateCalc->setText(tr("Duplicate Calculation"));
    poMenuImport->setTitle(tr("Import / Load"));
    poMenuRecentImports->setTitle(tr("Recent Imports"));
    poMenuCalculation->setTitle(tr("Calculation"));
    // Each group row is tested first, so a row that is not there is skipped.
    if (poItemAIGroup)
        poItemAIGroup->setText(0, tr("Analog Input"));
    if (poItemDIGroup)
        poItemDIGroup->setText(0, tr("Digital Input"));
    if (poItemImportGroup)
        poItemImportGroup->setText(0, tr("Import"));
    if (poItemCalcGroup)
        poItemCalcGroup->setText(0, tr("Calculation"));

    // Job actions carry the job's short name. A name the map does not know
    // keeps its text: looking it up must not enter it (with id 0 it would
    // name the action after an unrelated job type).
    for (QAction *poEntry : poMenuCalculation->actions()) {
        QMenu *poSubMenu = poEntry->menu();
        if (!poSubMenu)
            continue;
        bool bFirst = true;
        for (QAction *poAction : poSubMenu->actions()) {
            // The data holds the short name vAddCalculationAction stored. An entry without one,
            // such as a separator, stands for no job and is skipped.
            const QString sShortName = poAction->data().toString();
            if (sShortName.isEmpty())
                continue;
            const auto it = oCalcTypeIds.constFind(sShortName);
            if (it == oCalcTypeIds.constEnd())
                continue;
            // The submenu takes its title from its first job with a known id. bFirst is cleared
            // only past the two checks above, so with an entry without data, an unknown name and a
            // known one, the third gives the title.
            if (bFirst && poJobControl)
                poSubMenu->setTitle(poJobControl->sGetJobTypeGroupName(it.value()));
            bFirst = false;
            if (poJobControl)
                poAction->setText(poJobControl->sGetJobTypeName(it.value()));
        }
    }
}

// Makes one job type selectable. The action needs no connection, as the calculation menu reports
// it. The short name is both the action's data and the key to the job type, so each job type needs
// a different one.
void QVX_DlgChannelList::vAddCalculationAction(const QString &sName, const QString &sShortName,
                                               const QString &sGroup, const QIcon &oIcon, int32_t lJobType)
{
    QAction *poAction = new QAction(oIcon, sName, this);
    poAction->setData(sShortName);
    // Kept so that vRetranslate can ask the job control for the job's name and group in the new
    // language.
    oCalcTypeIds.insert(sShortName, lJobType);
    // A job without a group goes directly into the calculation menu.
    if (sGroup.isEmpty()) {
        poMenuCalculation->addAction(poAction);
        return;
    }
    // A submenu is recognised by its present title, which vRetranslate changes. sGroup therefore
    // has to be in the language currently shown; a name that matches no title opens a new submenu.
    for (QMenu *poSubMenu : vpoCalcSubMenus) {
        if (poSubMenu->title() == sGroup) {
            poSubMenu->addAction(poAction);
            return;
        }
    }
    QMenu *poSubMenu = poMenuCalculation->addMenu(sGroup);
    // Remembered for later jobs of the same group. The list does not own the submenu; the
    // calculation menu does.
    vpoCalcSubMenus.push_back(poSubMenu);
    poSubMenu->addAction(poAction);
}

// Makes the four top rows under which the channels are sorted. Each is given the one before it, so
// they have to be made in this order: analog, digital, import, calculation.
void QVX_DlgChannelList::vBuildSkeleton()
{
    poItemAIGroup = new QVX_TreeChannelItem(this, nullptr, TREEITEM_AI_GROUP, 1);
    poItemAIGroup->setText(0, tr("Analog Input"));
    // The group rows start hidden, so an empty tree shows no headings; whoever adds channels has
    // to show the group as well.
    poItemAIGroup->setHidden(true);
    poItemDIGroup = new QVX_TreeChannelItem(this, poItemAIGroup, TREEITEM_DI_GROUP, 1);
    poItemDIGroup->setText(0, tr("Digital Input"));
    poItemDIGroup->setHidden(true);
    poItemImportGroup = new QVX_TreeChannelItem(this, poItemDIGroup, TREEITEM_IMPORT_GROUP, 1);
    poItemImportGroup->setText(0, tr("Import"));
    poItemImportGroup->setHidden(true);
    poItemCalcGroup = new QVX_TreeChannelItem(this, poItemImportGroup, TREEITEM_CALC_GROUP, 1);
    poItemCalcGroup->setText(0, tr("Calculation"));
    poItemCalcGroup->setHidden(true);
}

// Each of these slots takes "show" while the view asks for "hide", hence the negation. The numbers
// are positions in kHeaderTexts. Hiding keeps the column's width, so showing it again brings the
// old width back.
void QVX_DlgChannelList::slShowColor(bool bState) { setColumnHidden(1, !bState); }
void QVX_DlgChannelList::slShowAverage(bool bState) { setColumnHidden(2, !bState); }
void QVX_DlgChannelList::slShowInputPath(bool bState) { setColumnHidden(3, !bState); }
void QVX_DlgChannelList::slShowInputTerm(bool bState) { setColumnHidden(4, !bState); }
void QVX_DlgChannelList::slShowInputType(bool bState) { setColumnHidden(5, !bState); }
void QVX_DlgChannelList::slShowInputCoupling(bool bState) { setColumnHidden(6, !bState); }
void QVX_DlgChannelList::slShowInputBWLimit(bool bState) { setColumnHidden(7, !bState); }
void QVX_DlgChannelList::slShowInputRange(bool bState) { setColumnHidden(8, !bState); }
void QVX_DlgChannelList::slShowInputOffset(bool bState) { setColumnHidden(9, !bState); }
// Column 10, "Digital bits": the count runs on through the hidden columns, so these numbers hold
// whichever columns are visible.
void QVX_DlgChannelList::slShowInputVarDigiBits(bool bState) { setColumnHidden(10, !bState); }
void QVX_DlgChannelList::slShowInputThreshold(bool bState) { setColumnHidden(11, !bState); }
