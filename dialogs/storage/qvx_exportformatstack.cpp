// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/qvx_exportformatstack.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "qvxe_structs.h"

namespace {

// The pages belong to the export dialog's form: their texts translate in
// its context.
QString sForm(const char* pszText)
{
    // The literal is the lookup key, so it must match the form's source text exactly. Without a
    // translation for it the literal itself is returned.
    return QCoreApplication::translate("QVX_DlgExportChannelClass", pszText);
}

// One combo entry: the untranslated text, which poNewCombo() runs through sForm(), and the option
// value stored with it.
struct Entry {
    const char* pszText;
    uint32_t dwValue;
};

// Entries keep the order of the list, and the value goes into the user role, where findData() and
// itemData() look by default. An empty list gives an empty combo, which the MAT page relies on.
QComboBox* poNewCombo(QWidget* poParent, const char* pszName, std::initializer_list<Entry> loEntries)
{
    auto* poCombo = new QComboBox(poParent);
    poCombo->setObjectName(QString::fromLatin1(pszName));
    for (const Entry& roEntry : loEntries)
        poCombo->addItem(sForm(roEntry.pszText), roEntry.dwValue);
    return poCombo;
}

// A titled group holding one widget.
QGroupBox* poNewGroup(QWidget* poParent, const char* pszName, const char* pszTitle, QWidget* poContent)
{
    auto* poGroup = new QGroupBox(sForm(pszTitle), poParent);
    poGroup->setObjectName(QString::fromLatin1(pszName));
    auto* poLayout = new QVBoxLayout(poGroup);
    // The content arrives with the page as its parent. From here the group owns it, so hiding,
    // disabling or deleting the group takes the content along.
    poContent->setParent(poGroup);
    poLayout->addWidget(poContent);
    return poGroup;
}

// The page comes without a layout; the build method that asked for it adds one, and the
// constructor then puts the page into the stack.
QWidget* poNewPage(QWidget* poParent, const char* pszName)
{
    auto* poPage = new QWidget(poParent);
    poPage->setObjectName(QString::fromLatin1(pszName));
    return poPage;
}

}  // namespace

// The order of the addWidget() calls fixes the page indexes: ASCII 0, VCD 1, binary 2, WAVE 3,
// native 4, MAT 5. The page, group and combo members have no value until their build method has
// run.
QVX_ExportFormatStack::QVX_ExportFormatStack(QWidget* poParent) : QStackedWidget(poParent)
{
    setObjectName(QStringLiteral("poFileSettingsStack"));
    addWidget(poBuildASCIIPage());
    addWidget(poBuildVCDPage());
    addWidget(poBuildSortingPage("poPageBinary", "poBinaryDataOrgGroupBox", "poBinaryDataOrgComboBox",
                                 &poBinaryDataOrgGroupBox, &poBinaryDataOrgComboBox));
    // The shared builder does not know which page member it serves, so the page is fetched back by
    // index: ASCII took 0 and VCD 1, which leaves 2 for this one. A page inserted further up would
    // shift this index and the two below, and the members would point at the wrong pages.
    poPageBinary = widget(2);
    addWidget(poBuildSortingPage("poPageWave", "poWaveDataOrgGroupBox", "poWaveDataOrgComboBox",
                                 &poWaveDataOrgGroupBox, &poWaveDataOrgComboBox));
    poPageWave = widget(3);
    addWidget(poBuildSortingPage("poPageQVX", "poQVXDataOrgGroupBox", "poQVXDataOrgComboBox",
                                 &poQVXDataOrgGroupBox, &poQVXDataOrgComboBox));
    poPageQVX = widget(4);
    addWidget(poBuildMatlabPage());
}

