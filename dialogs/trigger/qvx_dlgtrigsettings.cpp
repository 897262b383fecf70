// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/trigger/qvx_dlgtrigsettings.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QTabWidget>
#include <QTableWidget>
#include <QWheelEvent>
#include <QVBoxLayout>

#include "dialogs/trigger/basedelegatetrigtable.h"
#include "widgets/qvx_combobox.h"
#include "settings/qvx_devdichannel.h"
#include "settings/qvx_device.h"
#include "automation/qvx_documentation.h"
#include "widgets/qvx_memcombospinbox.h"
#include "settings/qvx_settingclk.h"
#include "settings/qvx_settingmode.h"
#include "settings/qvx_settings.h"
#include "settings/qvx_settingtrigger.h"
#include "settings/qvx_unitvalue.h"
#include "widgets/splitbutton.h"
#include "dialogs/trigger/tableitem.h"
#include "dialogs/trigger/trigeditcontext.h"

namespace {

// These style numbers are used twice: as dwTrigStyle in the trigger settings and as the item data
// of poComboBoxTrigMode. slUpdate looks an entry up with findData(), so an item has to carry
// exactly the number the settings hold. The placeholder entry carries -1, which must stay free of
// any style.
constexpr uint32_t STYLE_SOFTWARE = 1000;
constexpr uint32_t STYLE_SINGLE = 1001;
constexpr uint32_t STYLE_MASKS = 1002;
// These are bits in the first word of adwSrcInfo, tested by bSrc0Has. They are independent: a word
// of 0x200020 offers both delay and holdoff, a word of 0x20 the delay alone.
constexpr uint32_t SRC_TRIGDELAY = 0x20;
constexpr uint32_t SRC_TRIGHOLDOFF = 0x200000;
constexpr uint32_t SOFTWARE_SOURCE = 0x1;
constexpr int KIND_DELAY = 5;
constexpr int KIND_HOLDOFF = 6;
// Upper end of the automatic trigger timeout in milliseconds, so 1000 seconds. slUpdate uses it to
// limit what is shown and slSetAutoTimeout to limit what is stored; with different limits the box
// could show a value other than the stored one.
constexpr int64_t AUTOTRIG_MAX_MS = 1000000;

// Both last for the whole program: the warning about a missing master comes
// once until a master is found again, and the automatic trigger the software
// style switched off comes back when a hardware style is chosen.
bool bNoMasterWarned = false;
bool bRememberedAutoTrig = false;

// The lookup context is spelled out here, since tr() would search under the class name
// QVX_DlgTrigSettings instead. Translations are found only while this string matches the context
// in the translation files.
QString sText(const char *pcText)
{
    return QCoreApplication::translate("DlgTrigSettings", pcText);
}

// Answers false for a missing setting and for an empty source list, so callers can pass the result
// of poTrig0() without a check of their own. A true result also proves that settings and card 0
// exist.
bool bSrc0Has(const QVX_SettingTrigger *poTrig, uint32_t dwBit)
{
    return poTrig && !poTrig->adwSrcInfo.isEmpty() && (poTrig->adwSrcInfo[0] & dwBit);
}

void vSetFixedWidth(QWidget *poWidget, int lWidth)
{
    poWidget->setMinimumWidth(lWidth);
    poWidget->setMaximumWidth(lWidth);
}

// Creates a table and puts it into the layout of its tab page. With auto scroll off, Qt does not
// move the view when the current cell changes, which would otherwise shift rows under the mouse.
// The white base is set for active and inactive windows, while a disabled table turns grey.
QTableWidget *poMakeTable(QWidget *poTabPage, QLayout *poLayout, const char *pcName, bool bWhiteBase)
{
    auto *poTable = new QTableWidget(poTabPage);
    poTable->setObjectName(QString::fromLatin1(pcName));
    if (bWhiteBase) {
        QPalette oPalette = poTable->palette();
        oPalette.setBrush(QPalette::Active, QPalette::Base, QBrush(QColor(255, 255, 255)));
        oPalette.setBrush(QPalette::Inactive, QPalette::Base, QBrush(QColor(255, 255, 255)));
        oPalette.setBrush(QPalette::Disabled, QPalette::Base, QBrush(QColor(212, 208, 200)));
        poTable->setPalette(oPalette);
    }
    poTable->setAlternatingRowColors(true);
    poTable->setAutoScroll(false);
    poLayout->addWidget(poTable);
    return poTable;
}

}  // namespace

