// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/usersettings/qvx_dlgusersettings.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSettings>
#include <QSpinBox>
#include <QTabWidget>

#include "automation/checkfornewversion.h"
#include "settings/qvx_projectaccess.h"
#include "settings/qvx_settings.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"

namespace {

// Names a freshly created widget and hands the same pointer back with its own type, so a widget
// can be created, named and assigned in one expression. It takes no ownership; the widget belongs
// to the parent given to its constructor. The name is read as Latin-1, so keep it plain ASCII. Qt
// finds widgets by this name in findChild and in style sheets, so renaming one can break such
// lookups.
template <class W>
W *poNamed(W *po, const char *pszName)
{
    po->setObjectName(QLatin1String(pszName));
    return po;
}

// Creates the check box and appends it to the layout at once, so the order of the calls is the
// order on screen. poLayout should be the layout of poParent or one nested in it, otherwise Qt
// moves the box to the layout's own widget.
QCheckBox *poCheck(QWidget *poParent, const char *pszName, const QString &sText, QLayout *poLayout)
{
    auto *po = poNamed(new QCheckBox(sText, poParent), pszName);
    poLayout->addWidget(po);
    return po;
}

// Unlike poCheck this adds the box to no layout, because a spin box mostly shares a row with a
// label and the caller places it. lMin and lMax are inclusive, and a later setValue outside them
// is pulled to the nearer limit without any error.
QSpinBox *poSpin(QWidget *poParent, const char *pszName, int lMin, int lMax, const QString &sSuffix = QString())
{
    auto *po = poNamed(new QSpinBox(poParent), pszName);
    po->setRange(lMin, lMax);
    if (!sSuffix.isEmpty())
        po->setSuffix(sSuffix);
    return po;
}

// With bBold set, the font of the whole box becomes bold, and child widgets inherit it unless they
// set their own. Without it the font is left alone, so a box nested in a bold one comes out bold
// too; poBuildStartExitTab has to undo that for its inner groups.
QGroupBox *poGroup(QWidget *poParent, const char *pszName, const QString &sTitle, bool bBold = false)
{
    auto *po = poNamed(new QGroupBox(sTitle, poParent), pszName);
    if (bBold) {
        QFont oFont = po->font();
        oFont.setBold(true);
        po->setFont(oFont);
    }
    return po;
}

// Selects the item carrying lValue; none when no item has it.
void vSelectValue(QComboBox *po, int lValue)
{
    // findData returns -1 on a miss, and index -1 clears the selection. The search compares item
    // data, not text or index, so the items must have received their data before this runs.
    po->setCurrentIndex(po->findData(lValue));
}

// Counterpart of vSelectValue. With nothing selected it returns 0, so a stored value that matched
// no item is written back as 0 by vApplySettings, not as the old number. An item without data also
// yields 0, since an empty QVariant converts to 0.
int lCurrentValue(const QComboBox *po)
{
    return po->currentIndex() < 0 ? 0 : po->currentData().toInt();
}

// A page of the inner tab widget: its widgets in a resizable scroll area.
QWidget *poScrollPage(const char *pszPage, const char *pszArea, QWidget *poContent)
{
    // The page has no parent yet; addTab in the caller gives it to the tab widget, which then owns
    // it.
    auto *poPage = poNamed(new QWidget, pszPage);
    auto *poLayout = new QVBoxLayout(poPage);
    auto *poArea = poNamed(new QScrollArea(poPage), pszArea);
    poArea->setWidgetResizable(true);
    // The scroll area takes ownership of poContent. Qt wants the content's layout to be in place
    // before setWidget, otherwise the content may not show, so callers fill the page completely
    // and wrap it last.
    poArea->setWidget(poContent);
    poLayout->addWidget(poArea);
    return poPage;
}

} // namespace