// Makes the controls as children of the page, wraps the combos and the spin box in titled groups
// and places those on a grid of two columns. No option is chosen here: a filled combo starts on
// its first entry, "X & Y" for the values, until the dialog selects another by value.
QWidget* QVX_ExportFormatStack::poBuildASCIIPage()
{
    poPageASCII = poNewPage(this, "poPageASCII");
    auto* poGrid = new QGridLayout(poPageASCII);
    poGrid->setContentsMargins(0, 0, 0, 0);

    poValueComboBox = poNewCombo(poPageASCII, "poValueComboBox",
                                 {{"X & Y", QVXE_ASCII_VALUES_XY},
                                  {"Y", QVXE_ASCII_VALUES_Y},
                                  {"Index & Y", QVXE_ASCII_VALUES_IY},
                                  {"Index & X & Y", QVXE_ASCII_VALUES_IXY}});
    poValueComboBox->setToolTip(sForm("Defines the values to write to ASCII file."));
    poValueGroupBox = poNewGroup(poPageASCII, "poValueGroupBox", "Values", poValueComboBox);

    poColumnComboBox = poNewCombo(poPageASCII, "poColumnComboBox",
                                  {{"Fixed width", QVXE_ASCII_COL_FIXED},
                                   {"Separated by spaces", QVXE_ASCII_COL_SPACE},
                                   {"Separated by tabs", QVXE_ASCII_COL_TAB},
                                   {"Separated by comma", QVXE_ASCII_COL_COMMA},
                                   {"Separated by semicolon", QVXE_ASCII_COL_SEMICOLON},
                                   {"Separated by colon", QVXE_ASCII_COL_COLON}});
    poColumnComboBox->setToolTip(sForm("Defines how data columns are separated."));
    poColumnGroupBox = poNewGroup(poPageASCII, "poColumnGroupBox", "Columns", poColumnComboBox);

    poDataFormatComboBox = poNewCombo(poPageASCII, "poDataFormatComboBox",
                                      {{"12.34 (dot)", QVXE_ASCII_FORMAT_DOT},
                                       {"12,34 (comma)", QVXE_ASCII_FORMAT_COMMA},
                                       {"Signed int", QVXE_ASCII_FORMAT_SIGNED},
                                       {"0x123 (hex)", QVXE_ASCII_FORMAT_HEX},
                                       {"1.234e01 (scientific)", QVXE_ASCII_FORMAT_SCIENT}});
    poDataFormatComboBox->setToolTip(sForm("Format of data."));
    poDataGroupBox = poNewGroup(poPageASCII, "poDataGroupBox", "Data format", poDataFormatComboBox);

    poPrecisionSpinBox = new QSpinBox(poPageASCII);
    poPrecisionSpinBox->setObjectName(QStringLiteral("poPrecisionSpinBox"));
    // A new spin box holds 0; setting the range lifts it to 1, so a reader gets a value from 1 to
    // 255 even before the dialog has set one.
    poPrecisionSpinBox->setRange(1, 255);
    poPrecisionSpinBox->setToolTip(sForm("Number of digits after decimal mark."));
    poPrecisionGroupBox = poNewGroup(poPageASCII, "poPrecisionGroupBox", "Precision", poPrecisionSpinBox);

    // The doubled backslashes make the user read \n and \r as text. The line break to write is
    // told by the entry's value, not by its text.
    poNewlineComboBox = poNewCombo(poPageASCII, "poNewlineComboBox",
                                   {{"Line feed (\\n)", QVXE_ASCII_WRAP_LF},
                                    {"Carriage return (\\r)", QVXE_ASCII_WRAP_CR},
                                    {"Carriage return and line feed (\\r\\n)", QVXE_ASCII_WRAP_CRLF}});
    poNewlineComboBox->setToolTip(sForm("Character used to mark a line feed."));
    poNewlineGroupBox = poNewGroup(poPageASCII, "poNewlineGroupBox", "Newline character", poNewlineComboBox);

    poPrintChannelHeaderCheckBox = new QCheckBox(sForm("Print channel header"), poPageASCII);
    poPrintChannelHeaderCheckBox->setObjectName(QStringLiteral("poPrintChannelHeaderCheckBox"));
    poPrintChannelHeaderCheckBox->setToolTip(sForm("Check if you want some basic channel information in the file."));
    poCheckBoxClipboard = new QCheckBox(sForm("Copy to clipboard"), poPageASCII);
    poCheckBoxClipboard->setObjectName(QStringLiteral("poCheckBoxClipboard"));
    poCheckBoxClipboard->setToolTip(sForm("Copy the ASCII data to clipboard instead of storing it to a file"));

    poGrid->addWidget(poValueGroupBox, 0, 0);
    poGrid->addWidget(poColumnGroupBox, 0, 1);
    poGrid->addWidget(poDataGroupBox, 1, 0);
    poGrid->addWidget(poPrecisionGroupBox, 1, 1);
    poGrid->addWidget(poNewlineGroupBox, 2, 0);
    // The two check boxes share the grid cell beside the newline group; the stretch below keeps
    // them at its top edge when the cell grows.
    auto* poChecks = new QVBoxLayout();
    poChecks->addWidget(poPrintChannelHeaderCheckBox);
    poChecks->addWidget(poCheckBoxClipboard);
    poChecks->addStretch(1);
    poGrid->addLayout(poChecks, 2, 1);
    return poPageASCII;
}