// Builds the widgets first, then drops the tabs that no card needs, installs the delegates, fills
// the lists and tables and connects the signals last. The settings pointer may be null: the card
// count is then 0 and the card loop does not run.
QVX_DlgTrigSettings::QVX_DlgTrigSettings(QVX_Settings *poSettings, QWidget *poParent)
    : QVX_SetupDialog(poParent), m_poSettings(poSettings), m_poEditContext(new TrigEditContext)
{
    sHelpDocument = QStringLiteral("triggerdialog.html");
    vSetupForm();

    // Which tables the cards in use need.
    bool bPattern = false;
    bool bChannels = false;
    bool bRouting = false;
    const uint32_t dwCards = m_poSettings ? m_poSettings->dwGetDeviceCount() : 0;
    for (uint32_t i = 0; i < dwCards; ++i) {
        const QVX_Device *poDevice = m_poSettings->poGetDevice(i);
        if (!poDevice)
            continue;
        if (poDevice->bIsDigitalCard()) {
            bPattern = false;
            if (!poDevice->bIsFamily72()) {
                const QVX_DevDIChannel *poLine = poDevice->poGetDIChannel(0);
                if (poLine && poLine->dwGetAvailTrigModes() != 0) {
                    bPattern = true;
                    uint32_t dwLines = 0;
                    // The lines are counted by asking for one after another until a null pointer
                    // comes back. The table is sized for the largest card, in whole groups of 16:
                    // a card with 40 lines needs 40 / 16 = 2 groups, and a later card with 16
                    // lines does not lower that.
                    while (poDevice->poGetDIChannel(dwLines))
                        ++dwLines;
                    m_lPatternGroups = qMax(m_lPatternGroups, static_cast<int>(dwLines / 16));
                }
            }
        }
        if (!poDevice->bIsDigitalCard() && !poDevice->bHasAnalogOutput())
            bChannels = true;
        if (poDevice->bIsType9010())
            bRouting = true;
    }
    // Tabs are removed from the highest index down, because removeTab() shifts the pages behind
    // it: taking tab 1 away first would move the pattern page from index 2 to 1. The call does not
    // delete the page, so the table pointers stay valid and a refresh can still fill a table whose
    // tab is gone.
    if (bRouting) {
        poTableRouting->setColumnHidden(1, true);
        poTab->setCurrentIndex(0);
    } else {
        poTab->removeTab(3);
    }
    if (!bPattern)
        poTab->removeTab(2);
    if (!bChannels)
        poTab->removeTab(1);

    // More than one card implies that m_poSettings is not null, because dwCards is 0 without
    // settings. That is why the pointer is used here without a test of its own.
    const bool bShowMaster = dwCards > 1 && m_poSettings->poGetSettingMode()
                             && !m_poSettings->poGetSettingMode()->bIsModeFlag0();
    poLabelMaster->setVisible(bShowMaster);
    poComboBoxTrigMaster->setVisible(bShowMaster);

    poComboBoxTrigMode->sHelpDocument = QStringLiteral("triggerdialog.html");

    // All four delegates share one edit context, which vTakeEditItem and vApplyPwDisplayMode write
    // to. The array order is channels, extern, pattern, routing, while the tabs start with extern.
    // The casts in the connections below depend on this order: entry 0 must be the channel
    // delegate and entry 1 the extern one.
    m_apoDelegates[0] = new DelegateChTrigTable(m_poEditContext, m_poSettings, this);
    m_apoDelegates[1] = new DelegateExtTrigTable(m_poEditContext, m_poSettings, this);
    m_apoDelegates[2] = new DelegatePatternTrigTable(m_poEditContext, m_poSettings, this);
    m_apoDelegates[3] = new DelegateTrigRoutingTable(m_poEditContext, m_poSettings, this);
    poTableChannels->setItemDelegate(m_apoDelegates[0]);
    poTableExtern->setItemDelegate(m_apoDelegates[1]);
    poTablePattern->setItemDelegate(m_apoDelegates[2]);
    poTableRouting->setItemDelegate(m_apoDelegates[3]);
    poTablePattern->horizontalHeader()->setStretchLastSection(true);

    // The master list comes first because it sets lTrigMaster, and vFillTrigStyleList reads the
    // settings of that card to decide whether the software style is offered.
    vFillMasterList();
    vFillTrigStyleList();
    vInitChTable();
    vInitExtTable();
    vInitPatternTable(m_lPatternGroups);
    vInitRoutingTable();

    poButtonSampleToTime->setTexts(sText("Samples"), sText("Time"));
    poButtonSampleToTime->setLeftSize(38, 15);
    poButtonSampleToTime->setRightSize(22, 15);
    poButtonSampleToTime->setLeftTextGeometry(QPoint(5, 14), QPoint(42, 15));
    poButtonSampleToTime->setRightTextGeometry(QPoint(5, 14), QPoint(57, 15));

    // The connections follow the filling of the widgets, so the starting contents run none of
    // these slots. The two combo boxes use activated(), which Qt sends for a choice by the user
    // but not for setCurrentIndex(). A refresh can therefore select an entry without calling the
    // slot again.
    connect(poComboBoxTrigMaster, QOverload<int>::of(&QComboBox::activated), this,
            &QVX_DlgTrigSettings::slTrigMasterSelected);
    connect(poComboBoxTrigMode, QOverload<int>::of(&QComboBox::activated), this,
            &QVX_DlgTrigSettings::slTrigModeSelected);
    connect(poCheckBoxOR, &QCheckBox::stateChanged, this, &QVX_DlgTrigSettings::slSetMaskOR);
    connect(poCheckBoxAND, &QCheckBox::stateChanged, this, &QVX_DlgTrigSettings::slSetMaskAND);
    connect(poCheckBoxAutoTrig, &QCheckBox::stateChanged, this, &QVX_DlgTrigSettings::slSetAutoTrig);
    // Joins the three change signals of a value box to one slot and drops their second argument.
    // The cast is needed because int64_t is long on some platforms and long long on others, while
    // the slots take qlonglong.
    auto vConnectBox = [this](QVX_MemComboSpinBox *poBox, void (QVX_DlgTrigSettings::*pSlot)(qlonglong)) {
        auto oForward = [this, pSlot](int64_t llValue, int) { (this->*pSlot)(static_cast<qlonglong>(llValue)); };
        connect(poBox, &QVX_MemComboSpinBox::sigMemsizeChanged, this, oForward);
        connect(poBox, &QVX_MemComboSpinBox::sigMemsizeIncreased, this, oForward);
        connect(poBox, &QVX_MemComboSpinBox::sigMemsizeDecreased, this, oForward);
    };
    vConnectBox(poComboSpinBoxAutoTrig, &QVX_DlgTrigSettings::slSetAutoTimeout);
    vConnectBox(poComboSpinBoxTrigDelay, &QVX_DlgTrigSettings::slSetTriggerDelay);
    vConnectBox(poComboSpinBoxTrigHoldoff, &QVX_DlgTrigSettings::slSetTriggerHoldoff);
    connect(poButtonSampleToTime, &SplitButton::sigStateChanged, this, &QVX_DlgTrigSettings::slSetPwDisplayMode);
    connect(poTab, &QTabWidget::currentChanged, this, &QVX_DlgTrigSettings::slTabChanged);

    // An edit can report itself through commitData, closeEditor or both, and both lead to the same
    // slot of the table. closeEditor also carries a hint, which the small lambda leaves out.
    // bFirstPass is the means to tell the second report of one edit from a new one.
    connect(m_apoDelegates[0], &QAbstractItemDelegate::commitData, this, &QVX_DlgTrigSettings::slUpdateChTrigTable);
    connect(m_apoDelegates[0], &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *poEditor) { slUpdateChTrigTable(poEditor); });
    connect(m_apoDelegates[1], &QAbstractItemDelegate::commitData, this, &QVX_DlgTrigSettings::slUpdateExtTrigTable);
    connect(m_apoDelegates[1], &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *poEditor) { slUpdateExtTrigTable(poEditor); });
    connect(m_apoDelegates[2], &QAbstractItemDelegate::commitData, this,
            &QVX_DlgTrigSettings::slUpdatePatternTrigTable);
    connect(m_apoDelegates[2], &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *poEditor) { slUpdatePatternTrigTable(poEditor); });
    connect(m_apoDelegates[3], &QAbstractItemDelegate::commitData, this,
            &QVX_DlgTrigSettings::slUpdateTrigRoutingTable);
    connect(m_apoDelegates[3], &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *poEditor) { slUpdateTrigRoutingTable(poEditor); });
    connect(poTableExtern, &QTableWidget::itemDoubleClicked, this, &QVX_DlgTrigSettings::slExtTrigItemDoubleClicked);
    connect(poTableChannels, &QTableWidget::itemDoubleClicked, this, &QVX_DlgTrigSettings::slChTrigItemDoubleClicked);
    connect(poTablePattern, &QTableWidget::itemDoubleClicked, this,
            &QVX_DlgTrigSettings::slPatternTrigItemDoubleClicked);
    connect(poTableRouting, &QTableWidget::itemDoubleClicked, this,
            &QVX_DlgTrigSettings::slTrigRoutingItemDoubleClicked);
    connect(poTableExtern, &QTableWidget::itemClicked, this, &QVX_DlgTrigSettings::slExternTableItemClicked);
    connect(poTableChannels, &QTableWidget::itemClicked, this, &QVX_DlgTrigSettings::slChTableItemClicked);
    connect(poTablePattern, &QTableWidget::itemClicked, this, &QVX_DlgTrigSettings::slPatternTableItemClicked);
    connect(poTableRouting, &QTableWidget::itemClicked, this, &QVX_DlgTrigSettings::slTrigRoutingItemClicked);
    // Wheel events over a table arrive at its viewport, not at the table itself, so the filter
    // sits there and eventFilter compares with viewport(). The routing table gets no filter and
    // keeps the plain wheel behaviour.
    for (QTableWidget *poTable : {poTableExtern, poTableChannels, poTablePattern})
        poTable->viewport()->installEventFilter(this);
    connect(poTableExtern->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &QVX_DlgTrigSettings::slExtTrigSectionClicked);
    connect(poTableChannels->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &QVX_DlgTrigSettings::slChTrigSectionClicked);
    connect(this, &QVX_DlgTrigSettings::sigShowExtTrigDialog, static_cast<DelegateExtTrigTable *>(m_apoDelegates[1]),
            QOverload<>::of(&DelegateExtTrigTable::slSelectExtTrigMode));
    connect(this, &QVX_DlgTrigSettings::sigShowChTrigDialog, static_cast<DelegateChTrigTable *>(m_apoDelegates[0]),
            QOverload<>::of(&DelegateChTrigTable::slSelectAIChTriggerMode));

    // These three widgets are watched for F1, which eventFilter passes on to the dialog.
    poCheckBoxAutoTrig->installEventFilter(this);
    poComboBoxTrigMaster->installEventFilter(this);
    poComboSpinBoxAutoTrig->installEventFilter(this);
}