// Builds the form first, then adapts it to the project mode, loads the stored choices and connects
// the buttons. poSettings is dereferenced without a check and must not be null, and it must
// outlive the dialog because the slots keep using it. poCheckForNewVersion may be null; the places
// that use it test for that.
QVX_DlgUserSettings::QVX_DlgUserSettings(QVX_Settings *poSettings, CheckForNewVersion *poCheckForNewVersion,
                                         QWidget *poParent)
    : QVX_Dialog(poParent)
    , m_poSettings(poSettings)
    , m_poCheckForNewVersion(poCheckForNewVersion)
{
    // Must come first: it creates every widget that the following lines hide, check or connect.
    vBuildForm();
    const QVX_ProjectAccess *poProject = m_poSettings->poGetProject();
    // Having a project object is not enough, it must also be in project mode. The result picks one
    // of two exit groups: the project file group in project mode, the config file group otherwise.
    // Hidden widgets still exist and keep their state, so vApplySettings can read them without
    // asking for the mode.
    const bool bProjects = poProject && poProject->bInProjectMode();
    poCheckBoxAskDeleteFileFromProject->setVisible(bProjects);
    poGroupProjectFile->setVisible(bProjects);
    poCheckBoxHideProjectWelcomeDlg->setVisible(bProjects);
    poGroupConfigFile->setVisible(!bProjects);

    // The stored number is also the button id in the group: 1, 2 or 3 selects that radio button. 0
    // and values outside the range fall back to "Never", so a stored 7 gives a null button and
    // checks poRadioButtonUserSaveNever. The range test comes before the cast, so a huge unsigned
    // value never turns into a negative id.
    const uint32_t dwUser = m_poSettings->dwGetUserFileSave();
    QAbstractButton *poUser = dwUser >= 1 && dwUser <= 3 ? poUserFileGroup->button(static_cast<int>(dwUser)) : nullptr;
    (poUser ? poUser : poRadioButtonUserSaveNever)->setChecked(true);
    // Same scheme as for the user file, but this group has just two saving choices, so the valid
    // ids end at 2. A 3, meaning "Ask" for the user file, is out of range here and ends at
    // "Never".
    const uint32_t dwConfig = m_poSettings->dwGetConfigFileSave();
    QAbstractButton *poConfig =
        dwConfig == 1 || dwConfig == 2 ? poConfigFileGroup->button(static_cast<int>(dwConfig)) : nullptr;
    (poConfig ? poConfig : poRadioButtonConfigSaveNever)->setChecked(true);
    const uint32_t dwProject = m_poSettings->dwGetProjectFileSave();
    QAbstractButton *poProjectMode =
        dwProject == 1 || dwProject == 2 ? poProjectFileGroup->button(static_cast<int>(dwProject)) : nullptr;
    (poProjectMode ? poProjectMode : poRadioButtonProjectSaveNever)->setChecked(true);

    // Cancel closes the dialog without reading the widgets, so edits not yet applied are simply
    // dropped.
    connect(poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(poButtonOk, &QPushButton::clicked, this, &QVX_DlgUserSettings::slButtonOk);
    connect(poButtonSelectPath, &QPushButton::clicked, this, &QVX_DlgUserSettings::slSelectPath);
    connect(poButtonStoreLayout, &QPushButton::clicked, this, &QVX_DlgUserSettings::slStoreLayout);
    connect(poButtonStoreSettings, &QPushButton::clicked, this, &QVX_DlgUserSettings::slStoreSettings);
    connect(poButtonCreateNewFile, &QPushButton::clicked, this, &QVX_DlgUserSettings::slCreateNewUserFile);
    connect(poButtonResetLayout, &QPushButton::clicked, this, &QVX_DlgUserSettings::slResetLayout);
    // The signal is clicked, which is raised by the user's action and not by setChecked. Filling
    // the form from code therefore does not run slCheckBoxUpdated. The create button starts
    // enabled, which fits the layout box that the form checks at the start.
    for (QCheckBox *po : {poCheckBoxLayout, poCheckBoxSettings, poCheckBoxSetCurrent})
        connect(po, &QCheckBox::clicked, this, &QVX_DlgUserSettings::slCheckBoxUpdated);
    // The new checked state is passed straight to setDisabled: with asking switched on, the
    // "always disable" box is greyed out, because the question replaces it. As setChecked raises
    // no clicked signal, vFillOptions has to set the same state itself.
    connect(poCheckBoxAskFifoOnlineDisplay, &QCheckBox::clicked, poCheckBoxDisableFifoOnlineDisplay,
            &QWidget::setDisabled);
    // The height can be edited just while handles are switched on. vFillOptions repeats this rule
    // by hand, for the same reason as with the Fifo boxes.
    connect(poCheckBoxShowSplitterHandlesSpread, &QCheckBox::clicked, poSpinBoxHandleHeightSpread,
            &QWidget::setEnabled);
    connect(poButtonSelectPlugInsFolder, &QPushButton::clicked, this, &QVX_DlgUserSettings::slSelectPlugInsFolder);

    // The path is set here and in vSetCurrentUserFile, not in vFillOptions, so a refill of the
    // options leaves it alone.
    poLineEditPath->setPath(m_poSettings->sGetUserSettingsFile());
    vFillOptions();
    sHelpDocument = QStringLiteral("setupuser.html");
}

// Creates all widgets and their layouts but puts no stored settings into them. The tab pages are
// built without a parent and are owned by tabWidget once addTab has taken them.
void QVX_DlgUserSettings::vBuildForm()
{
    setObjectName(QStringLiteral("QVX_DlgUserSettings"));
    setWindowTitle(tr("User settings"));
    resize(542, 761);
    setSizeGripEnabled(true);
    auto *poLayout = new QVBoxLayout(this);
    tabWidget = poNamed(new QTabWidget(this), "tabWidget");
    tabWidget->addTab(poBuildUserFileTab(), tr("User file"));
    // The doubled ampersand shows as a single "&" in the tab. A lone one would be taken as the
    // marker for a keyboard shortcut.
    tabWidget->addTab(poBuildStartExitTab(), tr("Start && Exit Settings"));
    tabWidget->addTab(poBuildDisplayTab(), tr("Display Settings"));
    tabWidget->addTab(poBuildCommonTab(), tr("Common Settings"));
    tabWidget->setCurrentIndex(0);
    poLayout->addWidget(tabWidget);
    auto *poButtons = new QHBoxLayout;
    // The stretch takes up the free width on the left and so keeps both buttons at the right edge.
    poButtons->addStretch();
    poButtonOk = poNamed(new QPushButton(tr("Ok"), this), "poButtonOk");
    poButtonCancel = poNamed(new QPushButton(tr("Cancel"), this), "poButtonCancel");
    poButtons->addWidget(poButtonOk);
    poButtons->addWidget(poButtonCancel);
    poLayout->addLayout(poButtons);
}

// Actions on user files. Apart from the three check boxes, which slCreateNewUserFile reads,
// nothing on this page is an option: each button works at once through its slot and does not wait
// for "Ok".
QWidget *QVX_DlgUserSettings::poBuildUserFileTab()
{
    auto *poTab = poNamed(new QWidget, "tab1");
    auto *poLayout = new QVBoxLayout(poTab);
    auto *poLabel = poNamed(new QLabel(tr("Current user file"), poTab), "poLabel");
    poLabel->setFixedHeight(12);
    poLayout->addWidget(poLabel);

    auto *poPathRow = new QHBoxLayout;
    poLineEditPath = poNamed(new QVX_LineEditNativePath(poTab), "poLineEditPath");
    // The path is for display, so the user changes it through the file dialog and not by typing.
    // That way the shown path stays the one that vSetCurrentUserFile has stored.
    poLineEditPath->setReadOnly(true);
    QPalette oPalette = poLineEditPath->palette();
    // Qt keeps separate colours for active, inactive and disabled widgets. Active and inactive get
    // the same grey so that the field looks read-only and does not change its shade when the
    // window loses focus.
    oPalette.setColor(QPalette::Active, QPalette::Base, QColor(0xcf, 0xcf, 0xcf));
    oPalette.setColor(QPalette::Inactive, QPalette::Base, QColor(0xcf, 0xcf, 0xcf));
    oPalette.setColor(QPalette::Disabled, QPalette::Base, QColor(0xd4, 0xd0, 0xc8));
    poLineEditPath->setPalette(oPalette);
    poLineEditPath->setToolTip(tr("Select a user file to be automatically loaded at program start"));
    poButtonSelectPath = poNamed(new QPushButton(QStringLiteral("..."), poTab), "poButtonSelectPath");
    poButtonSelectPath->setFixedSize(22, 22);
    poButtonSelectPath->setToolTip(tr("Press button to select another user file"));
    poPathRow->addWidget(poLineEditPath);
    poPathRow->addWidget(poButtonSelectPath);
    poLayout->addLayout(poPathRow);

    QGroupBox *poReset = poGroup(poTab, "poGroupResetLayout", QString());
    auto *poResetLayout = new QVBoxLayout(poReset);
    poButtonResetLayout = poNamed(new QPushButton(tr("Reset layout from user file"), poReset), "poButtonResetLayout");
    poButtonResetLayout->setToolTip(tr("Press button to reload layout from user file"));
    poResetLayout->addWidget(poButtonResetLayout);
    poLayout->addWidget(poReset);

    QGroupBox *poStore = poGroup(poTab, "poGroupStoreCurrentUser", tr("Store to current user file"));
    auto *poStoreLayout = new QVBoxLayout(poStore);
    poButtonStoreLayout =
        poNamed(new QPushButton(tr("Store current layout to user file"), poStore), "poButtonStoreLayout");
    poButtonStoreLayout->setToolTip(tr(
        "Press button to store the current layout and sizes of docking windows and toolbars to the user file"));
    poButtonStoreSettings =
        poNamed(new QPushButton(tr("Store current settings to user file"), poStore), "poButtonStoreSettings");
    poButtonStoreSettings->setToolTip(
        tr("Press button to store your shortcuts and the content of the toolbars to the user file"));
    poStoreLayout->addWidget(poButtonStoreLayout);
    poStoreLayout->addWidget(poButtonStoreSettings);
    poLayout->addWidget(poStore);

    QGroupBox *poNew = poGroup(poTab, "poGroupNewUser", tr("New user file"));
    auto *poNewLayout = new QVBoxLayout(poNew);
    poCheckBoxLayout = poCheck(poNew, "poCheckBoxLayout", tr("Store current layout to new user file"), poNewLayout);
    // Checked from the start, so that at least one kind of content is selected and the create
    // button may be enabled. slCheckBoxUpdated keeps to that rule after each click.
    poCheckBoxLayout->setChecked(true);
    poCheckBoxSettings =
        poCheck(poNew, "poCheckBoxSettings", tr("Store current settings to new user file"), poNewLayout);
    poCheckBoxSetCurrent =
        poCheck(poNew, "poCheckBoxSetCurrent", tr("Set new file as current user file"), poNewLayout);
    poCheckBoxSetCurrent->setChecked(true);
    poButtonCreateNewFile = poNamed(new QPushButton(tr("Create new user file"), poNew), "poButtonCreateNewFile");
    poButtonCreateNewFile->setToolTip(tr("Press button to create a new user file. The new user file will get the "
                                         "current layout and sizes of docking windows and toolbars"));
    poNewLayout->addWidget(poButtonCreateNewFile);
    poLayout->addWidget(poNew);
    poLayout->addStretch();
    return poTab;
}

// Start options and the three "save on exit" groups. The constructor shows just one of the config
// and project groups, but both are built here, because the constructor and vApplySettings access
// them in either mode.
QWidget *QVX_DlgUserSettings::poBuildStartExitTab()
{
    auto *poTab = poNamed(new QWidget, "tab2");
    auto *poLayout = new QVBoxLayout(poTab);
    QGroupBox *poStart = poGroup(poTab, "poGroupStartSettings", tr("Quvex6 Start Settings"), true);
    auto *poStartLayout = new QVBoxLayout(poStart);
    poCheckBoxHideStartManager =
        poCheck(poStart, "poCheckBoxHideStartManager", tr("Hide Device Start Manager"), poStartLayout);
    poCheckBoxHideProjectWelcomeDlg =
        poCheck(poStart, "poCheckBoxHideProjectWelcomeDlg", tr("Hide Project Welcome Dialog"), poStartLayout);
    poCheckBoxCheckForUpdates =
        poCheck(poStart, "poCheckBoxCheckForUpdates", tr("Check for new version"), poStartLayout);
    poLayout->addWidget(poStart);

    QGroupBox *poExit = poGroup(poTab, "poGroupSaveOnExit", tr("Save on Quvex6 exit"), true);
    auto *poExitLayout = new QVBoxLayout(poExit);
    // Describes one radio button of an exit group. lId is the number stored in the settings, so
    // changing an id changes the meaning of values that were saved earlier. An empty sTip means no
    // tooltip.
    struct ST_Radio
    {
        const char *pszName;
        QString sText;
        int lId;
        QString sTip;
    };
    // Builds one exit group and returns its box, so that the caller can keep it for hiding. The
    // button group and the "Never" button come back through the two reference parameters, which
    // are members of the dialog. The list must hold an entry with id 0, otherwise rpoNever stays
    // unset and the constructor's fallback has no button to check.
    auto poExitGroup = [&](const char *pszGroup, const QString &sTitle, QButtonGroup *&rpoButtons,
                           const std::initializer_list<ST_Radio> &loRadios, QRadioButton *&rpoNever) {
        QGroupBox *po = poGroup(poExit, pszGroup, sTitle);
        // The enclosing box is bold and passes that on to its children. Switching bold off here
        // keeps the bold title for the outer box; the inner title and the radio buttons inherit
        // the normal weight from this font.
        QFont oFont = po->font();
        oFont.setBold(false);
        po->setFont(oFont);
        auto *poGroupLayout = new QVBoxLayout(po);
        // QButtonGroup is no widget and does not own or show its buttons. It belongs to the dialog
        // and serves to map the checked button to its id.
        rpoButtons = new QButtonGroup(this);
        rpoButtons->setExclusive(true);
        for (const ST_Radio &ro : loRadios) {
            auto *poRadio = poNamed(new QRadioButton(ro.sText, po), ro.pszName);
            if (!ro.sTip.isEmpty())
                poRadio->setToolTip(ro.sTip);
            // The explicit id makes button(id) in the constructor and checkedId() in
            // vApplySettings work with the stored numbers. Ids must be unique within a group and
            // not be -1, which Qt uses for "no button".
            rpoButtons->addButton(poRadio, ro.lId);
            poGroupLayout->addWidget(poRadio);
            // Id 0 is "Never" in all three groups, which lets vApplySettings turn a missing
            // selection into 0 without a special case.
            if (ro.lId == 0)
                rpoNever = poRadio;
        }
        poExitLayout->addWidget(po);
        return po;
    };
    poExitGroup(
        "poGroupUserFile", tr("User file (*.qvxusr)"), poUserFileGroup,
        {{"poRadioButtonUserSaveLaySet", tr("Save layout && settings"), 1,
          tr("Everytime when Quvex6 will be closed the current layout and settings will be saved to the user file")},
         {"poRadioButtonUserSaveSet", tr("Save only settings"), 2,
          tr("Everytime when Quvex6 will be closed the current settings will be saved to the user file. The current "
             "layout will not be saved")},
         {"poRadioButtonUserSaveAsk", tr("Ask for saving"), 3,
          tr("Everytime when Quvex6 will be closed a dialog is shown that asks the user to save the current layout "
             "and settings or leave without saving")},
         {"poRadioButtonUserSaveNever", tr("Never save layout or settings"), 0,
          tr("The current layout and settings will never be saved to the user file when Quvex6 will be closed")}},
        poRadioButtonUserSaveNever);
    poGroupConfigFile = poExitGroup(
        "poGroupConfigFile", tr("Config file (*.qvxcfg)"), poConfigFileGroup,
        {{"poRadioButtonConfigSaveAlways", tr("Always save to current config file"), 1, QString()},
         {"poRadioButtonConfigSaveAsk", tr("Ask for saving"), 2, QString()},
         {"poRadioButtonConfigSaveNever", tr("Never save to current config file"), 0, QString()}},
        poRadioButtonConfigSaveNever);
    poGroupProjectFile = poExitGroup(
        "poGroupProjectFile", tr("Project file (*.qvxprj)"), poProjectFileGroup,
        {{"poRadioButtonProjectSaveAlways", tr("Always save to current project file"), 1, QString()},
         {"poRadioButtonProjectSaveAsk", tr("Ask for saving"), 2, QString()},
         {"poRadioButtonProjectSaveNever", tr("Never save to current project file"), 0, QString()}},
        poRadioButtonProjectSaveNever);
    poLayout->addWidget(poExit);
    poLayout->addStretch();
    return poTab;
}

// Builds an inner tab widget with five pages. Each page follows the same pattern: fill a plain
// widget, then wrap it with poScrollPage and add it. The order of the addTab calls fixes the page
// index, and vFillOptions addresses the last page by index 4, so a page added before it means
// changing that number too.
QWidget *QVX_DlgUserSettings::poBuildDisplayTab()
{
    auto *poTab = poNamed(new QWidget, "tab3");
    auto *poLayout = new QVBoxLayout(poTab);
    poTabDisplaySettings = poNamed(new QTabWidget(poTab), "poTabDisplaySettings");
    poLayout->addWidget(poTabDisplaySettings);

    // Page 0: common display options.
    auto *poCommon = new QWidget;
    auto *poCommonLayout = new QVBoxLayout(poCommon);
    poGroupBoxMdiTabBar = poGroup(poCommon, "poGroupBoxMdiTabBar", tr("Show display windows in tab bar"));
    // A checkable group box disables its children while it is unchecked, so the position can be
    // chosen just when the tab bar is on. The check mark itself is the stored flag.
    poGroupBoxMdiTabBar->setCheckable(true);
    auto *poTabRow = new QHBoxLayout(poGroupBoxMdiTabBar);
    poTabRow->addWidget(poNamed(new QLabel(tr("Tab position"), poGroupBoxMdiTabBar), "poLabelTabPosition"));
    poComboBoxMdiTabPosition = poNamed(new QComboBox(poGroupBoxMdiTabBar), "poComboBoxMdiTabPosition");
    // The items get their text here and their values later, in vFillOptions, which finds them by
    // this same translated text. Change a text in both places, or the lookup misses the item and
    // it stays without a value.
    poComboBoxMdiTabPosition->addItems({tr("North"), tr("South"), tr("East"), tr("West")});
    poComboBoxMdiTabPosition->setToolTip(tr("Defines position of the tab bar."));
    poTabRow->addWidget(poComboBoxMdiTabPosition);
    poCommonLayout->addWidget(poGroupBoxMdiTabBar);

    QGroupBox *poDisplayCommon = poGroup(poCommon, "poGroupDisplayCommon", QString());
    auto *poDisplayLayout = new QVBoxLayout(poDisplayCommon);
    poCheckBoxAddEnabledCh =
        poCheck(poDisplayCommon, "poCheckBoxAddEnabledCh", tr("Add enabled channels to displays"), poDisplayLayout);
    poCheckBoxRemoveDisabledCh = poCheck(poDisplayCommon, "poCheckBoxRemoveDisabledCh",
                                         tr("Remove disabled channels from displays"), poDisplayLayout);
    poCheckBoxAddImportedChToDisp = poCheck(poDisplayCommon, "poCheckBoxAddImportedChToDisp",
                                            tr("Add imported channels automatically to displays"), poDisplayLayout);
    poCheckBoxDisplayChannelConversion =
        poCheck(poDisplayCommon, "poCheckBoxDisplayChannelConversion",
                tr("Convert unsupported channels if conversion available"), poDisplayLayout);
    poCheckBoxDimBackgroundChannels = poCheck(poDisplayCommon, "poCheckBoxDimBackgroundChannels",
                                              tr("Dim background channels"), poDisplayLayout);
    auto *poFadeRow = new QHBoxLayout;
    auto *poFadeLabel =
        poNamed(new QLabel(tr("Popup channel name fade-out time"), poDisplayCommon), "poLabelFadeout");
    poSpinBoxFadeout = poSpin(poDisplayCommon, "poSpinBoxFadeout", 1, 10, tr(" s"));
    const QString sFadeTip =
        tr("Setup how many seconds the channel name should be displayed while using the popup channel name feature");
    poFadeLabel->setToolTip(sFadeTip);
    poSpinBoxFadeout->setToolTip(sFadeTip);
    poFadeRow->addWidget(poFadeLabel);
    poFadeRow->addWidget(poSpinBoxFadeout);
    poDisplayLayout->addLayout(poFadeRow);
    auto *poProgressRow = new QHBoxLayout;
    poProgressRow->addWidget(poNamed(new QLabel(tr("Show display progress after"), poDisplayCommon),
                                     "poLabelMinTimeDisplayProgress"));
    // The minimum -1 stands for "Never": Qt shows the special text in place of the number when the
    // value equals the minimum. 0 remains an ordinary value and is shown as "0 ms". Moving the
    // lower limit would attach "Never" to another number.
    poSpinBoxMinTimeDisplayProgress = poSpin(poDisplayCommon, "poSpinBoxMinTimeDisplayProgress", -1, 10000, tr(" ms"));
    poSpinBoxMinTimeDisplayProgress->setSpecialValueText(tr("Never"));
    poProgressRow->addWidget(poSpinBoxMinTimeDisplayProgress);
    poDisplayLayout->addLayout(poProgressRow);
    poCommonLayout->addWidget(poDisplayCommon);

    QGroupBox *poFifo = poGroup(poCommon, "poGroupFifoOnlineDisplay", tr("Fifo mode online display data"));
    auto *poFifoLayout = new QVBoxLayout(poFifo);
    auto *poLimitRow = new QHBoxLayout;
    poLimitRow->addWidget(
        poNamed(new QLabel(tr("Set Fifo online display data  limit"), poFifo), "poLabelFifoOnlineLimit"));
    poSpinBoxFifoOnlineDataLimit = poSpin(poFifo, "poSpinBoxFifoOnlineDataLimit", 0, 1000000);
    poSpinBoxFifoOnlineDataLimit->setSingleStep(10);
    poSpinBoxFifoOnlineDataLimit->setMaximumWidth(70);
    poSpinBoxFifoOnlineDataLimit->setAlignment(Qt::AlignRight);
    poLimitRow->addWidget(poSpinBoxFifoOnlineDataLimit);
    poLimitRow->addWidget(poNamed(new QLabel(tr("MB / s"), poFifo), "poLabelMBs"));
    poFifoLayout->addLayout(poLimitRow);
    poCheckBoxAskFifoOnlineDisplay = poCheck(poFifo, "poCheckBoxAskFifoOnlineDisplay",
                                             tr("Ask to disable Fifo online display data at limit"), poFifoLayout);
    poCheckBoxDisableFifoOnlineDisplay = poCheck(poFifo, "poCheckBoxDisableFifoOnlineDisplay",
                                                 tr("Always disable Fifo online display data at limit"), poFifoLayout);
    poCommonLayout->addWidget(poFifo);

    QGroupBox *poComments = poGroup(poCommon, "poGroupBoxCommentPaintMode", tr("Default display comment setup"));
    auto *poCommentGrid = new QGridLayout(poComments);
    // The index in this list is stored as the paint mode: 0 is border, position and text, 3 is
    // text alone. Append new modes at the end; a changed order would give saved settings another
    // meaning.
    const QStringList lsPaintModes{tr("Draw border, position, text"), tr("Draw border, text"),
                                   tr("Draw position, text"), tr("Draw text")};
    // Both comment combo boxes get the same four modes. The index is stored as item data as well,
    // because vSelectValue and lCurrentValue work with data and not with the index.
    auto poPaintMode = [&](const char *pszName, const QString &sTip) {
        auto *po = poNamed(new QComboBox(poComments), pszName);
        for (int l = 0; l < lsPaintModes.size(); ++l)
            po->addItem(lsPaintModes[l], l);
        po->setToolTip(sTip);
        return po;
    };
    poComboBoxChannelComment =
        poPaintMode("poComboBoxChannelComment", tr("Set default channel comment paint mode for new displays."));
    poComboBoxDisplayComment =
        poPaintMode("poComboBoxDisplayComment", tr("Set default display comment paint mode for new displays."));
    poSpinBoxCommentFontSize = poSpin(poComments, "poSpinBoxCommentFontSize", 1, 99);
    poCommentGrid->addWidget(poNamed(new QLabel(tr("Channel based comments"), poComments), "poLabelChannelComment"),
                             0, 0);
    poCommentGrid->addWidget(poComboBoxChannelComment, 0, 1);
    poCommentGrid->addWidget(poNamed(new QLabel(tr("Display based comments"), poComments), "poLabelDisplayComment"),
                             1, 0);
    poCommentGrid->addWidget(poComboBoxDisplayComment, 1, 1);
    poCommentGrid->addWidget(poNamed(new QLabel(tr("Comment font size"), poComments), "label_3"), 2, 0);
    poCommentGrid->addWidget(poSpinBoxCommentFontSize, 2, 1);
    poCommonLayout->addWidget(poComments);

    QGroupBox *poPainting = poGroup(poCommon, "poGroupBoxPaintingDefaults", tr("Painting defaults"));
    auto *poPaintGrid = new QGridLayout(poPainting);
    poSpinBoxDataLineWidth = poSpin(poPainting, "poSpinBoxDataLineWidth", 1, 99);
    poSpinBoxDataLineWidth->setToolTip(tr("Default data line width for new displays."));
    poSpinBoxCursorLineWidth = poSpin(poPainting, "poSpinBoxCursorLineWidth", 1, 99);
    poSpinBoxCursorLineWidth->setToolTip(tr("Default cursor line width for new displays."));
    poSpinBoxGridLineWidth = poSpin(poPainting, "poSpinBoxGridLineWidth", 1, 99);
    // The comment line width may be 0, while the other three start at 1. A stored 0 therefore
    // survives here, but would be raised to 1 in the boxes above.
    poSpinBoxCommentLineWidth = poSpin(poPainting, "poSpinBoxCommentLineWidth", 0, 99);
    // The list copies the pointers, so the four spin boxes must have been created before this
    // point.
    const std::initializer_list<std::pair<QString, QSpinBox *>> loWidths{
        {tr("Data line width"), poSpinBoxDataLineWidth},
        {tr("Cursor line width"), poSpinBoxCursorLineWidth},
        {tr("Grid line width"), poSpinBoxGridLineWidth},
        {tr("Comment line width"), poSpinBoxCommentLineWidth}};
    int lRow = 0;
    for (const auto &ro : loWidths) {
        poPaintGrid->addWidget(new QLabel(ro.first, poPainting), lRow, 0);
        // lRow is raised after its use in the second call, so label and spin box share a row: the
        // cursor width, second in the list, lands in row 1, columns 0 and 1.
        poPaintGrid->addWidget(ro.second, lRow++, 1);
    }
    poCommonLayout->addWidget(poPainting);
    poCommonLayout->addStretch();
    poTabDisplaySettings->addTab(poScrollPage("TabDisplayCommon", "poScrollAreaDisplayCommon", poCommon), tr("Common"));

    // Page 1: preview data of FIFO runs.
    auto *poPreview = new QWidget;
    auto *poPreviewLayout = new QVBoxLayout(poPreview);
    QGroupBox *poPreviewGroup = poGroup(poPreview, "poGroupPreviewCalc", tr("Preview data calculation (FIFO mode)"));
    poPreviewGroup->setToolTip(tr("Select how the preview data should be generated"));
    auto *poPreviewGroupLayout = new QVBoxLayout(poPreviewGroup);
    // The radio buttons exclude each other because they share poPreviewGroup as parent. There is
    // no button group with ids here, so vFillOptions and vApplySettings translate between buttons
    // and the numbers 1 to 3 themselves.
    auto poPreviewRadio = [&](const char *pszName, const QString &sText, const QString &sTip) {
        auto *po = poNamed(new QRadioButton(sText, poPreviewGroup), pszName);
        po->setToolTip(sTip);
        poPreviewGroupLayout->addWidget(po);
        return po;
    };
    poRadioButtonPreviewCalcAsk = poPreviewRadio(
        "poRadioButtonPreviewCalcAsk", tr("Ask to calculate preview data"),
        tr("At the end of data streaming the user is asked whether preview data is calculated or not"));
    poRadioButtonPreviewCalcAsk->setChecked(true);
    poRadioButtonPreviewCalcNever = poPreviewRadio("poRadioButtonPreviewCalcNever", tr("Never calculate preview data"),
                                                   tr("No preview data is calculated automatically"));
    poRadioButtonPreviewCalcAlways =
        poPreviewRadio("poRadioButtonPreviewCalcAlways", tr("Always calculate preview data"),
                       tr("Preview data is every time automatically generated after end of streaming mode. Beware "
                          "that this could need some minutes"));
    poPreviewLayout->addWidget(poPreviewGroup);
    poPreviewLayout->addStretch();
    poTabDisplaySettings->addTab(poScrollPage("TabDisplayPreview", "poScrollAreaDisplayPreview", poPreview),
                                 tr("Preview"));

    // Pages 2 and 3: digital and spread displays.
    const QString sMaxText = tr("Show max. number of channels that fits in the visual range");
    const QString sMaxTip = tr("If checked digital and spread displays will always show the maximum number of "
                               "channels that fits in the current visual range of the display");
    auto *poDigital = new QWidget;
    auto *poDigitalLayout = new QVBoxLayout(poDigital);
    poCheckBoxDisplayMaxChDigital = poCheck(poDigital, "poCheckBoxDisplayMaxChDigital", sMaxText, poDigitalLayout);
    poCheckBoxDisplayMaxChDigital->setToolTip(sMaxTip);
    poDigitalLayout->addStretch();
    poTabDisplaySettings->addTab(poScrollPage("TabDisplayDigital", "poScrollAreaDisplayDigital", poDigital),
                                 tr("Digital"));
    auto *poSpread = new QWidget;
    auto *poSpreadLayout = new QVBoxLayout(poSpread);
    poCheckBoxDisplayMaxChSpread = poCheck(poSpread, "poCheckBoxDisplayMaxChSpread", sMaxText, poSpreadLayout);
    poCheckBoxDisplayMaxChSpread->setToolTip(sMaxTip);
    // This box has no flag of its own in the settings. It stands for a handle height other than 0,
    // and the spin box below supplies that height.
    poCheckBoxShowSplitterHandlesSpread = poCheck(poSpread, "poCheckBoxShowSplitterHandlesSpread",
                                                  tr("Enable handles to adjust space between channels"), poSpreadLayout);
    auto *poHandleRow = new QHBoxLayout;
    poHandleRow->addWidget(poNamed(new QLabel(tr("Set height for handles"), poSpread), "label_2"));
    poSpinBoxHandleHeightSpread = poSpin(poSpread, "poSpinBoxHandleHeightSpread", 1, 10, tr(" Pixel"));
    poHandleRow->addWidget(poSpinBoxHandleHeightSpread);
    poSpreadLayout->addLayout(poHandleRow);
    poSpreadLayout->addStretch();
    poTabDisplaySettings->addTab(poScrollPage("TabDisplaySpread", "poScrollAreaDisplaySpread", poSpread), tr("Spread"));

    // Page 4: the channel input preview (bar chart).
    auto *poBarChart = new QWidget;
    auto *poBarLayout = new QVBoxLayout(poBarChart);
    QGroupBox *poAuto = poGroup(poBarChart, "poGroupBoxBarChartAutoStart", tr("Bar Chart Auto Start"));
    auto *poAutoLayout = new QVBoxLayout(poAuto);
    poCheckBoxBarChartAutoStartAfterQVXStart =
        poCheck(poAuto, "poCheckBoxBarChartAutoStartAfterQVXStart",
                tr("Automatically start Channel Input Preview mode after Quvex6 has been started"), poAutoLayout);
    poCheckBoxBarChartAutoStartAfterAcquisition =
        poCheck(poAuto, "poCheckBoxBarChartAutoStartAfterAcquisition",
                tr("Automatically start Channel Input Preview mode after acquisition has finished"), poAutoLayout);
    poBarLayout->addWidget(poAuto);
    poBarLayout->addStretch();
    // This is the page with index 4, which vFillOptions disables when all devices are digital.
    poTabDisplaySettings->addTab(poScrollPage("tab", "scrollArea", poBarChart), tr("Channel Input Preview"));
    poTabDisplaySettings->setCurrentIndex(0);
    return poTab;
}

// Options that belong to no single display, plus the plug-in folder. The project-related check box
// is built in any mode and hidden by the constructor outside project mode.
QWidget *QVX_DlgUserSettings::poBuildCommonTab()
{
    auto *poTab = poNamed(new QWidget, "tab4");
    auto *poLayout = new QVBoxLayout(poTab);
    QGroupBox *poCommon = poGroup(poTab, "poGroupCommonSettings", QString());
    auto *poCommonLayout = new QVBoxLayout(poCommon);
    poCheckBoxAskTS = poCheck(poCommon, "poCheckBoxAskTS", tr("Ask for Timestamp activation"), poCommonLayout);
    poCheckBoxAskTS->setToolTip(tr("If checked user will be asked to activate timestamp mode if mode will be "
                                   "changed to multiple recording, gated sampling or ABA mode."));
    poCheckBoxFineClockWarning = poCheck(poCommon, "poCheckBoxFineClockWarning",
                                         tr("Show warning when enabling fine clock mode"), poCommonLayout);
    poCheckBoxAskDeleteFileFromProject = poCheck(poCommon, "poCheckBoxAskDeleteFileFromProject",
                                                 tr("Ask before deleting file from project navigator"), poCommonLayout);
    pocheckBoxAskFunctionReplace =
        poCheck(poCommon, "pocheckBoxAskFunctionReplace",
                tr("Ask if loading a function in Function Generator calculation would overwrite existing function"),
                poCommonLayout);
    poCheckBoxAdjustOutputMemsize = poCheck(poCommon, "poCheckBoxAdjustOutputMemsize",
                                            tr("Adjust Memsize when user assigns channels for output"), poCommonLayout);
    poCheckBoxAutoAddImportedChannelsToDisplay =
        poCheck(poCommon, "poCheckBoxAutoAddImportedChannelsToDisplay",
                tr("Automatically add imported channels to display"), poCommonLayout);
    poCheckBoxAutoAddImportedChannelsToDisplay->setToolTip(
        tr("Check if newly imported channels should be added to displays automatically."));
    poLayout->addWidget(poCommon);

    QGroupBox *poFifo = poGroup(poTab, "poGroupBoxFIFO", tr("FIFO"));
    auto *poFifoLayout = new QHBoxLayout(poFifo);
    poFifoLayout->addWidget(poNamed(new QLabel(tr("Status update (ms)"), poFifo), "poLabelStatusUpdate"));
    poSpinBoxStatusUpdate = poSpin(poFifo, "poSpinBoxStatusUpdate", 0, 100000, tr(" ms"));
    poSpinBoxStatusUpdate->setToolTip(tr("Select the time between the update of the status display"));
    poFifoLayout->addWidget(poSpinBoxStatusUpdate);
    poLayout->addWidget(poFifo);

    QGroupBox *poReports = poGroup(poTab, "groupBox", tr("Reports"));
    auto *poReportsLayout = new QVBoxLayout(poReports);
    poCheckBoxOpenDefaultTemplate = poCheck(poReports, "poCheckBoxOpenDefaultTemplate",
                                            tr("Open template after default template generation"), poReportsLayout);
    poLayout->addWidget(poReports);

    QGroupBox *poCalculations = poGroup(poTab, "poGroupBoxCalculations", tr("Calculations"));
    auto *poCalcLayout = new QHBoxLayout(poCalculations);
    poCalcLayout->addWidget(
        poNamed(new QLabel(tr("Show calculation progress after"), poCalculations), "poLabelMinTimeCalcProgress"));
    // Works like the display progress box: the minimum -1 is shown as "Never", and the values from
    // 0 to 10000 are times in milliseconds.
    poSpinBoxMinTimeCalcProgress = poSpin(poCalculations, "poSpinBoxMinTimeCalcProgress", -1, 10000, tr(" ms"));
    poSpinBoxMinTimeCalcProgress->setSpecialValueText(tr("Never"));
    poSpinBoxMinTimeCalcProgress->setToolTip(tr(
        "The time in milli seconds after which Quvex6 will show a progress indicator for calculated channels."));
    poCalcLayout->addWidget(poSpinBoxMinTimeCalcProgress);
    poLayout->addWidget(poCalculations);

    QGroupBox *poPlugIns = poGroup(poTab, "poGroupPlugInsFolder", tr("PlugIns Folder"));
    auto *poPlugInsLayout = new QHBoxLayout(poPlugIns);
    poLineEditPlugInsFolder = poNamed(new QLineEdit(poPlugIns), "poLineEditPlugInsFolder");
    // The text changes just through slSelectPlugInsFolder or vFillOptions, so a typing error
    // cannot reach the settings.
    poLineEditPlugInsFolder->setReadOnly(true);
    poButtonSelectPlugInsFolder =
        poNamed(new QPushButton(QStringLiteral("..."), poPlugIns), "poButtonSelectPlugInsFolder");
    poButtonSelectPlugInsFolder->setMaximumSize(25, 25);
    // Push buttons in a dialog are auto-default in Qt, so Enter could press this one and open the
    // folder dialog. Switching that off keeps it out of the choice.
    poButtonSelectPlugInsFolder->setAutoDefault(false);
    poPlugInsLayout->addWidget(poLineEditPlugInsFolder);
    poPlugInsLayout->addWidget(poButtonSelectPlugInsFolder);
    poLayout->addWidget(poPlugIns);
    poLayout->addStretch();
    return poTab;
}

// The option widgets from the settings in force.
void QVX_DlgUserSettings::vFillOptions()
{
    QVX_Settings *s = m_poSettings;
    // The numbers 1, 2 and 3 must match those chosen at the end of vApplySettings. The switch
    // reads the field ending in User, while vApplySettings writes that one and
    // m_dwStreamModePreviewCalc.
    switch (s->m_dwStreamModePreviewCalcUser) {
    case 1:
        poRadioButtonPreviewCalcAsk->setChecked(true);
        break;
    case 2:
        poRadioButtonPreviewCalcNever->setChecked(true);
        break;
    case 3:
        poRadioButtonPreviewCalcAlways->setChecked(true);
        break;
    default:
        // The form's own choice.
        poRadioButtonPreviewCalcAsk->setChecked(true);
        break;
    }

    poCheckBoxAddEnabledCh->setChecked(s->m_bAddEnabledChToDisp);
    poCheckBoxRemoveDisabledCh->setChecked(s->m_bRemoveDisabledChFromDisp);
    poCheckBoxAddImportedChToDisp->setChecked(s->m_bAddImportedChToDisp);
    poCheckBoxDisplayChannelConversion->setChecked(s->m_bDisplayChannelConversion);
    poCheckBoxDimBackgroundChannels->setChecked(s->m_bDefaultDimBackgroundChannels);
    poCheckBoxAskFifoOnlineDisplay->setChecked(s->m_bAskDisableFifoOnlineData);
    // The box says "disable" while the setting says "enabled", so the value is inverted here and
    // inverted back in vApplySettings. Both places must change together.
    poCheckBoxDisableFifoOnlineDisplay->setChecked(!s->m_bFifoOnlineDataEnabled);
    poCheckBoxDisableFifoOnlineDisplay->setDisabled(s->m_bAskDisableFifoOnlineData);
    // The limit is applied before the cast because a large unsigned value would become negative as
    // int. 4294967295 would turn into -1 and end at the lower limit 0; this way it ends at
    // 1000000. The constant equals the maximum of the spin box.
    poSpinBoxFifoOnlineDataLimit->setValue(static_cast<int>(std::min<uint32_t>(s->m_dwFifoOnlineDataLimitMBs, 1000000)));
    poCheckBoxDisplayMaxChDigital->setChecked(s->m_bVisualRangeMaxChDigital);
    poCheckBoxDisplayMaxChSpread->setChecked(s->m_bVisualRangeMaxChSpread);
    poCheckBoxAskTS->setChecked(s->m_bAskForTimestampAct);
    poCheckBoxFineClockWarning->setChecked(s->m_bWarnOnFineClockEnable);
    poCheckBoxAskDeleteFileFromProject->setChecked(s->m_bAskForProjectFileDelete);
    pocheckBoxAskFunctionReplace->setChecked(s->m_bAskForFunctionReplace);
    // A stored 25 is shown as 10. A stored 0 lies below the range and is shown as 1 by the spin
    // box; vApplySettings then writes back the shown number.
    poSpinBoxFadeout->setValue(static_cast<int>(std::min<uint32_t>(s->m_dwPopupChNamesFadeOut, 10)));
    // The setting says "show", the box says "hide", hence the negation. The same holds for the
    // project welcome dialog on the next line.
    poCheckBoxHideStartManager->setChecked(!s->bGetShowStartDlg());
    poCheckBoxHideProjectWelcomeDlg->setChecked(!s->bGetShowProjectWelcomeDlg());

    // A card list of digital I/O cards alone has no analog input to preview.
    const bool bDigitalOnly = s->bAllDevicesDigital();
    poTabDisplaySettings->setTabEnabled(4, !bDigitalOnly);
    poCheckBoxBarChartAutoStartAfterQVXStart->setChecked(!bDigitalOnly && s->m_bAutoStartBarChartModeOnProgramStart);
    poCheckBoxBarChartAutoStartAfterAcquisition->setChecked(!bDigitalOnly
                                                            && s->m_bAutoStartBarChartModeAfterAcquisition);

    // Without a version checker the box stays unchecked, and vApplySettings skips it, so the
    // unchecked state is passed to nobody.
    poCheckBoxCheckForUpdates->setChecked(m_poCheckForNewVersion && m_poCheckForNewVersion->bGetCheckOnStart());

    // A height of 0 means that the handles are off. Then the box is unchecked and the disabled
    // spin box shows 1, its minimum, as a starting value. With 6 the box is checked and shows 6,
    // and 15 is cut to 10.
    const uint32_t dwHandle = s->m_dwHandlePixHeightSpread;
    poCheckBoxShowSplitterHandlesSpread->setChecked(dwHandle != 0);
    poSpinBoxHandleHeightSpread->setValue(dwHandle != 0 ? static_cast<int>(std::min<uint32_t>(dwHandle, 10)) : 1);
    poSpinBoxHandleHeightSpread->setEnabled(dwHandle != 0);

    poGroupBoxMdiTabBar->setChecked(s->m_bMdiTabBar);
    // The toolkit's tab positions: North 0, South 1, West 2, East 3.
    const std::initializer_list<std::pair<QString, int>> loPositions{
        {tr("North"), 0}, {tr("South"), 1}, {tr("East"), 3}, {tr("West"), 2}};
    // Gives each item its toolkit value. The list order differs from the numbers: East is the
    // third item with value 3, West the fourth with value 2, so the index cannot stand in for the
    // value.
    for (const auto &ro : loPositions)
        poComboBoxMdiTabPosition->setItemData(poComboBoxMdiTabPosition->findText(ro.first), ro.second);
    // Must follow the loop above, since the search goes by the data set there. On a refill the
    // same data is simply set again.
    vSelectValue(poComboBoxMdiTabPosition, s->m_lMdiTabPosition);
    vSelectValue(poComboBoxChannelComment, s->m_lDefaultChannelCommentPaintMode);
    vSelectValue(poComboBoxDisplayComment, s->m_lDefaultDisplayCommentPaintMode);

    poSpinBoxCommentFontSize->setValue(s->m_lDefaultCommentFontSize);
    poSpinBoxDataLineWidth->setValue(s->m_lDefaultDataLineWidth);
    poSpinBoxCursorLineWidth->setValue(s->m_lDefaultCursorLineWidth);
    poSpinBoxGridLineWidth->setValue(s->m_lDefaultGridLineWidth);
    poSpinBoxCommentLineWidth->setValue(s->m_lDefaultCommentLineWidth);
    poSpinBoxStatusUpdate->setValue(static_cast<int>(std::min<uint32_t>(s->m_dwStreamModeStatusUpdate, 100000)));
    poCheckBoxOpenDefaultTemplate->setChecked(s->m_bOpenGeneratedTemplate);
    poSpinBoxMinTimeCalcProgress->setValue(s->m_lMinTimeToShowCalcProgress);
    poSpinBoxMinTimeDisplayProgress->setValue(s->m_lMinTimeToShowDisplayProgress);
    poLineEditPlugInsFolder->setText(s->sGetPlugInsDir());
    poCheckBoxAdjustOutputMemsize->setChecked(s->m_bUpdateReplayMemsizeToAssignedChannelLength);
    poCheckBoxAutoAddImportedChannelsToDisplay->setChecked(s->bGetAutoAddImportedSignalsToDisplay());
}

// Writes the widgets back into the settings object in memory. Called for "Ok" and before storing
// the settings to the user file. Saving to a file is left to the receivers of the store signals.
void QVX_DlgUserSettings::vApplySettings()
{
    QVX_Settings *s = m_poSettings;
    // checkedId() is -1 when no button is checked. max turns that into 0, the id of "Never"; a
    // plain cast would store 4294967295.
    s->vSetUserFileSave(static_cast<uint32_t>(std::max(poUserFileGroup->checkedId(), 0)));
    s->vSetConfigFileSave(static_cast<uint32_t>(std::max(poConfigFileGroup->checkedId(), 0)));
    s->vSetProjectFileSave(static_cast<uint32_t>(std::max(poProjectFileGroup->checkedId(), 0)));

    s->m_bAskForTimestampAct = poCheckBoxAskTS->isChecked();
    s->m_bWarnOnFineClockEnable = poCheckBoxFineClockWarning->isChecked();
    s->m_bAskForProjectFileDelete = poCheckBoxAskDeleteFileFromProject->isChecked();
    s->m_bAskForFunctionReplace = pocheckBoxAskFunctionReplace->isChecked();
    s->m_bAddEnabledChToDisp = poCheckBoxAddEnabledCh->isChecked();
    s->m_bRemoveDisabledChFromDisp = poCheckBoxRemoveDisabledCh->isChecked();
    s->m_bAddImportedChToDisp = poCheckBoxAddImportedChToDisp->isChecked();
    s->m_bDisplayChannelConversion = poCheckBoxDisplayChannelConversion->isChecked();
    s->m_dwPopupChNamesFadeOut = static_cast<uint32_t>(poSpinBoxFadeout->value());
    s->m_dwStreamModeStatusUpdate = static_cast<uint32_t>(poSpinBoxStatusUpdate->value());
    s->m_bVisualRangeMaxChDigital = poCheckBoxDisplayMaxChDigital->isChecked();
    s->m_bVisualRangeMaxChSpread = poCheckBoxDisplayMaxChSpread->isChecked();
    s->m_bMdiTabBar = poGroupBoxMdiTabBar->isChecked();
    // Stores the toolkit value and not the item index: with West selected this gives 2 although
    // the item is the fourth. Without a selection it gives 0, which is North.
    s->m_lMdiTabPosition = lCurrentValue(poComboBoxMdiTabPosition);
    s->m_dwFifoOnlineDataLimitMBs = static_cast<uint32_t>(poSpinBoxFifoOnlineDataLimit->value());
    s->m_bAskDisableFifoOnlineData = poCheckBoxAskFifoOnlineDisplay->isChecked();
    s->m_bFifoOnlineDataEnabled = !poCheckBoxDisableFifoOnlineDisplay->isChecked();
    s->m_lDefaultChannelCommentPaintMode = lCurrentValue(poComboBoxChannelComment);
    s->m_lDefaultDisplayCommentPaintMode = lCurrentValue(poComboBoxDisplayComment);
    s->m_lDefaultCommentFontSize = poSpinBoxCommentFontSize->value();
    s->m_lDefaultDataLineWidth = poSpinBoxDataLineWidth->value();
    s->m_lDefaultCursorLineWidth = poSpinBoxCursorLineWidth->value();
    s->m_lDefaultGridLineWidth = poSpinBoxGridLineWidth->value();
    s->m_lDefaultCommentLineWidth = poSpinBoxCommentLineWidth->value();
    s->m_bDefaultDimBackgroundChannels = poCheckBoxDimBackgroundChannels->isChecked();
    s->m_bOpenGeneratedTemplate = poCheckBoxOpenDefaultTemplate->isChecked();
    s->m_lMinTimeToShowCalcProgress = poSpinBoxMinTimeCalcProgress->value();
    s->m_lMinTimeToShowDisplayProgress = poSpinBoxMinTimeDisplayProgress->value();

    // Also while a box is hidden: its flag goes back as it came.
    s->vSetShowStartDlg(!poCheckBoxHideStartManager->isChecked());
    s->vSetShowProjectWelcomeDlg(!poCheckBoxHideProjectWelcomeDlg->isChecked());

    // The folder chosen with slSelectPlugInsFolder takes effect here and not at the time of the
    // selection.
    s->vSetPlugInsDir(poLineEditPlugInsFolder->text());

    s->m_bAutoStartBarChartModeOnProgramStart = poCheckBoxBarChartAutoStartAfterQVXStart->isChecked();
    s->m_bAutoStartBarChartModeAfterAcquisition = poCheckBoxBarChartAutoStartAfterAcquisition->isChecked();
    s->m_bUpdateReplayMemsizeToAssignedChannelLength = poCheckBoxAdjustOutputMemsize->isChecked();
    s->vSetAutoAddImportedSignalsToDisplay(poCheckBoxAutoAddImportedChannelsToDisplay->isChecked());

    if (m_poCheckForNewVersion)
        m_poCheckForNewVersion->slSetCheckOnStart(poCheckBoxCheckForUpdates->isChecked());

    // Folds box and height into one number: unchecked gives 0 whatever the spin box shows, checked
    // gives 1 to 10. As the spin box cannot go below 1, a checked box can never be stored as
    // "off".
    s->m_dwHandlePixHeightSpread = poCheckBoxShowSplitterHandlesSpread->isChecked()
                                       ? static_cast<uint32_t>(poSpinBoxHandleHeightSpread->value())
                                       : 0u;

    // Starts with 1, "Ask", so a form without a checked button would still give a valid number.
    // The mapping is the reverse of the switch in vFillOptions.
    uint32_t dwPreview = 1;
    if (poRadioButtonPreviewCalcAsk->isChecked())
        dwPreview = 1;
    else if (poRadioButtonPreviewCalcNever->isChecked())
        dwPreview = 2;
    else if (poRadioButtonPreviewCalcAlways->isChecked())
        dwPreview = 3;
    // The choice goes into both fields: the one in use and the user's own, from which vFillOptions
    // fills the form the next time.
    s->m_dwStreamModePreviewCalc = dwPreview;
    s->m_dwStreamModePreviewCalcUser = dwPreview;
}

// Makes sPath the current user file in three places: the program's permanent settings, the
// settings object and the path shown in the dialog. It neither reads nor writes the user file
// itself; the callers request that with their signals.
void QVX_DlgUserSettings::vSetCurrentUserFile(const QString &sPath)
{
    QSettings oProgram(QStringLiteral("Halvaro GmbH"), QStringLiteral("Quvex6"));
    oProgram.setValue(QStringLiteral("UserSettings"), sPath);
    // QSettings normally writes back with a delay. sync() does it now, so the new path is stored
    // even if the program ends unexpectedly soon after.
    oProgram.sync();
    m_poSettings->vSetUserSettingsFile(sPath);
    poLineEditPath->setPath(sPath);
}

// A new user file needs some content, so the create button is enabled when layout or settings, or
// both, are selected. poCheckBoxSetCurrent also triggers this slot but has no influence on the
// result.
void QVX_DlgUserSettings::slCheckBoxUpdated()
{
    poButtonCreateNewFile->setEnabled(poCheckBoxLayout->isChecked() || poCheckBoxSettings->isChecked());
}

void QVX_DlgUserSettings::slButtonOk()
{
    // The settings are updated before the dialog closes, so whoever waits for the dialog's result
    // already finds the new values.
    vApplySettings();
    accept();
}

void QVX_DlgUserSettings::slSelectPath()
{
    const QString sPath = QFileDialog::getOpenFileName(this, tr("Choose user settings file"),
                                                       m_poSettings->sGetUserDir(), tr("User settings (*.qvxusr)"));
    // An empty path means that the user cancelled; the current file then stays as it is and no
    // load is requested.
    if (sPath.isEmpty())
        return;
    // The path is set before the signal, which carries no path itself. A receiver can thus ask the
    // settings object and gets the newly chosen file.
    vSetCurrentUserFile(sPath);
    Q_EMIT sigLoadNewUserSettings();
}

// Refills the options after a load that succeeded, so that the form shows the loaded values and a
// later "Ok" does not write the old ones over them. With false nothing was loaded, and the form
// keeps its state including open edits.
void QVX_DlgUserSettings::slUserSettingsLoaded(bool bLoaded)
{
    if (bLoaded)
        vFillOptions();
}

// The layout is not held in this dialog's widgets, so no vApplySettings is needed, unlike in
// slStoreSettings. The dialog merely passes on the target path; the receiver of the signal does
// the storing.
void QVX_DlgUserSettings::slStoreLayout()
{
    Q_EMIT sigStoreUserLayout(m_poSettings->sGetUserSettingsFile());
    poButtonStoreLayout->setEnabled(false);
}

void QVX_DlgUserSettings::slStoreSettings()
{
    // The signal carries just a path, so the edits must be in the settings object before a
    // receiver stores it. They are in force from here on, and a later Cancel does not take them
    // back.
    vApplySettings();
    Q_EMIT sigStoreUserSettings(m_poSettings->sGetUserSettingsFile());
    poButtonStoreSettings->setEnabled(false);
}

void QVX_DlgUserSettings::slCreateNewUserFile()
{
    QString sPath = QFileDialog::getSaveFileName(this, tr("Choose a filename to save"), m_poSettings->sGetUserDir(),
                                                 tr("User settings (*.qvxusr)"));
    if (sPath.isEmpty())
        return;
    // Makes sure the name has the extension that the file dialogs filter by: "bench" becomes
    // "bench.qvxusr", while "bench.qvxusr" stays unchanged.
    if (!sPath.endsWith(QLatin1String(".qvxusr")))
        sPath += QLatin1String(".qvxusr");
    // The new file gets what is in force: the dialog's edits wait for "Ok".
    if (poCheckBoxLayout->isChecked())
        Q_EMIT sigStoreUserLayout(sPath);
    if (poCheckBoxSettings->isChecked())
        Q_EMIT sigStoreUserSettings(sPath);
    // Comes last, after the store signals, so with directly connected receivers the file is
    // already written when it becomes the current one. No load signal is needed, since the file's
    // content comes from what is in force.
    if (poCheckBoxSetCurrent->isChecked())
        vSetCurrentUserFile(sPath);
}

// Closes the dialog after the request without calling vApplySettings, so option edits still open
// in the form are dropped although the dialog ends as accepted.
void QVX_DlgUserSettings::slResetLayout()
{
    Q_EMIT sigResetUserLayout();
    accept();
}

void QVX_DlgUserSettings::slSelectPlugInsFolder()
{
    const QString sDir = QFileDialog::getExistingDirectory(this, tr("Select PlugIns Folder"),
                                                           m_poSettings->sGetPlugInsDir(), QFileDialog::ShowDirsOnly);
    // An empty result means that the selection was cancelled; without this test the line below
    // would set the folder to "/".
    if (sDir.isEmpty())
        return;
    // getExistingDirectory returns the folder without a trailing slash, so one is added:
    // "/opt/plugins" becomes "/opt/plugins/". The settings stay untouched until vApplySettings
    // runs, so Cancel in this dialog still discards the choice.
    poLineEditPlugInsFolder->setText(sDir + QLatin1Char('/'));
}