// The two groups are not kept in members, unlike those of the ASCII page, so code that needs one
// has to find it by its object name.
QWidget* QVX_ExportFormatStack::poBuildVCDPage()
{
    poPageVCD = poNewPage(this, "poPageVCD");
    auto* poLayout = new QVBoxLayout(poPageVCD);
    poLayout->setContentsMargins(0, 0, 0, 0);
    poVCDAnalogComboBox = poNewCombo(poPageVCD, "poVCDAnalogComboBox",
                                     {{"Wire", QVXE_VCD_ANALOG_WIRE}, {"Integer", QVXE_VCD_ANALOG_INTEGER}});
    poVCDDigitalComboBox = poNewCombo(poPageVCD, "poVCDDigitalComboBox",
                                      {{"Single bit", QVXE_VCD_DIGITAL_BIT}, {"Group", QVXE_VCD_DIGITAL_GROUPS}});
    poLayout->addWidget(poNewGroup(poPageVCD, "poVCDAnalogGroupBox", "Analog settings", poVCDAnalogComboBox));
    poLayout->addWidget(poNewGroup(poPageVCD, "poVCDDigitalGroupBox", "Digital settings", poVCDDigitalComboBox));
    poLayout->addStretch(1);
    return poPageVCD;
}

// Returns the page and hands the group and combo out through ppoGroup and ppoCombo, which must not
// be null since they are written without a check. The combo is made first because the group takes
// it as its content.
QWidget* QVX_ExportFormatStack::poBuildSortingPage(const char* pszPage, const char* pszGroup, const char* pszCombo,
                                                   QGroupBox** ppoGroup, QComboBox** ppoCombo)
{
    QWidget* poPage = poNewPage(this, pszPage);
    auto* poLayout = new QVBoxLayout(poPage);
    poLayout->setContentsMargins(0, 0, 0, 0);
    *ppoCombo = poNewCombo(poPage, pszCombo,
                           {{"Auto", QVXE_SORTING_AUTO},
                            {"Linear", QVXE_SORTING_LINEAR},
                            {"Alternating", QVXE_SORTING_ALTERNATING}});
    *ppoGroup = poNewGroup(poPage, pszGroup, "Data organization", *ppoCombo);
    poLayout->addWidget(*ppoGroup);
    poLayout->addStretch(1);
    return poPage;
}

QWidget* QVX_ExportFormatStack::poBuildMatlabPage()
{
    poPageMatlab = poNewPage(this, "poPageMatlab");
    auto* poLayout = new QVBoxLayout(poPageMatlab);
    poLayout->setContentsMargins(0, 0, 0, 0);
    poGroupMatlabSettings = new QGroupBox(sForm("Matlab Export Data Settings"), poPageMatlab);
    poGroupMatlabSettings->setObjectName(QStringLiteral("poGroupMatlabSettings"));
    auto* poGrid = new QGridLayout(poGroupMatlabSettings);
    // Both helpers read poGroupMatlabSettings when they are called and make it the parent, so the
    // group has to exist before their first use.
    auto fnLabel = [this](const char* pszName, const char* pszText) {
        auto* poLabel = new QLabel(sForm(pszText), poGroupMatlabSettings);
        poLabel->setObjectName(QString::fromLatin1(pszName));
        return poLabel;
    };
    // Without entries the combo has index -1, for which dwValueAt() returns 0, until the dialog
    // adds some.
    auto fnCombo = [this](const char* pszName) { return poNewCombo(poGroupMatlabSettings, pszName, {}); };
    poLabelMatlabDataFormat = fnLabel("poLabelMatlabDataFormat", "Data Format (Y-Scale):");
    poLabelMatlabUnitScaleY = fnLabel("poLabelMatlabUnitScaleY", "Amplitude Unit:");
    poLabelMatlabUnitScaleX = fnLabel("poLabelMatlabUnitScaleX", "Time Unit:");
    poComboBoxMatlabDataFormat = fnCombo("poComboBoxMatlabDataFormat");
    poComboMatlabUnitScaleY = fnCombo("poComboMatlabUnitScaleY");
    poComboMatlabUnitScaleX = fnCombo("poComboMatlabUnitScaleX");
    poComboBoxMatlabTimestamps = fnCombo("poComboBoxMatlabTimestamps");
    poCheckBoxMatlabTime = new QCheckBox(sForm("Create Time Data (X-Scale)"), poGroupMatlabSettings);
    poCheckBoxMatlabTime->setObjectName(QStringLiteral("poCheckBoxMatlabTime"));
    // The trailing blanks belong to the translation key as well as to the label. Trimming them
    // would miss a translation recorded with them, and would make the check box narrower.
    poCheckBoxMatlabTimestamps = new QCheckBox(sForm("Add Timestamps                 "), poGroupMatlabSettings);
    poCheckBoxMatlabTimestamps->setObjectName(QStringLiteral("poCheckBoxMatlabTimestamps"));

    poGrid->addWidget(poLabelMatlabDataFormat, 0, 0);
    poGrid->addWidget(poComboBoxMatlabDataFormat, 0, 1);
    poGrid->addWidget(poLabelMatlabUnitScaleY, 1, 0);
    poGrid->addWidget(poComboMatlabUnitScaleY, 1, 1);
    // The check box spans both columns, with the time unit it goes with in the row below.
    poGrid->addWidget(poCheckBoxMatlabTime, 2, 0, 1, 2);
    poGrid->addWidget(poLabelMatlabUnitScaleX, 3, 0);
    poGrid->addWidget(poComboMatlabUnitScaleX, 3, 1);
    poGrid->addWidget(poCheckBoxMatlabTimestamps, 4, 0);
    poGrid->addWidget(poComboBoxMatlabTimestamps, 4, 1);
    poLayout->addWidget(poGroupMatlabSettings);
    poLayout->addStretch(1);
    return poPageMatlab;
}