QVX_DlgTrigSettings::~QVX_DlgTrigSettings()
{
    // The delegates keep a pointer to the context: they go first.
    for (BaseDelegateTrigTable *&poDelegate : m_apoDelegates) {
        // Deleting a child takes it out of its parent's list, so the base class does not delete it
        // a second time. The loop variable is a reference, so the array entry itself becomes null.
        delete poDelegate;
        poDelegate = nullptr;
    }
    delete m_poEditContext;
}

// Creates the widgets and layouts without their texts, which vRetranslateForm adds at the end so
// that a language change can run the same code again. It has to run before anything else in the
// constructor touches a widget.
void QVX_DlgTrigSettings::vSetupForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("DlgTrigSettings"));
    resize(512, 350);

    vboxLayout = new QVBoxLayout(this);
    vboxLayout->setSpacing(2);
    vboxLayout->setContentsMargins(2, 2, 2, 2);
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));
    gridLayout = new QGridLayout();
    gridLayout->setObjectName(QStringLiteral("gridLayout"));

    // Makes the delay and holdoff boxes alike. The new size policy replaces the box's own, so its
    // height-for-width flag is carried over by hand; without that line the flag would be lost.
    auto poValueBox = [this](const char *pcName, int lWidth) {
        auto *poBox = new QVX_MemComboSpinBox(this, 0);
        poBox->setObjectName(QString::fromLatin1(pcName));
        QSizePolicy oPolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
        oPolicy.setHeightForWidth(poBox->sizePolicy().hasHeightForWidth());
        poBox->setSizePolicy(oPolicy);
        vSetFixedWidth(poBox, lWidth);
        return poBox;
    };
    poComboSpinBoxTrigHoldoff = poValueBox("poComboSpinBoxTrigHoldoff", 100);
    poComboSpinBoxTrigHoldoff->lType = KIND_HOLDOFF;
    gridLayout->addWidget(poComboSpinBoxTrigHoldoff, 1, 4, 1, 1);
    poLabelMaster = new QLabel(this);
    poLabelMaster->setObjectName(QStringLiteral("poLabelMaster"));
    gridLayout->addWidget(poLabelMaster, 0, 0, 1, 1);
    poLabelMode = new QLabel(this);
    poLabelMode->setObjectName(QStringLiteral("poLabelMode"));
    gridLayout->addWidget(poLabelMode, 0, 1, 1, 1);
    poComboSpinBoxTrigDelay = poValueBox("poComboSpinBoxTrigDelay", 100);
    poComboSpinBoxTrigDelay->lType = KIND_DELAY;
    gridLayout->addWidget(poComboSpinBoxTrigDelay, 1, 3, 1, 1);
    poComboBoxTrigMaster = new QComboBox(this);
    poComboBoxTrigMaster->setObjectName(QStringLiteral("poComboBoxTrigMaster"));
    gridLayout->addWidget(poComboBoxTrigMaster, 1, 0, 1, 1);
    poComboBoxTrigMode = new QVX_ComboBox(this);
    poComboBoxTrigMode->setObjectName(QStringLiteral("poComboBoxTrigMode"));
    gridLayout->addWidget(poComboBoxTrigMode, 1, 1, 1, 1);
    poLabelDelay = new QLabel(this);
    poLabelDelay->setObjectName(QStringLiteral("poLabelDelay"));
    gridLayout->addWidget(poLabelDelay, 0, 3, 1, 1);
    poLabelHoldoff = new QLabel(this);
    poLabelHoldoff->setObjectName(QStringLiteral("poLabelHoldoff"));
    gridLayout->addWidget(poLabelHoldoff, 0, 4, 1, 1);
    poCheckBoxAutoTrig = new QCheckBox(this);
    poCheckBoxAutoTrig->setObjectName(QStringLiteral("poCheckBoxAutoTrig"));
    poCheckBoxAutoTrig->setChecked(false);
    gridLayout->addWidget(poCheckBoxAutoTrig, 0, 2, 1, 1);
    poComboSpinBoxAutoTrig = new QVX_MemComboSpinBox(this, 0);
    poComboSpinBoxAutoTrig->setObjectName(QStringLiteral("poComboSpinBoxAutoTrig"));
    poComboSpinBoxAutoTrig->setEnabled(false);
    vSetFixedWidth(poComboSpinBoxAutoTrig, 80);
    gridLayout->addWidget(poComboSpinBoxAutoTrig, 1, 2, 1, 1);
    vboxLayout->addLayout(gridLayout);

    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    poCheckBoxOR = new QCheckBox(this);
    poCheckBoxOR->setObjectName(QStringLiteral("poCheckBoxOR"));
    poCheckBoxOR->setChecked(true);
    hboxLayout->addWidget(poCheckBoxOR);
    poCheckBoxAND = new QCheckBox(this);
    poCheckBoxAND->setObjectName(QStringLiteral("poCheckBoxAND"));
    poCheckBoxAND->setChecked(true);
    hboxLayout->addWidget(poCheckBoxAND);
    hboxLayout->addItem(new QSpacerItem(41, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    poLabelSampleToTime = new QLabel(this);
    poLabelSampleToTime->setObjectName(QStringLiteral("poLabelSampleToTime"));
    hboxLayout->addWidget(poLabelSampleToTime);
    poButtonSampleToTime = new SplitButton(this);
    poButtonSampleToTime->setObjectName(QStringLiteral("poButtonSampleToTime"));
    QSizePolicy oButtonPolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    oButtonPolicy.setHeightForWidth(poButtonSampleToTime->sizePolicy().hasHeightForWidth());
    poButtonSampleToTime->setSizePolicy(oButtonPolicy);
    poButtonSampleToTime->setMinimumSize(80, 20);
    poButtonSampleToTime->setMaximumSize(80, 20);
    hboxLayout->addWidget(poButtonSampleToTime);
    vboxLayout->addLayout(hboxLayout);

    poTab = new QTabWidget(this);
    poTab->setObjectName(QStringLiteral("poTab"));
    // The pages are made without a parent, since addTab() takes them over. The order of the
    // addTab() calls gives the indexes 0 extern, 1 channels, 2 pattern and 3 routing, and the
    // constructor removes tabs by these numbers.
    tabExtern = new QWidget();
    tabExtern->setObjectName(QStringLiteral("tabExtern"));
    auto *poLayout1 = new QVBoxLayout(tabExtern);
    poLayout1->setObjectName(QStringLiteral("vboxLayout1"));
    poTableExtern = poMakeTable(tabExtern, poLayout1, "poTableExtern", true);
    poTab->addTab(tabExtern, QString());
    tabChannels = new QWidget();
    tabChannels->setObjectName(QStringLiteral("tabChannels"));
    auto *poLayout2 = new QVBoxLayout(tabChannels);
    poLayout2->setObjectName(QStringLiteral("vboxLayout2"));
    poTableChannels = poMakeTable(tabChannels, poLayout2, "poTableChannels", true);
    poTab->addTab(tabChannels, QString());
    tabPattern = new QWidget();
    tabPattern->setObjectName(QStringLiteral("tabPattern"));
    auto *poLayout3 = new QVBoxLayout(tabPattern);
    poLayout3->setObjectName(QStringLiteral("vboxLayout3"));
    poTablePattern = poMakeTable(tabPattern, poLayout3, "poTablePattern", false);
    poTab->addTab(tabPattern, QString());
    tabRouting = new QWidget();
    tabRouting->setObjectName(QStringLiteral("tabRouting"));
    auto *poLayout4 = new QHBoxLayout(tabRouting);
    poLayout4->setObjectName(QStringLiteral("horizontalLayout"));
    poTableRouting = poMakeTable(tabRouting, poLayout4, "poTableRouting", false);
    poTab->addTab(tabRouting, QString());
    vboxLayout->addWidget(poTab);

    vRetranslateForm();
    poTab->setCurrentIndex(3);
}

void QVX_DlgTrigSettings::vRetranslateForm()
{
    setWindowTitle(sText("Form"));
    poLabelMaster->setText(sText("Master"));
    poLabelMode->setText(sText("Mode"));
    poComboSpinBoxTrigDelay->setToolTip(sText("Delay the trigger event for a specified value."));
    poComboBoxTrigMode->setToolTip(sText("Select the trigger source"));
    poComboBoxTrigMode->setWhatsThis(
        sText("Trigger sources may be <b>Software</b> = free run with software trigger, <b>Single</b> = one single "
              "trigger source either channel or external, <b>AND/OR Mask</b> = a combination of several sources "
              "combined by AND and OR masks"));
    poLabelDelay->setText(sText("Delay"));
    poLabelHoldoff->setText(sText("Holdoff"));
    poCheckBoxAutoTrig->setText(sText("Auto Trig"));
    poCheckBoxOR->setToolTip(sText("Activate the OR mask for the trigger combination. Each trigger event must be "
                                   "activated in the beneath list for the OR mask"));
    poCheckBoxOR->setText(sText("OR Mask"));
    poCheckBoxAND->setToolTip(sText("Activate the AND mask for the trigger combination. Each trigger event must be "
                                    "activated in the beneath list for the AND mask"));
    poCheckBoxAND->setText(sText("AND Mask"));
    poLabelSampleToTime->setText(sText("Pulsewidth/Delay/Holdoff in"));
    poButtonSampleToTime->setToolTip(sText("Switch between pulse width entry/display in samples or time"));
    poButtonSampleToTime->setText(sText("Samples"));
    poTab->setToolTip(sText("Activate the source(s) that should be used for trigger detection"));
    // A removed tab page gets no title.
    const std::pair<QWidget *, const char *> aoTabs[] = {
        {tabExtern, "Extern"}, {tabChannels, "Channels"}, {tabPattern, "Pattern"}, {tabRouting, "PXI Routing"}};
    for (const auto &oTab : aoTabs) {
        const int lIndex = poTab->indexOf(oTab.first);
        if (lIndex >= 0)
            poTab->setTabText(lIndex, sText(oTab.second));
    }
}

// The style entries are translated texts, so the list is filled anew, which loses the selection.
// It is found again by the style number and not by position, because the software entry may be
// present or not.
void QVX_DlgTrigSettings::vRetranslate()
{
    vRetranslateForm();
    vFillTrigStyleList();
    poComboBoxTrigMode->setCurrentIndex(poComboBoxTrigMode->findData(static_cast<int>(dwTrigStyle)));

    vSetHeaderLabels();
}

void QVX_DlgTrigSettings::vSetHeaderLabels()
{
    poTableExtern->setHorizontalHeaderLabels({sText("Source"), sText("Or"), sText("And"), sText("Output"),
                                              QStringLiteral("Term"), QStringLiteral("Mode"), QStringLiteral("PW"),
                                              QStringLiteral("AC/DC"), QStringLiteral("Lvl0"),
                                              QStringLiteral("Lvl1"), QStringLiteral("Threshold")});
    poTableChannels->setHorizontalHeaderLabels({sText("Source"), sText("Or"), sText("And"), sText("Mode"),
                                                sText("Lvl0"), sText("Lvl1"), sText("PW")});
    // The pattern table has one card column and then four columns per group, so 9 columns give (9
    // - 1) / 4 = 2 sets of labels. With four columns or fewer there is no complete group and the
    // headers are left alone.
    if (poTablePattern->columnCount() > 4) {
        QStringList oLabels{sText("Card Settings")};
        for (int i = 0; i < (poTablePattern->columnCount() - 1) / 4; ++i)
            oLabels << sText("Channel") << sText("Edge") << sText("Pattern") << sText("Level");
        poTablePattern->setHorizontalHeaderLabels(oLabels);
        vFitPatternHeaders();
    }
    poTableRouting->setHorizontalHeaderLabels({sText("Device"), sText("Star"), sText("PXI Trig Out")});
}

// Gives the settings of card 0, which stand for the whole system where a value is common to all
// cards. Null means no settings or no cards, and the slots use this as their test before they
// write.
QVX_SettingTrigger *QVX_DlgTrigSettings::poTrig0() const
{
    if (!m_poSettings || m_poSettings->dwGetDeviceCount() == 0)
        return nullptr;
    return m_poSettings->poGetTriggerSetting(0);
}

// Lists the cards that have m_bSyncSystemMaskBit set. The card index is kept as item data because
// it can differ from the position: if cards 0 and 2 qualify, the second entry carries 2. The first
// entry becomes the master, or card 0 if the list is empty; with no cards at all lTrigMaster keeps
// its value.
void QVX_DlgTrigSettings::vFillMasterList()
{
    poComboBoxTrigMaster->clear();
    const uint32_t dwCards = m_poSettings ? m_poSettings->dwGetDeviceCount() : 0;
    for (uint32_t i = 0; i < dwCards; ++i) {
        const QVX_Device *poDevice = m_poSettings->poGetDevice(i);
        if (poDevice && poDevice->m_bSyncSystemMaskBit)
            poComboBoxTrigMaster->addItem(poDevice->sGetName(), static_cast<int>(i));
    }
    if (dwCards > 0)
        lTrigMaster = poComboBoxTrigMaster->count() > 0 ? poComboBoxTrigMaster->itemData(0).toInt() : 0;
}

// The software entry depends on the present master, so the list must be filled again whenever
// lTrigMaster may have changed. Clearing it also drops the placeholder entry that slUpdate may
// have inserted. Callers restore the selection themselves.
void QVX_DlgTrigSettings::vFillTrigStyleList()
{
    poComboBoxTrigMode->clear();
    const uint32_t dwCards = m_poSettings ? m_poSettings->dwGetDeviceCount() : 0;
    if (dwCards == 0) {
        poComboBoxTrigMode->setEnabled(false);
        return;
    }
    poComboBoxTrigMode->setEnabled(true);
    const QVX_SettingTrigger *poMaster = m_poSettings->poGetTriggerSetting(static_cast<uint32_t>(lTrigMaster));
    if (poMaster && (poMaster->dwAvailOrMask & SOFTWARE_SOURCE))
        poComboBoxTrigMode->addItem(sText("Software"), static_cast<int>(STYLE_SOFTWARE));
    poComboBoxTrigMode->addItem(sText("Single hardware source"), static_cast<int>(STYLE_SINGLE));
    poComboBoxTrigMode->addItem(sText("Multiple hardware sources with AND/OR"), static_cast<int>(STYLE_MASKS));
}

// Locks or frees the controls that make no sense without a valid style, and records the state in
// the settings as m_bNoValidTriggerMode. The style box is left usable, as it is the way out of the
// invalid state. The automatic trigger stays locked for the software style even when the state is
// valid.
void QVX_DlgTrigSettings::vSetInvalidState(bool bInvalid)
{
    poTab->setEnabled(!bInvalid);
    poButtonSampleToTime->setEnabled(!bInvalid);
    poComboSpinBoxTrigDelay->setEnabled(!bInvalid);
    poComboSpinBoxTrigHoldoff->setEnabled(!bInvalid);
    poComboSpinBoxAutoTrig->setEnabled(!bInvalid);
    poCheckBoxAutoTrig->setEnabled(!bInvalid && dwTrigStyle != STYLE_SOFTWARE);
    // Without a card there is nothing to start, so nothing to refuse.
    if (m_poSettings)
        m_poSettings->m_bNoValidTriggerMode = bInvalid && m_poSettings->dwGetDeviceCount() > 0;
}

// The master is stored as one bit in an array of 32-bit words. Card 35 gives word 35 / 32 = 1 and
// bit 35 % 32 = 3, so the mask is 8. m_poSettings must not be null and lTrigMaster must not be
// negative.
void QVX_DlgTrigSettings::vSetMasterMask()
{
    if (QVX_SettingMode *poMode = m_poSettings->poGetSettingMode())
        poMode->vSetTrigMasterMask(static_cast<uint32_t>(lTrigMaster / 32), 1u << (lTrigMaster % 32));
}

void QVX_DlgTrigSettings::slUpdate()
{
    slUpdate(false);
}

// Carries the settings into the widgets: it picks a usable master, shows the style, sets clocks
// and automatic trigger, then rebuilds the rows of all tables. With bInitSettings it also sets up
// what depends on the cards: bSingleDevice, the delay and holdoff boxes and the master mask. It
// returns early, before the rows are rebuilt, when no master or no valid style is found.
void QVX_DlgTrigSettings::slUpdate(bool bInitSettings)
{
    // Starts from the valid state, so a lock left by an earlier refresh does not stay once the
    // style is valid again. The lines further down lock single controls once more where the
    // settings ask for it.
    vSetInvalidState(false);
    if (!m_poSettings)
        return;
    const uint32_t dwCards = m_poSettings->dwGetDeviceCount();
    QTableWidget *apoTables[] = {poTableExtern, poTableChannels, poTablePattern, poTableRouting};
    // Rebuilding the rows loses the scroll positions, so they are saved here and put back at the
    // end. Without this the tables would jump at each change the user makes.
    int alScroll[4];
    for (int i = 0; i < 4; ++i)
        alScroll[i] = apoTables[i]->verticalScrollBar()->value();

    QVX_SettingTrigger *poT0 = poTrig0();
    if (!poT0) {
        // Nothing in use: no style to choose, the value boxes keep their clock.
        vFillTrigStyleList();
        vClearChTable();
        vClearExtTable();
        vClearPatternTable();
        vClearRoutingTable();
        return;
    }

    if (bInitSettings) {
        bSingleDevice = m_poSettings->bSingleDevice();
        const bool bDelay = bSrc0Has(poT0, SRC_TRIGDELAY);
        poLabelDelay->setVisible(bDelay);
        poComboSpinBoxTrigDelay->setVisible(bDelay);
        if (bDelay) {
            // The blocker keeps the box from reporting the value just loaded. Otherwise
            // slSetTriggerDelay would write card 0's delay to all cards and announce a change that
            // nobody made.
            const QSignalBlocker oBlock(poComboSpinBoxTrigDelay);
            poComboSpinBoxTrigDelay->lType = KIND_DELAY;
            poComboSpinBoxTrigDelay->setMemRange(0, static_cast<int64_t>(poT0->qwTrigDelayMax), poT0->dwTrigDelayStep);
            poComboSpinBoxTrigDelay->slSetSampleValue(static_cast<int64_t>(poT0->qwTrigDelay));
        }
        const bool bHoldoff = bSrc0Has(poT0, SRC_TRIGHOLDOFF);
        poLabelHoldoff->setVisible(bHoldoff);
        poComboSpinBoxTrigHoldoff->setVisible(bHoldoff);
        if (bHoldoff) {
            const QSignalBlocker oBlock(poComboSpinBoxTrigHoldoff);
            poComboSpinBoxTrigHoldoff->lType = KIND_HOLDOFF;
            poComboSpinBoxTrigHoldoff->setMemRange(0, static_cast<int64_t>(poT0->qwTrigHoldoffMax),
                                                   static_cast<uint32_t>(poT0->qwTrigHoldoffStep));
            poComboSpinBoxTrigHoldoff->slSetSampleValue(static_cast<int64_t>(poT0->qwTrigHoldoff));
        }
        vSetMasterMask();
    }

    // The master must be a card that takes part.
    if (lTrigMaster < 0 || lTrigMaster >= static_cast<int>(dwCards))
        lTrigMaster = 0;
    // Looks round the ring of cards for one with an enabled channel. With three cards and a start
    // at 1 it tries 2, then 0, and gives up when the next would be 1 again. With a single disabled
    // card the next index is (0 + 1) % 1 = 0, so it gives up at once. Every step also writes the
    // new master mask and selects the card in the master box.
    const int lStart = lTrigMaster;
    while (lTrigMaster < static_cast<int>(dwCards) && m_poSettings->poGetDevice(lTrigMaster)
           && m_poSettings->poGetDevice(lTrigMaster)->bAllChannelsDisabled()) {
        const int lNext = (lTrigMaster + 1) % static_cast<int>(dwCards);
        if (lNext == lStart) {
            if (!bNoMasterWarned) {
                bNoMasterWarned = true;
                QMessageBox::warning(this, sText("No trigger master"),
                                     sText("All possible trigger master cards are disabled."), QMessageBox::Ok);
            }
            return;
        }
        lTrigMaster = lNext;
        vSetMasterMask();
        poComboBoxTrigMaster->setCurrentIndex(poComboBoxTrigMaster->findData(lTrigMaster));
    }
    bNoMasterWarned = false;

    // The search above may have changed the master, and with it the offer of the software style.
    // After the refill the first entry is current, so the style of card 0 is selected again if it
    // differs.
    vFillTrigStyleList();
    dwTrigStyle = poT0->dwTrigStyle;
    if (poComboBoxTrigMode->currentData().toInt() != static_cast<int>(dwTrigStyle)) {
        const int lIndex = poComboBoxTrigMode->findData(static_cast<int>(dwTrigStyle));
        if (lIndex >= 0) {
            poComboBoxTrigMode->setCurrentIndex(lIndex);
        } else {
            // The stored style is not in the list, for example the software style with a master
            // that lacks it. The settings are not changed to fit; a placeholder is shown and the
            // controls are locked until the user picks a style.
            poComboBoxTrigMode->insertItem(0, sText("Select Trigger Mode..."), -1);
            poComboBoxTrigMode->setCurrentIndex(0);
            vSetInvalidState(true);
            return;
        }
    }
    poCheckBoxAutoTrig->setEnabled(dwTrigStyle != STYLE_SOFTWARE);

    // Without any source for the AND mask only OR makes sense. setChecked() sends stateChanged
    // when the state really changes, so these lines can run slSetMaskOR or slSetMaskAND, which
    // store the value and call slUpdate again. That inner refresh finds the boxes already set and
    // sends nothing more, so the recursion ends.
    if (poT0->dwAvailAndMask == 0) {
        poCheckBoxOR->setChecked(true);
        poCheckBoxAND->setChecked(false);
    }
    const bool bMasks = dwTrigStyle == STYLE_MASKS && poT0->dwAvailAndMask != 0;
    poCheckBoxOR->setEnabled(bMasks);
    poCheckBoxAND->setEnabled(bMasks);

    // A single card counts with its own clock, several cards with the clock of the master. The
    // rate is what the boxes need to turn a number of samples into a time.
    const QVX_SettingClk *poClock =
        bSingleDevice ? m_poSettings->poGetClkSetting(0) : m_poSettings->poGetMasterClkSetting();
    if (poClock) {
        const QSignalBlocker oBlockDelay(poComboSpinBoxTrigDelay);
        const QSignalBlocker oBlockHoldoff(poComboSpinBoxTrigHoldoff);
        poComboSpinBoxTrigDelay->slSetClockValue(poClock->dGetSampleRate());
        poComboSpinBoxTrigHoldoff->slSetClockValue(poClock->dGetSampleRate());
    }

    {
        // Both widgets are blocked because slSetAutoTrig calls slUpdate: an unblocked setChecked()
        // would start another refresh in the middle of this one and report a change.
        const QSignalBlocker oBlockCheck(poCheckBoxAutoTrig);
        const QSignalBlocker oBlockBox(poComboSpinBoxAutoTrig);
        poCheckBoxAutoTrig->setChecked(poT0->bAutoTrigEnabled);
        poComboSpinBoxAutoTrig->setEnabled(poT0->bAutoTrigEnabled);
        poComboSpinBoxAutoTrig->setMemRange(0, AUTOTRIG_MAX_MS, 1);
        // A rate of 1000 makes one count of the box equal to one millisecond, and mode 1 shows it
        // as time. A stored timeout of 2500 thus stands for 2.5 seconds. This box stays in time
        // mode whatever the samples/time switch says.
        poComboSpinBoxAutoTrig->slSetClockValue(1000.0);
        poComboSpinBoxAutoTrig->slModusChanged(1);
        poComboSpinBoxAutoTrig->slSetSampleValue(
            qBound<int64_t>(0, static_cast<int64_t>(poT0->dwAutoTrigTimeout), AUTOTRIG_MAX_MS));
    }

    // All tables are emptied before the first card adds its rows. From here on pointers to old
    // cells must not be used any more, which is why poLiveCell looks a cell up before it is
    // touched.
    vClearChTable();
    vClearExtTable();
    vClearPatternTable();
    vClearRoutingTable();
    for (uint32_t i = 0; i < dwCards; ++i) {
        vAddChCardRows(static_cast<int>(i));
        vAddExtCardRows(static_cast<int>(i));
        vAddPatternCardRows(static_cast<int>(i));
        vAddRoutingCardRows(static_cast<int>(i));
    }
    // A scroll bar limits a value to its present range, so the positions can go back only after
    // the rows exist.
    for (int i = 0; i < 4; ++i)
        apoTables[i]->verticalScrollBar()->setValue(alScroll[i]);
}

// The list position is turned into a card index through the item data. The mask is written before
// the signal goes out, so a receiver already finds the new master in the settings.
void QVX_DlgTrigSettings::slTrigMasterSelected(int lIndex)
{
    if (lIndex < 0 || !m_poSettings)
        return;
    lTrigMaster = poComboBoxTrigMaster->itemData(lIndex).toInt();
    vSetMasterMask();
    Q_EMIT sigTrigSettingsChanged();
    slUpdate(false);
}

// Writes the chosen style to all cards, adjusts the automatic trigger and the tab, then reports
// the change and refreshes. The index is read at the start, because a refresh fills the box anew
// and the index may then mean another entry.
void QVX_DlgTrigSettings::slTrigModeSelected(int lIndex)
{
    if (!m_poSettings)
        return;
    const int lStyle = poComboBoxTrigMode->itemData(lIndex).toInt();
    // The "Select Trigger Mode..." entry is no style.
    if (lStyle < 0)
        return;
    const uint32_t dwPrevious = dwTrigStyle;
    dwTrigStyle = static_cast<uint32_t>(lStyle);
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
        QVX_SettingTrigger *poTrig = m_poSettings->poGetTriggerSetting(i);
        if (!poTrig)
            continue;
        poTrig->vSetTrigStyle(dwTrigStyle);
        // The software style takes no hardware source, so both words of the channel OR and AND
        // masks are emptied on the card. Going back to a hardware style does not bring these masks
        // back.
        if (dwTrigStyle == STYLE_SOFTWARE) {
            for (int k = 0; k < 2; ++k) {
                poTrig->vSetChOrMask(static_cast<uint32_t>(k), 0);
                poTrig->vSetChAndMask(static_cast<uint32_t>(k), 0);
            }
        }
    }
    bAskPattern = true;
    // Changing the check box runs slSetAutoTrig, which stores the flag and refreshes from the
    // style of card 0. The styles must therefore be in the settings before this point. The test of
    // dwPrevious keeps a second choice of the software style from remembering the box that the
    // first one has just cleared.
    if (dwTrigStyle == STYLE_SOFTWARE) {
        if (dwPrevious != STYLE_SOFTWARE)
            bRememberedAutoTrig = poCheckBoxAutoTrig->isChecked();
        poCheckBoxAutoTrig->setChecked(false);
    } else if (dwPrevious == STYLE_SOFTWARE) {
        // Only the software style switched it off; between the hardware styles
        // the user's choice stays.
        poCheckBoxAutoTrig->setChecked(bRememberedAutoTrig);
    }
    if (poTab->currentWidget() == tabPattern && dwTrigStyle == STYLE_SINGLE)
        poTab->setCurrentIndex(0);
    Q_EMIT sigTrigSettingsChanged();
    slUpdate(false);
}

// Copies the box into the settings of all cards and refreshes. It runs for a click and also when
// slUpdate or vSetDialogState changes the box; an unchanged box sends no signal.
void QVX_DlgTrigSettings::slSetMaskOR(int lState)
{
    bOrEnabled = lState == Qt::Checked;
    if (!m_poSettings)
        return;
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i)
        if (QVX_SettingTrigger *poTrig = m_poSettings->poGetTriggerSetting(i))
            poTrig->vSetOrEnabled(bOrEnabled);
    Q_EMIT sigTrigSettingsChanged();
    slUpdate(false);
}

void QVX_DlgTrigSettings::slSetMaskAND(int lState)
{
    bAndEnabled = lState == Qt::Checked;
    if (!m_poSettings)
        return;
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i)
        if (QVX_SettingTrigger *poTrig = m_poSettings->poGetTriggerSetting(i))
            poTrig->vSetAndEnabled(bAndEnabled);
    Q_EMIT sigTrigSettingsChanged();
    slUpdate(false);
}

void QVX_DlgTrigSettings::slSetAutoTrig(int lState)
{
    QVX_SettingTrigger *poT0 = poTrig0();
    if (!poT0)
        return;
    poT0->bAutoTrigEnabled = lState == Qt::Checked;
    Q_EMIT sigTrigSettingsChanged();
    slUpdate(false);
}