// A stacked layout takes its size from the largest page, but a page whose policy is Ignored counts
// as zero. Giving that policy to the pages not shown leaves the shown one to decide the size.
// Until the first call the pages have their default policies and the largest one rules.
void QVX_ExportFormatStack::vShowPage(QWidget* poPage)
{
    for (int i = 0; i < count(); ++i) {
        QWidget* po = widget(i);
        const QSizePolicy::Policy ePolicy = po == poPage ? QSizePolicy::Preferred : QSizePolicy::Ignored;
        po->setSizePolicy(ePolicy, ePolicy);
    }
    // poPage has to be a page of this stack. A null or foreign widget matches nothing in the loop,
    // so the pages would be left Ignored and the current page would not change.
    setCurrentWidget(poPage);
    // Makes the parent layout ask for the size hint again, now that it follows the new page.
    updateGeometry();
}

// The first entry wins if two carry the same value, and a disabled entry is selected like any
// other. A change of index emits the combo's signals before this returns, so slots connected to
// them run in between; selecting the current entry again emits nothing.
void QVX_ExportFormatStack::vSelectByValue(QComboBox* poCombo, uint32_t dwValue)
{
    poCombo->setCurrentIndex(poCombo->findData(dwValue));
}

// An index past the end also gives 0, because the invalid variant returned for it converts to 0.
// If an entry carries the value 0 itself, the result alone does not tell the two cases apart.
uint32_t QVX_ExportFormatStack::dwValueAt(const QComboBox* poCombo, int lIndex)
{
    return lIndex < 0 ? 0u : poCombo->itemData(lIndex).toUInt();
}

// Works on the standard item model a QComboBox has by default. With another model, or an index
// outside the list, nothing happens. Disabling stops the user from picking the entry but does not
// deselect it: a current entry stays current, and the caller has to choose another.
void QVX_ExportFormatStack::vSetEntryEnabled(QComboBox* poCombo, int lIndex, bool bEnabled)
{
    auto* poModel = qobject_cast<QStandardItemModel*>(poCombo->model());
    if (QStandardItem* poItem = poModel ? poModel->item(lIndex) : nullptr)
        poItem->setEnabled(bEnabled);
}

// False also for index -1, an index past the end, or a model other than the standard item model,
// so a caller may pass currentIndex() without checking it first.
bool QVX_ExportFormatStack::bIsEntryEnabled(const QComboBox* poCombo, int lIndex)
{
    auto* poModel = qobject_cast<QStandardItemModel*>(poCombo->model());
    QStandardItem* poItem = poModel ? poModel->item(lIndex) : nullptr;
    return poItem && poItem->isEnabled();
}