// The limits turn -5 into 0 and 2000000 into 1000000, so the cast to 32 bits loses nothing. Unlike
// slSetAutoTrig this slot does not refresh, so the rows of the tables stay in place while the
// value is being changed.
void QVX_DlgTrigSettings::slSetAutoTimeout(qlonglong llTimeout)
{
    QVX_SettingTrigger *poT0 = poTrig0();
    if (!poT0)
        return;
    poT0->dwAutoTrigTimeout = static_cast<uint32_t>(qBound<qlonglong>(0, llTimeout, AUTOTRIG_MAX_MS));
    Q_EMIT sigTrigSettingsChanged();
}

// The value goes to every card, not just card 0. Negative input is dropped and not limited to 0,
// because the cast to an unsigned type would turn -1 into the largest 64-bit number.
void QVX_DlgTrigSettings::slSetTriggerDelay(qlonglong llTrigDelay)
{
    // A delay card 0 does not offer is never written.
    if (!bSrc0Has(poTrig0(), SRC_TRIGDELAY) || llTrigDelay < 0)
        return;
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i)
        if (QVX_SettingTrigger *poTrig = m_poSettings->poGetTriggerSetting(i))
            poTrig->qwTrigDelay = static_cast<uint64_t>(llTrigDelay);
    Q_EMIT sigTrigSettingsChanged();
}

void QVX_DlgTrigSettings::slSetTriggerHoldoff(qlonglong llTrigHoldoff)
{
    if (!bSrc0Has(poTrig0(), SRC_TRIGHOLDOFF) || llTrigHoldoff < 0)
        return;
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i)
        if (QVX_SettingTrigger *poTrig = m_poSettings->poGetTriggerSetting(i))
            poTrig->qwTrigHoldoff = static_cast<uint64_t>(llTrigHoldoff);
    Q_EMIT sigTrigSettingsChanged();
}

// Keeps four places in step: the flag that sPwText reads, the edit context of the delegates, the
// switch and the two value boxes. Mode 0 is samples, anything else is time. It does not redraw the
// tables; the caller has to refresh so that the pulse widths appear in the new unit.
void QVX_DlgTrigSettings::vApplyPwDisplayMode(int lMode)
{
    bPwInSamples = lMode == 0;
    m_poEditContext->lPwDisplayMode = lMode;
    poButtonSampleToTime->slSetState(lMode);
    // Showing the same count in another unit changes no setting.
    const QSignalBlocker oBlockDelay(poComboSpinBoxTrigDelay);
    const QSignalBlocker oBlockHoldoff(poComboSpinBoxTrigHoldoff);
    poComboSpinBoxTrigDelay->slModusChanged(lMode);
    poComboSpinBoxTrigHoldoff->slModusChanged(lMode);
}

void QVX_DlgTrigSettings::slSetPwDisplayMode(int lMode)
{
    vApplyPwDisplayMode(lMode);
    slUpdate(false);
}

// Asks when the pattern tab is opened while the single style is active, and at most once until a
// style is chosen again. If the user answers No, the tab stays open and the style stays as it is.
void QVX_DlgTrigSettings::slTabChanged(int lIndex)
{
    if (poTab->widget(lIndex) != tabPattern || dwTrigStyle != STYLE_SINGLE || !bAskPattern)
        return;
    const QMessageBox::StandardButton eAnswer = QMessageBox::question(
        nullptr, sText("Pattern trigger not available"),
        sText("Pattern trigger can not set if single trigger is selected.\n"
              "Do you want to switch to AND / OR mask trigger mode ?"),
        QMessageBox::Yes | QMessageBox::No);
    if (eAnswer == QMessageBox::Yes) {
        const int lMasks = poComboBoxTrigMode->findData(static_cast<int>(STYLE_MASKS));
        if (lMasks >= 0) {
            // setCurrentIndex() does not send activated(), so the slot is called by hand to store
            // the style.
            poComboBoxTrigMode->setCurrentIndex(lMasks);
            slTrigModeSelected(lMasks);
        }
    }
    // This has to come last: slTrigModeSelected above sets the flag to true, and the answer just
    // given should stop further questions.
    bAskPattern = false;
}

// Copies the cell into the edit context, so the delegates have its data even after a refresh has
// removed the original. A copied table item does not belong to a table and cannot tell its place,
// so row and column are stored in the cell first, or -1 if it is in no table.
void QVX_DlgTrigSettings::vTakeEditItem(QTableWidgetItem *poItem)
{
    auto *poCell = dynamic_cast<TableItem *>(poItem);
    if (!poCell)
        return;
    poCell->lRow = poCell->tableWidget() ? poCell->row() : -1;
    poCell->lColumn = poCell->tableWidget() ? poCell->column() : -1;
    m_poEditContext->oEditItem = *poCell;
}

// Makes up for a refresh that was put off. True tells the caller that the rows have been rebuilt
// and that cell pointers it still holds are out of date; the flag is cleared first, so one delay
// leads to one refresh.
bool QVX_DlgTrigSettings::bRefreshIfPending()
{
    if (!bRefreshPending)
        return false;
    bRefreshPending = false;
    slUpdate(false);
    return true;
}

TableItem *QVX_DlgTrigSettings::poTakeDoubleClicked(QTableWidget *poTable, QTableWidgetItem *poItem)
{
    TableItem *poCell = poLiveCell(poTable, poItem);
    if (!poCell)
        return nullptr;
    // Column 6 holds the pulse width in both the extern and the channel table. If such a cell can
    // be edited, the refresh is marked as pending, since rebuilding the rows would remove the cell
    // under its open editor.
    if (poCell->column() == 6 && poCell->bEditable && (poCell->flags() & Qt::ItemIsEnabled))
        bRefreshPending = true;
    vTakeEditItem(poCell);
    return poCell;
}

// Handles what the header clicks of the tables have in common and returns true when nothing is
// left for the caller. That covers a click used up by a pending refresh, a column out of range,
// column 0 in the single style and column 0 as the open/close switch. False leaves a mask or value
// column to the caller.
bool QVX_DlgTrigSettings::bHeaderClickDone(int lColumn, int lColumns, QTableWidget *poTable,
                                           QMap<QString, bool> &oExpanded, bool &rbCardsToggle)
{
    if (bRefreshIfPending())
        return true;
    if (lColumn < 0 || lColumn >= lColumns || (dwTrigStyle == QVX_SettingTrigger::STYLE_SINGLE && lColumn == 0))
        return true;
    if (lColumn != 0)
        return false;
    // The new state goes into the map, not into the cells, because the refresh below builds new
    // card cells from the map. With rbCardsToggle true the first click opens all cards and flips
    // the flag, so the next click closes them.
    for (int r = 0; r < poTable->rowCount(); ++r) {
        auto *poCell = dynamic_cast<TableItem *>(poTable->item(r, 0));
        if (poCell && poCell->lKind == TableItem::KIND_CARD && poCell->poDevice)
            oExpanded.insert(poCell->poDevice->sGetName(), rbCardsToggle);
    }
    rbCardsToggle = !rbCardsToggle;
    slUpdate(false);
    return true;
}

void QVX_DlgTrigSettings::slPatternTrigItemDoubleClicked(QTableWidgetItem *poItem)
{
    vTakeEditItem(poItem);
}

void QVX_DlgTrigSettings::slTrigRoutingItemDoubleClicked(QTableWidgetItem *poItem)
{
    vTakeEditItem(poItem);
}

// The tables get their columns and headers; their rows come with each refresh.
void QVX_DlgTrigSettings::vRememberCard(QMap<QString, bool> &oMap, int lDevice)
{
    const QVX_Device *poDevice = m_poSettings->poGetDevice(static_cast<uint32_t>(lDevice));
    // Adds a card as closed when it is not yet known and leaves a known one alone, so the user's
    // choice survives. vSetDialogState restores only names that are already in the map, so a card
    // must be entered here or by poMakeCardCell before its saved state can be applied.
    if (poDevice && !oMap.contains(poDevice->sGetName()))
        oMap.insert(poDevice->sGetName(), false);
}

// Collects the state of the page for vSetDialogState. Open and closed cards are stored by name and
// not by index, so they still match when the cards come in another order.
TrigDialogState QVX_DlgTrigSettings::oGetDialogState() const
{
    TrigDialogState oState;
    oState.lTabIndex = poTab->currentIndex();
    oState.bANDMaskEnabled = poCheckBoxAND->isChecked();
    oState.bORMaskEnabled = poCheckBoxOR->isChecked();
    oState.lSampleTimeMode = m_poEditContext->lPwDisplayMode;
    oState.bDirectUpdate = m_poEditContext->bUpdateDirectly;
    auto vList = [](const QMap<QString, bool> &oMap, QList<TriggerItemState> &oList) {
        for (auto it = oMap.cbegin(); it != oMap.cend(); ++it)
            oList.append(TriggerItemState{it.key(), it.value()});
    };
    vList(oChExpanded, oState.oDeviceChTrigItems);
    vList(oExtExpanded, oState.oDeviceExternTrigItems);
    vList(oPatternExpanded, oState.oDevicePatternTrigItems);
    return oState;
}

// Puts a saved state back. The saved tab may not exist with the present cards, so its index is
// checked. Setting the two mask boxes runs their slots, which write to the settings of all cards.
// The refresh at the end draws the rows with the restored open states.
void QVX_DlgTrigSettings::vSetDialogState(const TrigDialogState &oState)
{
    if (oState.lTabIndex >= 0 && oState.lTabIndex < poTab->count())
        poTab->setCurrentIndex(oState.lTabIndex);
    poCheckBoxAND->setChecked(oState.bANDMaskEnabled);
    poCheckBoxOR->setChecked(oState.bORMaskEnabled);
    // The loaded unit goes to the switch and the boxes too, so the page never
    // shows samples while its editors take times.
    vApplyPwDisplayMode(oState.lSampleTimeMode == 0 ? 0 : 1);
    m_poEditContext->bUpdateDirectly = oState.bDirectUpdate;
    // Names without an entry in the map are passed over, so a card that is no longer present
    // leaves nothing behind.
    auto vApply = [](const QList<TriggerItemState> &oList, QMap<QString, bool> &oMap) {
        for (const TriggerItemState &oItem : oList)
            if (oMap.contains(oItem.sName))
                oMap.insert(oItem.sName, oItem.bIsOpen);
    };
    vApply(oState.oDeviceChTrigItems, oChExpanded);
    vApply(oState.oDeviceExternTrigItems, oExtExpanded);
    vApply(oState.oDevicePatternTrigItems, oPatternExpanded);
    slUpdate(false);
}

void QVX_DlgTrigSettings::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}

// Returning true ends the event here. A wheel turn that bWheelStep does not use falls through to
// the base class, and the table scrolls as usual.
bool QVX_DlgTrigSettings::eventFilter(QObject *poObject, QEvent *poEvent)
{
    if (poEvent->type() == QEvent::Wheel) {
        // A notch over an editable cell edits it; otherwise the table scrolls.
        QTableWidget *poTable = poCurrentWheelTable();
        if (poTable && poObject == poTable->viewport()) {
            auto *poWheel = static_cast<QWheelEvent *>(poEvent);
            if (bWheelStep(poTable, poWheel->position().toPoint(), poWheel->angleDelta().y() > 0)) {
                poWheel->accept();
                return true;
            }
        }
    }
    if ((poObject == poCheckBoxAutoTrig || poObject == poComboBoxTrigMaster || poObject == poComboSpinBoxAutoTrig)
        && poEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(poEvent)->key() == Qt::Key_F1) {
        // The key is sent to the dialog as a new event on the heap: postEvent() takes ownership
        // and deletes it later, while the event passed in here belongs to Qt and must not be
        // posted again.
        QCoreApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
        return true;
    }
    return QVX_SetupDialog::eventFilter(poObject, poEvent);
}

void QVX_DlgTrigSettings::keyPressEvent(QKeyEvent *poEvent)
{
    // The base class gets the key first. A key event starts out as accepted, so it is relayed only
    // if the handler there has ignored it.
    QVX_SetupDialog::keyPressEvent(poEvent);
    if (!poEvent->isAccepted())
        Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
}

// Finds out whether a cell pointer is still part of the table. The pointer is just compared and
// not followed, because a rebuild may already have deleted the cell behind it. Null means the cell
// is gone or is not a TableItem.
TableItem *QVX_DlgTrigSettings::poLiveCell(QTableWidget *poTable, QTableWidgetItem *poItem)
{
    if (!poTable || !poItem)
        return nullptr;
    for (int r = 0; r < poTable->rowCount(); ++r) {
        for (int c = 0; c < poTable->columnCount(); ++c) {
            if (poTable->item(r, c) == poItem)
                return dynamic_cast<TableItem *>(poTable->item(r, c));
        }
    }
    return nullptr;
}

// Searches a row from the left for the first cell with the given role, so callers need not know
// the column, which differs between the tables. A row out of range or a role not found gives null.
TableItem *QVX_DlgTrigSettings::poFindCellByRole(QTableWidget *poTable, int lRow, int lRole)
{
    if (!poTable || lRow < 0 || lRow >= poTable->rowCount())
        return nullptr;
    for (int c = 0; c < poTable->columnCount(); ++c) {
        auto *poCell = dynamic_cast<TableItem *>(poTable->item(lRow, c));
        if (poCell && poCell->lCellRole == lRole)
            return poCell;
    }
    return nullptr;
}

// Builds the first cell of a card's rows together with the pointers that later edits need. lDevice
// must name an existing card, since the device is used without a test. The cell is not yet in a
// table; the caller has to place it.
TableItem *QVX_DlgTrigSettings::poMakeCardCell(QMap<QString, bool> &oOpen, int lDevice)
{
    QVX_Device *poDevice = m_poSettings->poGetDevice(static_cast<uint32_t>(lDevice));
    const QString sName = poDevice->sGetName();
    // A card seen for the first time starts open if it is the only one and closed otherwise. A
    // known card keeps its entry.
    if (!oOpen.contains(sName))
        oOpen.insert(sName, m_poSettings->bSingleDevice());
    auto *poCell = new TableItem(poDevice->sGetDisplayName(), TableItem::KIND_CARD);
    poCell->lCellRole = 1;
    poCell->lDeviceIndex = lDevice;
    poCell->poDevice = poDevice;
    poCell->poTrigSetting = m_poSettings->poGetTriggerSetting(static_cast<uint32_t>(lDevice));
    poCell->poClkSetting = m_poSettings->poGetClkSetting(static_cast<uint32_t>(lDevice));
    poCell->setFlags(Qt::ItemIsEnabled);
    const QVX_SettingMode *poMode = m_poSettings->poGetSettingMode();
    // With several cards the trigger is set on the master alone unless the mode flag is set. With
    // lTrigMaster 1 out of three cards, cards 0 and 2 are disabled and shown closed. Their map
    // entries are not changed, so a card opens again as before once it becomes the master.
    const bool bEnabled = bSingleDevice || (poMode && poMode->bIsModeFlag0()) || lDevice == lTrigMaster;
    poCell->vSetEnabled(bEnabled);
    poCell->vSetExpanded(bEnabled && oOpen.value(sName));
    return poCell;
}

// Writes a pulse width in the chosen unit. Time is the count multiplied by the sample period: with
// a period of 0.01, 500 samples give 5 in the microsecond unit. Without a clock there is no
// period, so the text falls back to samples.
QString QVX_DlgTrigSettings::sPwText(uint64_t qwSamples, const QVX_SettingClk *poClock) const
{
    if (bPwInSamples || !poClock)
        return QVX_UnitValue(QVX_UnitValue::UNIT_SAMPLES, 3, static_cast<double>(qwSamples)).sGetDisplayText();
    return QVX_UnitValue(QVX_UnitValue::UNIT_US, 3, static_cast<double>(qwSamples) * poClock->dGetSamplePeriod())
        .sGetDisplayText();
}

// Runs over all cards and not just the edited one, so that no source on another card stays
// selected. m_poSettings must not be null.
void QVX_DlgTrigSettings::vClearAllMasks()
{
    for (uint32_t i = 0; i < m_poSettings->dwGetDeviceCount(); ++i) {
        if (QVX_SettingTrigger *poTrig = m_poSettings->poGetTriggerSetting(i))
            poTrig->vClearChMasks();
    }
}

bool QVX_DlgTrigSettings::bFirstPass(QWidget *poEditor)
{
    // The view and the editor's own signals may both end one edit (commit,
    // then close): it counts once.
    if (poEditor == this || !poEditor)
        return true;
    // Only the pointer of the latest editor is kept, and it is compared but not followed, as the
    // editor may be gone by then. A commit followed by a close of the same editor gives true, then
    // false. Calls with null or the dialog itself stand for no editor and do not change the stored
    // pointer.
    if (m_poDoneEditor == poEditor)
        return false;
    m_poDoneEditor = poEditor;
    return true;
}
