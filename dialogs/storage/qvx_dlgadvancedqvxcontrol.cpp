// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/storage/qvx_dlgadvancedqvxcontrol.h"

#include "automation/qvx_outputfile.h"
#include "dialogs/panels/qvx_dlgoutputtext.h"
#include "dialogs/storage/delegatedirectaccesstable.h"
#include "dialogs/storage/qvx_dactablelayout.h"
#include "dialogs/storage/qvx_dlgadvanceddactable.h"
#include "settings/directdriveraccesslist.h"
#include "settings/devices/qvx_device.h"
#include "settings/qvx_settings.h"
#include "settings/setupfile/setupfilelimits.h"

#include "qvxe_source/cards/qvxe_regnames.h"

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextStream>
#include <QVBoxLayout>
#include <QtDebug>

namespace {
// The two mode words a list file may end with. Saving writes them and loading compares the whole
// line with them, so a changed spelling would make lists already saved load without their mode.
const QString sAtStart = QStringLiteral("AtStart");
const QString sImmediate = QStringLiteral("Immediate");
// Column order of the table. The header labels and the width array in vBuildForm follow the same
// order, and the drag feedback selects columns 0 to 4, so a moved or added column has to be
// carried through all three.
constexpr int kColCard = 0, kColRegister = 1, kColWidth = 2, kColDirection = 3, kColValue = 4, kColEnabled = 5,
              kColComment = 6;
constexpr int kRowHeight = 22;

// Shared by the three actions that turn rows into entries and can be refused by a register text:
// the direct run, the arming at start, and the save.
void vShowUnknownRegister(QWidget *poParent, const QString &sRegister)
{
    QMessageBox::critical(poParent, QObject::tr("Unknown register"),
                          QObject::tr("Unknown register for direct driver access") + QStringLiteral(": ") + sRegister);
}

// The engine's register names, one item per entry with its id as user
// data, shared by every register chooser of the table (1655 items each
// would cost a copy per row), and the first entry of every id.
struct RegisterNames {
    QStandardItemModel *poModel = nullptr;
    // Maps an id to its row in poModel. When several names share an id, the first one in the
    // engine's order wins, and this is the name a loaded register number is shown with.
    QHash<qint64, int> oRowOfId;
};

// Builds the shared model on the first call and returns the same one afterwards. GUI objects are
// created here, so the application object has to exist by then.
const RegisterNames &oRegisterNames()
{
    static RegisterNames s_o;
    if (!s_o.poModel) {
        // The application is the parent, so a chooser that is deleted with its row leaves the
        // model alone for the other rows.
        s_o.poModel = new QStandardItemModel(QCoreApplication::instance());
        for (uint32_t i = 0;; ++i) {
            const QVXENameEntry *poEntry = poRegisterEntry(i);
            // The table has no count; it ends at the first entry that is missing, has the id -1 or
            // has no text. One item is appended per pass, so index i is also the model row that
            // the hash stores.
            if (!poEntry || poEntry->llValue == -1 || !poEntry->pszText)
                break;
            auto *poItem = new QStandardItem(QString::fromLatin1(poEntry->pszText));
            poItem->setData(static_cast<qlonglong>(poEntry->llValue), Qt::UserRole);
            poItem->setEditable(false);
            s_o.poModel->appendRow(poItem);
            if (!s_o.oRowOfId.contains(poEntry->llValue))
                s_o.oRowOfId.insert(poEntry->llValue, static_cast<int>(i));
        }
    }
    return s_o;
}

// Turns the text of the "Bit" column into an entry type. Anything but "64" and "D64" counts as 32
// bit, including the empty string callers pass when the cell does not exist.
uint32_t dwWidthType(const QString &sWidth)
{
    if (sWidth == QLatin1String("64"))
        return DirectDriverAccessEntry::TYPE_INT64;
    if (sWidth == QLatin1String("D64"))
        return DirectDriverAccessEntry::TYPE_DOUBLE;
    return DirectDriverAccessEntry::TYPE_INT32;
}

// The entry's value as the list file writes it.
QString sValueText(const DirectDriverAccessEntry &oEntry)
{
    const QString sPrefix = oEntry.bHex ? QStringLiteral("0x") : QString();
    switch (oEntry.dwType) {
    case DirectDriverAccessEntry::TYPE_INT64:
        // Hexadecimal output goes through the unsigned type so that the bit pattern is printed: a
        // 32-bit -1 becomes 0xffffffff. The digits are not padded here; bInsertRow fills them up
        // when the line is read again.
        return sPrefix + (oEntry.bHex ? QString::number(static_cast<quint64>(oEntry.qwValue), 16)
                                      : QString::number(static_cast<qint64>(oEntry.qwValue)));
    case DirectDriverAccessEntry::TYPE_DOUBLE:
        return sPrefix + QString::number(oEntry.dValue, 'g', 6);
    default:
        return sPrefix + (oEntry.bHex ? QString::number(static_cast<uint32_t>(oEntry.dwValue), 16)
                                      : QString::number(oEntry.dwValue));
    }
}

}  // namespace

// Holds an editable list of register accesses on its first tab and one tab per calibration table
// of each card behind it. Rows become entries of the program's DirectDriverAccessList, which is
// run at once, on every change, or when the hardware starts; slSettingsChanged then puts the read
// values back into the rows. The DAC tables use the same list, so m_bListIsMine records whose
// entries it holds. The form has to be built first, because the DAC tables are added to its tab
// widget.
QVX_DlgAdvancedQVXControl::QVX_DlgAdvancedQVXControl(QVX_Control *poControl, QVX_Settings *poSettings, QVX_DlgOutputText *poOutput, QWidget *poParent)
    : QVX_SetupDialog(poParent), m_poControl(poControl), m_poSettings(poSettings), m_poOutput(poOutput)
{
    vBuildForm();
    vCreateDACTables();
    // The first DAC tab, when there is one.
    if (poTabWidget->count() > 1)
        poTabWidget->setCurrentIndex(1);
}

// Creates the access tab and wires it up. The table starts without rows; everything inside a row,
// with its own connections, is made later by vInsertDefaultRow.
void QVX_DlgAdvancedQVXControl::vBuildForm()
{
    setObjectName(QStringLiteral("DlgAdvancedQVXControl"));
    auto *poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(2, 2, 2, 2);
    poTabWidget = new QTabWidget(this);
    poTabWidget->setObjectName(QStringLiteral("poTabWidget"));
    poLayout->addWidget(poTabWidget);
    poTabDirectDrvAccess = new QWidget(poTabWidget);
    poTabDirectDrvAccess->setObjectName(QStringLiteral("poTabDirectDrvAccess"));
    poTabWidget->addTab(poTabDirectDrvAccess, tr("Direct Drv Access"));

    auto *poTabLayout = new QVBoxLayout(poTabDirectDrvAccess);
    poTableDirectDrvAccess = new QTableWidget(0, 7, poTabDirectDrvAccess);
    poTableDirectDrvAccess->setObjectName(QStringLiteral("poTableDirectDrvAccess"));
    poTableDirectDrvAccess->setDragDropMode(QAbstractItemView::DragDrop);
    poTableDirectDrvAccess->setDragEnabled(true);
    poTableDirectDrvAccess->setAcceptDrops(true);
    // No drop indicator is drawn, because eventFilter marks the target by selecting the row under
    // the pointer.
    poTableDirectDrvAccess->setDropIndicatorShown(false);
    poTableDirectDrvAccess->setAlternatingRowColors(true);
    poTableDirectDrvAccess->setSelectionMode(QAbstractItemView::SingleSelection);
    poTableDirectDrvAccess->setSelectionBehavior(QAbstractItemView::SelectRows);
    poTableDirectDrvAccess->verticalHeader()->hide();
    poTableDirectDrvAccess->horizontalHeader()->setStretchLastSection(true);
    poTableDirectDrvAccess->setHorizontalHeaderLabels(
        {tr("Card"), tr("Register"), tr("Bit"), tr("R/W"), tr("Value"), tr("Enabled"), tr("Comment")});
    poTableDirectDrvAccess->horizontalHeader()->setMinimumSectionSize(20);
    // The -1 leaves "Enabled" at its default width, and the last column stretches over whatever
    // room is left.
    const int alWidths[] = {120, 180, 30, 45, 250, -1, 300};
    for (int j = 0; j < 7; ++j) {
        if (alWidths[j] > 0)
            poTableDirectDrvAccess->setColumnWidth(j, alWidths[j]);
    }
    poTableDirectDrvAccess->verticalHeader()->setMinimumSectionSize(kRowHeight);
    poTableDirectDrvAccess->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    poTableDirectDrvAccess->verticalHeader()->setDefaultSectionSize(kRowHeight);
    poTabLayout->addWidget(poTableDirectDrvAccess, 1);

    // Auto-default is off so that Enter pressed in a value or comment field cannot click one of
    // these buttons.
    auto poButton = [this](const char *pszName, const QString &sText) {
        auto *po = new QPushButton(sText, poTabDirectDrvAccess);
        po->setObjectName(QLatin1String(pszName));
        po->setAutoDefault(false);
        return po;
    };
    auto *poEditRow = new QHBoxLayout;
    poButtonAddElement = poButton("poButtonAddElement", tr("Add element"));
    poButtonDeleteElement = poButton("poButtonDeleteElement", tr("Delete element"));
    poButtonClear = poButton("poButtonClear", tr("Clear list"));
    poButtonDrvAccessLoad = poButton("poButtonDrvAccessLoad", tr("Load"));
    poButtonDrvAccessSave = poButton("poButtonDrvAccessSave", tr("Save"));
    for (QPushButton *po :
         {poButtonAddElement, poButtonDeleteElement, poButtonClear, poButtonDrvAccessLoad, poButtonDrvAccessSave})
        poEditRow->addWidget(po);
    poEditRow->addStretch(1);
    poTabLayout->addLayout(poEditRow);
    auto *poRunRow = new QHBoxLayout;
    poButtonAccessStart = poButton("poButtonAccessStart", tr("Access driver before start"));
    poButtonAccessStart->setCheckable(true);
    poButtonAccessDirect = poButton("poButtonAccessDirect", tr("Access driver directly"));
    poButtonAccessImmediat = poButton("poButtonAccessImmediat", tr("Access driver immediately"));
    poButtonAccessImmediat->setCheckable(true);
    poButtonAccessImmediat->setToolTip(
        tr("If locked changes to the Register or Value field will access the driver immediately"));
    for (QPushButton *po : {poButtonAccessStart, poButtonAccessDirect, poButtonAccessImmediat})
        poRunRow->addWidget(po);
    poRunRow->addStretch(1);
    poTabLayout->addLayout(poRunRow);
    // Nothing is selected yet; slDrvAccessTableSelectionChanged enables the button as soon as a
    // row is.
    poButtonDeleteElement->setEnabled(false);

    // An item view receives its mouse and drag events on the viewport, so the filter has to sit
    // there and not on the table itself.
    poTableDirectDrvAccess->viewport()->installEventFilter(this);
    auto *poDelegate = new DelegateDirectAccessTable(m_poSettings, this);
    poTableDirectDrvAccess->setItemDelegate(poDelegate);

    connect(poButtonAddElement, &QPushButton::clicked, this, &QVX_DlgAdvancedQVXControl::slAddRowToDrvAccessTable);
    connect(poButtonDeleteElement, &QPushButton::clicked, this,
            &QVX_DlgAdvancedQVXControl::slDeleteSelectedRowFromDrvAccessTable);
    // The lambdas drop the bool that clicked carries. Here it would land in bClearWithoutAsking,
    // and for load and save they pick the overload that asks for a path.
    connect(poButtonClear, &QPushButton::clicked, this, [this] { slClearDrvAccessTable(false); });
    connect(poButtonDrvAccessLoad, &QPushButton::clicked, this, [this] { slLoadDrvAccessFile(); });
    connect(poButtonDrvAccessSave, &QPushButton::clicked, this, [this] { slSaveDrvAccessFile(); });
    connect(poButtonAccessDirect, &QPushButton::clicked, this, &QVX_DlgAdvancedQVXControl::slDrvAccessDirect);
    connect(poButtonAccessStart, &QPushButton::toggled, this, &QVX_DlgAdvancedQVXControl::slDrvAccessStart);
    connect(poButtonAccessImmediat, &QPushButton::toggled, this,
            &QVX_DlgAdvancedQVXControl::slDrvAccessDirectImmediat);
    connect(poTableDirectDrvAccess, &QTableWidget::cellDoubleClicked, this,
            &QVX_DlgAdvancedQVXControl::slDrvAccessTableCellDoubleClicked);
    connect(poTableDirectDrvAccess, &QTableWidget::cellPressed, this,
            &QVX_DlgAdvancedQVXControl::slDrvAccessTableCellPressed);
    connect(poTableDirectDrvAccess, &QTableWidget::cellChanged, this,
            &QVX_DlgAdvancedQVXControl::slDrvAccessTableCellChanged);
    connect(poTableDirectDrvAccess, &QTableWidget::itemSelectionChanged, this,
            &QVX_DlgAdvancedQVXControl::slDrvAccessTableSelectionChanged);
    // Editors opened by the delegate report here when they close. A combo box is taken as the card
    // chooser; for other editors the call only matters while immediate access is on.
    connect(poDelegate, &QAbstractItemDelegate::closeEditor, this,
            [this](QWidget *poEditor) { slUpdateDrvAccessTable(poEditor); });
    // Qt calls slots in the order they were connected. These connections come after the working
    // ones above, so a receiver of sigNotifySettingsChanged finds the table already changed.
    for (QPushButton *po : {poButtonAddElement, poButtonDeleteElement, poButtonClear, poButtonDrvAccessLoad,
                            poButtonDrvAccessSave, poButtonAccessStart, poButtonAccessDirect, poButtonAccessImmediat})
        connect(po, &QPushButton::clicked, this, &QVX_DlgAdvancedQVXControl::sigNotifySettingsChanged);
    connect(poTableDirectDrvAccess, &QTableWidget::cellDoubleClicked, this,
            &QVX_DlgAdvancedQVXControl::sigNotifySettingsChanged);
    connect(poDelegate, &QAbstractItemDelegate::closeEditor, this,
            &QVX_DlgAdvancedQVXControl::sigNotifySettingsChanged);
}

// Adds a tab for every table layout of every card. Without settings the card count is 0, so
// m_poSettings is not null inside the loop; an index without a device is skipped.
void QVX_DlgAdvancedQVXControl::vCreateDACTables()
{
    DirectDriverAccessList *poList = m_poSettings ? m_poSettings->poGetDirectDriverAccessList() : nullptr;
    const uint32_t dwCards = m_poSettings ? m_poSettings->dwGetDeviceCount() : 0;
    for (uint32_t i = 0; i < dwCards; ++i) {
        QVX_Device *poDevice = m_poSettings->poGetDevice(i);
        if (!poDevice)
            continue;
        for (const QVX_DACTableLayout::Tab &oTab : QVX_DACTableLayout::voTabs(*poDevice)) {
            auto *poTable = new QVX_DlgAdvancedDACTable(poDevice, m_poControl, poList, oTab.lsColumns, this);
            for (const DACTableRow &oRow : oTab.voRows)
                poTable->vAddRow(oRow);
            poTabWidget->addTab(poTable, oTab.sTitle);
        }
    }
    // Emitted once, after all tables exist, so that a single emission covers the tables of every
    // card.
    Q_EMIT sigReloadValues();
}

// Passes the reload request of one table on to all of them, since a calibration reload in one tab
// can change what the others show.
void QVX_DlgAdvancedQVXControl::slRequestReload()
{
    Q_EMIT sigReloadValues();
}

// Null when the row does not exist or the cell holds another kind of widget. The same holds for
// the two field getters below, and callers that may meet such a row test the result.
QComboBox *QVX_DlgAdvancedQVXControl::poRegisterBox(int lRow) const
{
    return qobject_cast<QComboBox *>(poTableDirectDrvAccess->cellWidget(lRow, kColRegister));
}

QLineEdit *QVX_DlgAdvancedQVXControl::poValueField(int lRow) const
{
    return qobject_cast<QLineEdit *>(poTableDirectDrvAccess->cellWidget(lRow, kColValue));
}

QLineEdit *QVX_DlgAdvancedQVXControl::poCommentField(int lRow) const
{
    return qobject_cast<QLineEdit *>(poTableDirectDrvAccess->cellWidget(lRow, kColComment));
}

// The output window is optional; without one the message is dropped.
void QVX_DlgAdvancedQVXControl::vOutput(const QString &sText)
{
    if (m_poOutput)
        m_poOutput->vAppendText(sText);
}

// Creates a complete row with its default state: first card, no register, 64 bit, READ, enabled.
// bInsertRow starts from this row and overwrites the cells its line names, so these defaults also
// apply to fields a short line leaves out.
void QVX_DlgAdvancedQVXControl::vInsertDefaultRow(int lRow)
{
    QTableWidget *po = poTableDirectDrvAccess;
    // Keeps cellChanged quiet while cells are still missing. Only the table's own signals are
    // blocked; the row's widgets are separate objects and get connected at the end.
    const QSignalBlocker oBlock(po);
    po->insertRow(lRow);
    po->setRowHeight(lRow, kRowHeight);
    const QVX_Device *poFirst = m_poSettings ? m_poSettings->poGetDevice(0) : nullptr;
    po->setItem(lRow, kColCard, new QTableWidgetItem(poFirst ? poFirst->sGetName() : QString()));

    auto *poRegister = new QComboBox;
    poRegister->setEditable(true);
    poRegister->setInsertPolicy(QComboBox::NoInsert);
    poRegister->setModel(oRegisterNames().poModel);
    // Setting a model makes a combo box select its first item, which would turn a new row into an
    // access to that register. With no index and an empty text, bRowsToEntries skips the row until
    // a register is chosen.
    poRegister->setCurrentIndex(-1);
    poRegister->setEditText(QString());
    // Child widgets refuse drops, so a row dragged over them still reaches the viewport and its
    // event filter. The value and comment fields do the same.
    poRegister->setAcceptDrops(false);
    poRegister->lineEdit()->setAcceptDrops(false);
    if (QCompleter *poCompleter = poRegister->completer()) {
        // Completion never changes what was typed by itself (a number stays a number).
        poCompleter->setCompletionMode(QCompleter::PopupCompletion);
        // Matches the case-sensitive lookup in slSelectMatchingEntry and bRowsToEntries.
        poCompleter->setCaseSensitivity(Qt::CaseSensitive);
    }
    po->setCellWidget(lRow, kColRegister, poRegister);

    for (const auto &oCell : {qMakePair(kColWidth, QStringLiteral("64")), qMakePair(kColDirection, QStringLiteral("READ"))}) {
        auto *poItem = new QTableWidgetItem(oCell.second);
        poItem->setTextAlignment(Qt::AlignCenter);
        // Not editable: width and direction are switched by double click, so no editor may open on
        // them.
        poItem->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled);
        po->setItem(lRow, oCell.first, poItem);
    }
    auto *poValue = new QLineEdit;
    // A new row reads, and its value field only displays the result. Switching the direction to
    // WRITE makes it editable and focusable.
    poValue->setReadOnly(true);
    poValue->setFocusPolicy(Qt::NoFocus);
    poValue->setAcceptDrops(false);
    po->setCellWidget(lRow, kColValue, poValue);
    auto *poEnabled = new QTableWidgetItem(tr("Enabled"));
    poEnabled->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsDragEnabled);
    poEnabled->setCheckState(Qt::Checked);
    po->setItem(lRow, kColEnabled, poEnabled);
    auto *poComment = new QLineEdit;
    poComment->setAcceptDrops(false);
    po->setCellWidget(lRow, kColComment, poComment);

    // Connected after the defaults are set, so creating a row reports no change by itself.
    connect(poRegister, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgAdvancedQVXControl::sigNotifySettingsChanged);
    connect(poValue, &QLineEdit::textChanged, this, &QVX_DlgAdvancedQVXControl::sigNotifySettingsChanged);
    connect(poComment, &QLineEdit::textChanged, this, &QVX_DlgAdvancedQVXControl::sigNotifySettingsChanged);
    connect(poRegister, &QComboBox::editTextChanged, this, &QVX_DlgAdvancedQVXControl::slSelectMatchingEntry);
    // Hands over the value field and not the combo box that changed, because
    // slUpdateDrvAccessTable takes any combo box for the card chooser and would return before the
    // access.
    connect(poRegister, qOverload<int>(&QComboBox::currentIndexChanged), this,
            [this, poValue] { slUpdateDrvAccessTable(poValue); });
    connect(poValue, &QLineEdit::editingFinished, this, [this, poValue] { slUpdateDrvAccessTable(poValue); });
}

// The empty line asks bInsertRow for a plain default row at the end, which then becomes the
// current one.
void QVX_DlgAdvancedQVXControl::slAddRowToDrvAccessTable()
{
    const int lRow = poTableDirectDrvAccess->rowCount();
    bInsertRow(lRow, QString());
    poTableDirectDrvAccess->setCurrentItem(poTableDirectDrvAccess->item(lRow, kColCard));
}

// Removes a row and returns it as text. The line has to be built first, since removeRow deletes
// the row's items and widgets. An index out of range changes nothing and returns an empty string.
QString QVX_DlgAdvancedQVXControl::sTakeRow(int lRow)
{
    if (lRow < 0 || lRow >= poTableDirectDrvAccess->rowCount())
        return QString();
    const QString sLine = sGetRowLine(lRow);
    poTableDirectDrvAccess->removeRow(lRow);
    // A drag that began on this row no longer has a source, so a later drop must not act on
    // whichever row moved up to its index.
    if (m_lPressedRow == lRow)
        m_lPressedRow = -1;
    return sLine;
}

// lTo is the row's final position. With rows A, B, C, moving 0 to 2 leaves B, C after the removal,
// and inserting at 2 gives B, C, A. Moving 2 to 0 gives C, A, B.
void QVX_DlgAdvancedQVXControl::vMoveRow(int lFrom, int lTo)
{
    const QString sLine = sTakeRow(lFrom);
    bInsertRow(qBound(0, lTo, poTableDirectDrvAccess->rowCount()), sLine.trimmed());
}

void QVX_DlgAdvancedQVXControl::slDeleteSelectedRowFromDrvAccessTable()
{
    const QList<QTableWidgetItem *> lpoSelected = poTableDirectDrvAccess->selectedItems();
    if (lpoSelected.isEmpty())
        return;
    sTakeRow(lpoSelected.first()->row());
    // Taking a row out can hand the selection to a neighbour. Clearing it means that a second
    // press of Delete does not remove another row unasked.
    poTableDirectDrvAccess->clearSelection();
}

void QVX_DlgAdvancedQVXControl::slClearDrvAccessTable(bool bClearWithoutAsking)
{
    if (!bClearWithoutAsking &&
        QMessageBox::question(this, tr("Delete all entries?"), tr("Do you really want to delete all entries?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
        return;
    // Working from the last row upwards keeps the remaining indexes valid.
    while (poTableDirectDrvAccess->rowCount() > 0)
        sTakeRow(poTableDirectDrvAccess->rowCount() - 1);
}

void QVX_DlgAdvancedQVXControl::slDrvAccessTableSelectionChanged()
{
    poButtonDeleteElement->setEnabled(!poTableDirectDrvAccess->selectedItems().isEmpty());
}

// Remembers the row a drag would start from; eventFilter reads it while the row is dragged and
// when it is dropped.
void QVX_DlgAdvancedQVXControl::slDrvAccessTableCellPressed(int lRow, int)
{
    m_lPressedRow = lRow;
}

// Follows the check mark: an unchecked row is greyed out. The check cell and the comment stay
// usable, so the row can be switched on again and annotated.
void QVX_DlgAdvancedQVXControl::slDrvAccessTableCellChanged(int lRow, int lColumn)
{
    if (lColumn != kColEnabled)
        return;
    QTableWidget *po = poTableDirectDrvAccess;
    const QTableWidgetItem *poCheck = po->item(lRow, kColEnabled);
    const bool bEnabled = poCheck && poCheck->checkState() == Qt::Checked;
    // Changing an item's flags is reported as a cell change too, so without the blocker each
    // setFlags below would call this slot again.
    const QSignalBlocker oBlock(po);
    for (int lCol : {kColCard, kColWidth, kColDirection}) {
        if (QTableWidgetItem *poItem = po->item(lRow, lCol))
            poItem->setFlags(bEnabled ? poItem->flags() | Qt::ItemIsEnabled : poItem->flags() & ~Qt::ItemIsEnabled);
    }
    if (QComboBox *poRegister = poRegisterBox(lRow))
        poRegister->setEnabled(bEnabled);
    if (QLineEdit *poValue = poValueField(lRow))
        poValue->setEnabled(bEnabled);
}

// Steps the width through 32, 64, D64 and back to 32, or toggles the direction. Both cells are
// read-only items, so this is how the user changes them.
void QVX_DlgAdvancedQVXControl::slDrvAccessTableCellDoubleClicked(int lRow, int lColumn)
{
    QTableWidget *po = poTableDirectDrvAccess;
    QTableWidgetItem *poItem = po->item(lRow, lColumn);
    if (poItem && lColumn == kColWidth) {
        const QString s = poItem->text();
        poItem->setText(s == QLatin1String("32") ? QStringLiteral("64")
                        : s == QLatin1String("64") ? QStringLiteral("D64")
                                                   : QStringLiteral("32"));
    } else if (poItem && lColumn == kColDirection) {
        QLineEdit *poValue = poValueField(lRow);
        if (poItem->text() != QLatin1String("WRITE")) {
            poItem->setText(QStringLiteral("WRITE"));
            if (poValue) {
                poValue->setReadOnly(false);
                poValue->setFocusPolicy(Qt::StrongFocus);
                QString sValue = poValue->text();
                // The value read last becomes the value to write.
                if (sValue.startsWith(QLatin1String("Read"))) {
                    // Cuts the seven characters of "Read : " and then the hexadecimal part: "Read
                    // : 5000 (0x00001388)" becomes "5000". A double has no bracket, so "Read :
                    // 2.5" simply becomes "2.5". The format comes from slSettingsChanged and has
                    // to stay in step with it.
                    sValue = sValue.mid(7);
                    const int lParen = sValue.indexOf(QLatin1Char('('));
                    if (lParen >= 0) {
                        const int lBlank = sValue.lastIndexOf(QLatin1Char(' '), lParen);
                        sValue = sValue.left(lBlank >= 0 ? lBlank : lParen);
                    }
                    poValue->setText(sValue);
                }
            }
        } else {
            poItem->setText(QStringLiteral("READ"));
            if (poValue) {
                // The text stays in the field until a read result replaces it.
                poValue->setReadOnly(true);
                poValue->setFocusPolicy(Qt::NoFocus);
            }
        }
    }
    po->clearSelection();
}

// Turns a typed or loaded name into a real selection once the whole text equals an entry. A
// partial name or a number finds nothing and stays as text. Selecting emits currentIndexChanged,
// which starts an access when immediate access is on. It relies on sender(), so it has to be
// called through the signal.
void QVX_DlgAdvancedQVXControl::slSelectMatchingEntry(const QString &rsEntry)
{
    auto *poRegister = qobject_cast<QComboBox *>(sender());
    if (!poRegister)
        return;
    const int lFound = poRegister->findText(rsEntry, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (lFound >= 0 && lFound != poRegister->currentIndex())
        poRegister->setCurrentIndex(lFound);
}

void QVX_DlgAdvancedQVXControl::slUpdateDrvAccessTable(QWidget *poWidget)
{
    if (auto *poCard = qobject_cast<QComboBox *>(poWidget)) {
        // The card chooser carries its own cell as a point in the item data, with x as the column
        // and y as the row. Choosing a card only updates that cell and does not access the driver,
        // even in immediate mode.
        const QPoint oCell = poCard->currentData().toPoint();
        if (QTableWidgetItem *poItem = poTableDirectDrvAccess->item(oCell.y(), oCell.x()))
            poItem->setText(poCard->currentText());
        return;
    }
    // Rows made by the line parser (a load, a move) are no change by the user.
    if (m_bImmediate && !m_bLoading)
        slDrvAccessDirect();
}

// Turns the rows into entries, in table order. Rows without a register, writes without a value and
// rows with an unknown card are left out silently. A register text that cannot be resolved stops
// the conversion: rsUnknown gets the text, the result is false, and rloEntries keeps the rows
// before it. Unchecked rows are included, with bActive false.
bool QVX_DlgAdvancedQVXControl::bRowsToEntries(QList<DirectDriverAccessEntry> &rloEntries, QString &rsUnknown) const
{
    QTableWidget *po = poTableDirectDrvAccess;
    static const QRegularExpression s_oSeparators(QStringLiteral("[_ ]"));
    for (int r = 0; r < po->rowCount(); ++r) {
        const QTableWidgetItem *poCardItem = po->item(r, kColCard);
        const QVX_Device *poDevice =
            m_poSettings && poCardItem ? m_poSettings->poGetDeviceByName(poCardItem->text()) : nullptr;
        const QComboBox *poRegister = poRegisterBox(r);
        const QString sRegister = poRegister ? poRegister->currentText() : QString();
        if (sRegister.isEmpty())
            continue;
        bool bDecimal = false;
        const qlonglong llDecimal = sRegister.toLongLong(&bDecimal, 10);
        qlonglong llRegister = 0;
        // A nonzero decimal number is used as the id directly, even if the engine has no name for
        // it. Any other text, "0" and "0x10" included, has to match a register name.
        if (bDecimal && llDecimal != 0) {
            llRegister = sRegister.toLongLong(nullptr, 0);  // C-style: "010" is 8
        } else {
            const int lFound = poRegister->findText(sRegister, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (lFound >= 0)
                llRegister = poRegister->itemData(lFound).toLongLong();
        }
        // Id 0 stands for "not found" here. The card is tested further down, so a bad register is
        // reported even when the row's card is unknown as well.
        if (llRegister == 0) {
            rsUnknown = sRegister;
            return false;
        }
        const uint32_t dwType = dwWidthType(po->item(r, kColWidth) ? po->item(r, kColWidth)->text() : QString());
        // Anything but READ counts as a write, a missing cell included; sGetRowLine decides the
        // same way.
        const bool bWrite = !po->item(r, kColDirection) || po->item(r, kColDirection)->text() != QLatin1String("READ");
        QString sValue = poValueField(r) ? poValueField(r)->text() : QString();
        if (bWrite && sValue.isEmpty())
            continue;
        qlonglong llValue = 0;
        double dValue = 0.0;
        bool bOk = false;
        if (!bWrite) {
            // "Read : 5000 (0x00001388)": the value shown last.
            const QStringList ls = sValue.split(QLatin1Char(' '));
            // Split at blanks, "Read : 5000 (0x00001388)" has the number at index 2. A double such
            // as "2.5" fails as an integer, so llValue becomes 0 while dValue takes 2.5. A row
            // never read has fewer parts and keeps 0.
            if (ls.size() >= 3) {
                llValue = ls.at(2).toLongLong(&bOk, 0);
                if (!bOk)
                    llValue = 0;
                dValue = ls.at(2).toDouble();
            }
        } else {
            // Blanks and underscores may group digits: "0x0000_1388" is read as 0x00001388, and "1
            // 000" as 1000.
            sValue.remove(s_oSeparators);
            llValue = sValue.toLongLong(&bOk, 0);
            if (!bOk) {
                // Values above the signed 64-bit range get a second try as unsigned, keeping their
                // bits: 0xFFFFFFFFFFFFFFFF is stored as -1. Text that fails both ways counts as 0.
                llValue = static_cast<qlonglong>(sValue.toULongLong(&bOk, 0));
                if (!bOk)
                    llValue = 0;
            }
            dValue = sValue.toDouble();
        }
        // Remembered so that a saved list shows the value in the notation it was typed in. A read
        // text starts with "Read" and so is never marked as hexadecimal.
        const bool bHex = sValue.startsWith(QLatin1String("0x"));
        const QTableWidgetItem *poCheck = po->item(r, kColEnabled);
        const bool bActive = poCheck && poCheck->checkState() == Qt::Checked;
        const QString sComment = poCommentField(r) ? poCommentField(r)->text() : QString();
        if (!poDevice)
            continue;
        // The entry keeps its table row, because skipped rows make list positions and rows differ.
        // If row 0 is empty, the entry of row 1 is first in the list but still has dwRow 1, and
        // its read value returns to row 1.
        DirectDriverAccessEntry oEntry;
        if (dwType == DirectDriverAccessEntry::TYPE_DOUBLE)
            oEntry.vInitDouble(static_cast<uint32_t>(r), poDevice->m_wIndex, bWrite ? 1 : 0,
                               static_cast<uint32_t>(llRegister), bHex, dwType, bActive, dValue, sComment);
        else
            oEntry.vInit(static_cast<uint32_t>(r), poDevice->m_wIndex, bWrite ? 1 : 0,
                         static_cast<uint32_t>(llRegister), dwType, llValue, bHex, bActive, sComment);
        rloEntries.append(oEntry);
    }
    return true;
}

// The result of the conversion is not reported here: with an unknown register in the table, the
// list ends before that row.
QList<DirectDriverAccessEntry> QVX_DlgAdvancedQVXControl::loGetTable() const
{
    QList<DirectDriverAccessEntry> lo;
    QString sUnknown;
    bRowsToEntries(lo, sUnknown);
    return lo;
}

// Replaces the table without asking. Each entry goes through its text line, so rows set from
// outside are built by the same parser as loaded ones, and an entry whose card does not exist adds
// no row.
void QVX_DlgAdvancedQVXControl::vSetTable(const QList<DirectDriverAccessEntry> &loTable)
{
    slClearDrvAccessTable(true);
    for (const DirectDriverAccessEntry &oEntry : loTable)
        bInsertRow(poTableDirectDrvAccess->rowCount(), sEntryLine(oEntry));
}

// Replaces the content of the program's list with the rows of this table. False means there is no
// list, with rsUnknown left empty, or that a register is unknown; in the second case the list
// holds the rows before it. The access mode is left to the caller.
bool QVX_DlgAdvancedQVXControl::bBuildDrvAccessList(QString &rsUnknown)
{
    DirectDriverAccessList *poList = m_poSettings ? m_poSettings->poGetDirectDriverAccessList() : nullptr;
    if (!poList)
        return false;
    QList<DirectDriverAccessEntry> loEntries;
    const bool bOk = bRowsToEntries(loEntries, rsUnknown);
    poList->vClear();
    for (const DirectDriverAccessEntry &oEntry : qAsConst(loEntries))
        poList->vAddEntry(new DirectDriverAccessEntry(oEntry));
    poList->dwFirstWord = 0;
    // From here on the row numbers in the list refer to this table, so slSettingsChanged may write
    // results into it.
    m_bListIsMine = true;
    return bOk;
}

// Runs the table once. Buttons, field changes in immediate mode and an armed table all come
// through here.
void QVX_DlgAdvancedQVXControl::slDrvAccessDirect()
{
    DirectDriverAccessList *poList = m_poSettings ? m_poSettings->poGetDirectDriverAccessList() : nullptr;
    if (!poList)
        return;
    // Armed, the list is the table's (which cannot change meanwhile): after
    // the run it is armed again, so the toggle keeps telling the truth.
    const bool bArmed = poButtonAccessStart->isChecked() && poList->dwAccessMode == DirectDriverAccessList::MODE_AT_START;
    QString sUnknown;
    if (!bBuildDrvAccessList(sUnknown)) {
        vShowUnknownRegister(this, sUnknown);
        return;
    }
    // Set before the emission, since a directly connected receiver runs inside it and finds the
    // list with its mode through the settings.
    poList->dwAccessMode = DirectDriverAccessList::MODE_AT_ONCE;
    Q_EMIT sigSettingsDone();
    vOutput(tr("Values are directly written/read to/from driver registers."));
    if (bArmed)
        poList->dwAccessMode = DirectDriverAccessList::MODE_AT_START;
}

// Locks the table while it is armed, because the entries already built refer to its rows by
// number. The start toggle stays usable to disarm, and so does the direct run. The immediate
// toggle is locked too, as the two modes exclude each other.
void QVX_DlgAdvancedQVXControl::vSetEditControlsEnabled(bool bEnabled)
{
    for (QWidget *po : std::initializer_list<QWidget *>{poTableDirectDrvAccess, poButtonAddElement,
                                                       poButtonDeleteElement, poButtonClear, poButtonDrvAccessLoad,
                                                       poButtonDrvAccessSave, poButtonAccessImmediat})
        po->setEnabled(bEnabled);
}

// Arms or disarms the list for the next hardware start. The entries are a snapshot taken at this
// moment, which is why editing is locked until the toggle goes off again.
void QVX_DlgAdvancedQVXControl::slDrvAccessStart(bool bOn)
{
    DirectDriverAccessList *poList = m_poSettings ? m_poSettings->poGetDirectDriverAccessList() : nullptr;
    if (!poList)
        return;
    if (!bOn) {
        poList->dwAccessMode = DirectDriverAccessList::MODE_NONE;
        vSetEditControlsEnabled(true);
        return;
    }
    QString sUnknown;
    const uint32_t dwMode = poList->dwAccessMode;
    if (!bBuildDrvAccessList(sUnknown)) {
        // A refused arming leaves the mode as it was, and the table stays editable so that the
        // register can be corrected.
        poList->dwAccessMode = dwMode;
        vShowUnknownRegister(this, sUnknown);
        return;
    }
    poList->dwAccessMode = DirectDriverAccessList::MODE_AT_START;
    vOutput(tr("Values will be written/read to/from driver registers when hardware will be started."));
    vSetEditControlsEnabled(false);
}

// Switching this on does not access anything yet; the next change of a register or value does.
// Arming at start is disabled meanwhile, the counterpart of the lock in vSetEditControlsEnabled.
void QVX_DlgAdvancedQVXControl::slDrvAccessDirectImmediat(bool bState)
{
    m_bImmediate = bState;
    poButtonAccessStart->setEnabled(!bState);
}

// With immediate access off, a value field that loses its focus during closing no longer starts a
// driver access.
void QVX_DlgAdvancedQVXControl::slPrepareForClose()
{
    poButtonAccessImmediat->setChecked(false);
}

// Gives up the shared list so that its entries can be replaced. Unchecking the toggle runs
// slDrvAccessStart(false), which clears the mode and unlocks the table. With the flag off, results
// of foreign entries are not written into these rows.
void QVX_DlgAdvancedQVXControl::vReleaseAccessList()
{
    if (poButtonAccessStart->isChecked())
        poButtonAccessStart->setChecked(false);
    m_bListIsMine = false;
}

bool QVX_DlgAdvancedQVXControl::bAccessAtStart() const
{
    return poButtonAccessStart->isChecked();
}

bool QVX_DlgAdvancedQVXControl::bAccessImmediately() const
{
    return poButtonAccessImmediat->isChecked();
}

// Sets the toggle from code and tells whether the wanted state was reached. Switching on is
// refused while immediate access holds the button disabled; switching off always returns true.
bool QVX_DlgAdvancedQVXControl::bSetAccessAtStart(bool bOn)
{
    const DirectDriverAccessList *poList = m_poSettings ? m_poSettings->poGetDirectDriverAccessList() : nullptr;
    if (bOn && !poButtonAccessStart->isEnabled())
        return false;
    if (poButtonAccessStart->isChecked() != bOn)
        poButtonAccessStart->setChecked(bOn);
    // setChecked has already run slDrvAccessStart at this point. The list's mode is the proof of
    // success, because a missing list or an unknown register prevents the arming although the
    // button is checked.
    return !bOn || (poList && poList->dwAccessMode == DirectDriverAccessList::MODE_AT_START);
}

// Refused while the table is armed, since the button is then disabled. m_bImmediate follows
// through the toggled signal.
bool QVX_DlgAdvancedQVXControl::bSetAccessImmediately(bool bOn)
{
    if (bOn && !poButtonAccessImmediat->isEnabled())
        return false;
    poButtonAccessImmediat->setChecked(bOn);
    return true;
}

// Shows the results of a run in the value fields of the rows that were read. It does nothing while
// another tab is in front or the list holds the entries of a DAC table, whose row numbers mean
// other rows.
void QVX_DlgAdvancedQVXControl::slSettingsChanged()
{
    if (poTabWidget->currentWidget() != poTabDirectDrvAccess || !m_bListIsMine)
        return;
    const DirectDriverAccessList *poList = m_poSettings ? m_poSettings->poGetDirectDriverAccessList() : nullptr;
    if (!poList)
        return;
    for (int i = 0; i < poList->iGetCount(); ++i) {
        const DirectDriverAccessEntry *poEntry = poList->poGetEntry(i);
        // A write row keeps what the user typed.
        if (!poEntry || poEntry->dwWrite)
            continue;
        // The row is looked up by the number stored in the entry, not by the position in the list;
        // a row that no longer exists gives null.
        QLineEdit *poValue = poValueField(static_cast<int>(poEntry->dwRow));
        if (!poValue)
            continue;
        // Both slDrvAccessTableCellDoubleClicked and bRowsToEntries take this text apart again, by
        // its prefix and its blanks. A 32-bit 5000 reads "Read : 5000 (0x00001388)"; a 64-bit one
        // has 16 hexadecimal digits.
        QString sText = QStringLiteral("Read : ");
        switch (poEntry->dwType) {
        case DirectDriverAccessEntry::TYPE_INT64:
            sText += QString::number(static_cast<qlonglong>(poEntry->qwValue)) + QStringLiteral(" (0x") +
                     QStringLiteral("%1").arg(static_cast<qulonglong>(poEntry->qwValue), 16, 16, QLatin1Char('0')) +
                     QLatin1Char(')');
            break;
        case DirectDriverAccessEntry::TYPE_DOUBLE:
            sText += QString::number(poEntry->dValue, 'g', 6);
            break;
        default:
            sText += QString::number(poEntry->dwValue) + QStringLiteral(" (0x") +
                     QStringLiteral("%1").arg(static_cast<uint32_t>(poEntry->dwValue), 8, 16, QLatin1Char('0')) +
                     QLatin1Char(')');
            break;
        }
        // Only a different text is set, because every text change goes out as
        // sigNotifySettingsChanged.
        if (poValue->text() != sText)
            poValue->setText(sText);
    }
}

// Delete removes the selected row. Other keys are relayed as a signal and left unaccepted, so that
// the parent widgets still get them.
void QVX_DlgAdvancedQVXControl::keyPressEvent(QKeyEvent *poEvent)
{
    if (poEvent->key() == Qt::Key_Delete) {
        slDeleteSelectedRowFromDrvAccessTable();
        poEvent->accept();
        return;
    }
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}

// Replaces the view's own drag and drop by moving whole rows: dropped on a row, the dragged one
// takes that place; dropped outside the rows it is deleted, or copied to the end with Ctrl held.
bool QVX_DlgAdvancedQVXControl::eventFilter(QObject *poObject, QEvent *poEvent)
{
    if (poObject != poTableDirectDrvAccess->viewport())
        return QVX_SetupDialog::eventFilter(poObject, poEvent);
    QTableWidget *po = poTableDirectDrvAccess;
    switch (poEvent->type()) {
    case QEvent::MouseButtonPress:
        po->clearSelection();
        // False lets the table handle the press as well, which leads to cellPressed and so sets
        // m_lPressedRow.
        return false;
    case QEvent::DragMove: {
        const auto *poDrag = static_cast<QDragMoveEvent *>(poEvent);
        // The row under the pointer, cell widgets included.
        const int lRow = po->rowAt(poDrag->pos().y());
        po->clearSelection();
        QTableWidgetItem *poPressedCard = m_lPressedRow >= 0 ? po->item(m_lPressedRow, kColCard) : nullptr;
        if (lRow >= 0) {
            po->setRangeSelected(QTableWidgetSelectionRange(lRow, 0, lRow, 4), true);
            if (poPressedCard)
                poPressedCard->setIcon(QIcon());
        } else if (m_lPressedRow >= 0) {
            // Outside the rows the dragged row itself is marked, and the trash icon on its card
            // cell announces that dropping here removes it. Moving back over a row takes the icon
            // away.
            po->setRangeSelected(QTableWidgetSelectionRange(m_lPressedRow, 0, m_lPressedRow, 4), true);
            if (poPressedCard)
                poPressedCard->setIcon(style()->standardIcon(QStyle::SP_TrashIcon));
        }
        return false;
    }
    case QEvent::Drop: {
        auto *poDrop = static_cast<QDropEvent *>(poEvent);
        // The range is tested again because rows may have been removed since the press.
        if (m_lPressedRow >= 0 && m_lPressedRow < po->rowCount()) {
            const int lPressed = m_lPressedRow;
            // The icon has to go before the row is processed: a move or removal deletes this item,
            // and a copy leaves the row in place.
            if (QTableWidgetItem *poCard = po->item(lPressed, kColCard))
                poCard->setIcon(QIcon());
            const int lRow = po->rowAt(poDrop->pos().y());
            if (lRow >= 0)
                vMoveRow(lPressed, lRow);
            else if (poDrop->keyboardModifiers() & Qt::ControlModifier)
                bInsertRow(po->rowCount(), sGetRowLine(lPressed).trimmed());
            else
                sTakeRow(lPressed);
            m_lPressedRow = -1;
        }
        po->clearSelection();
        // The event stops here, and ignoring it tells the drag source that nothing was moved.
        // Otherwise the view would apply its own cell drop and could clear the source cells on top
        // of the row change made above.
        poDrop->ignore();
        return true;
    }
    default:
        return false;
    }
}

// Writes an entry as a line of the list file, for example
// [0][1234][32][WRITE][0x1388][TRUE][note]. A read has no value field:
// [0][1234][32][READ][TRUE][note]. bInsertRow reads this form, so the two have to change together.
QString QVX_DlgAdvancedQVXControl::sEntryLine(const DirectDriverAccessEntry &oEntry)
{
    // The register is written as a signed 32-bit number. An id of 3000000000 appears as
    // -1294967296 and becomes the same 32 bits again when the row is converted.
    QString s = QLatin1Char('[') + QString::number(oEntry.dwDevice) + QStringLiteral("][")
                + QString::number(static_cast<int32_t>(oEntry.dwRegister)) + QLatin1Char(']');
    s += oEntry.dwType == DirectDriverAccessEntry::TYPE_INT64    ? QStringLiteral("[64]")
         : oEntry.dwType == DirectDriverAccessEntry::TYPE_DOUBLE ? QStringLiteral("[D64]")
                                                                  : QStringLiteral("[32]");
    if (oEntry.dwWrite)
        s += QStringLiteral("[WRITE][") + sValueText(oEntry) + QLatin1Char(']');
    else
        s += QStringLiteral("[READ]");
    s += oEntry.bActive ? QStringLiteral("[TRUE]") : QStringLiteral("[FALSE]");
    return s + QLatin1Char('[') + oEntry.sText + QLatin1Char(']');
}

// Writes a row in the form of sEntryLine, but straight from the cells: the register as shown, name
// or number, and the value as typed. Rows that bRowsToEntries would skip, such as one without a
// register, can therefore still be moved or copied. The line ends with a line break, which callers
// trim before inserting it.
QString QVX_DlgAdvancedQVXControl::sGetRowLine(int lRow) const
{
    QTableWidget *po = poTableDirectDrvAccess;
    if (lRow < 0 || lRow >= po->rowCount())
        return QString();
    const QTableWidgetItem *poCardItem = po->item(lRow, kColCard);
    const QVX_Device *poDevice =
        m_poSettings && poCardItem ? m_poSettings->poGetDeviceByName(poCardItem->text()) : nullptr;
    QString s = QLatin1Char('[') + (poDevice ? QString::number(poDevice->m_wIndex) : QString()) + QLatin1Char(']');
    s += QLatin1Char('[') + (poRegisterBox(lRow) ? poRegisterBox(lRow)->currentText() : QString()) + QLatin1Char(']');
    const uint32_t dwType = dwWidthType(po->item(lRow, kColWidth) ? po->item(lRow, kColWidth)->text() : QString());
    s += dwType == DirectDriverAccessEntry::TYPE_INT64    ? QStringLiteral("[64]")
         : dwType == DirectDriverAccessEntry::TYPE_DOUBLE ? QStringLiteral("[D64]")
                                                          : QStringLiteral("[32]");
    const bool bRead = po->item(lRow, kColDirection) && po->item(lRow, kColDirection)->text() == QLatin1String("READ");
    if (bRead)
        s += QStringLiteral("[READ]");
    else
        s += QStringLiteral("[WRITE][") + (poValueField(lRow) ? poValueField(lRow)->text() : QString()) +
             QLatin1Char(']');
    const QTableWidgetItem *poCheck = po->item(lRow, kColEnabled);
    s += poCheck && poCheck->checkState() == Qt::Checked ? QStringLiteral("[TRUE]") : QStringLiteral("[FALSE]");
    return s + QLatin1Char('[') + (poCommentField(lRow) ? poCommentField(lRow)->text() : QString()) +
           QStringLiteral("]\n");
}

// Inserts a row and fills it from a line, field by field. An empty line leaves the default row.
// False means that no row was added, because the line has no closing bracket or names an unknown
// card. The index is limited to the table, so one that is too large appends.
bool QVX_DlgAdvancedQVXControl::bInsertRow(int lIndex, const QString &sLine)
{
    QTableWidget *po = poTableDirectDrvAccess;
    const int lRow = qBound(0, lIndex, po->rowCount());
    vInsertDefaultRow(lRow);
    if (sLine.isEmpty())
        return true;
    // A line without even its card field names no card.
    if (!sLine.contains(QLatin1Char(']'))) {
        po->removeRow(lRow);
        return false;
    }
    const bool bWasLoading = m_bLoading;
    // Filling the register emits currentIndexChanged; without this flag, a move or a load in
    // immediate mode would access the driver with a half-filled row.
    m_bLoading = true;
    // Puts the flag back on every way out, including the early return for an unknown card. The
    // earlier value is restored instead of false, because slLoadDrvAccessFile keeps it set over
    // many calls.
    struct Restore {
        bool &rb;
        bool b;
        ~Restore() { rb = b; }
    } oRestore{m_bLoading, bWasLoading};

    QComboBox *poRegister = poRegisterBox(lRow);
    QLineEdit *poValue = poValueField(lRow);
    int lField = 0;
    QString sField;
    // Opening brackets are skipped and closing ones end a field, so the fields are told apart by
    // their order alone.
    for (const QChar c : sLine) {
        if (c == QLatin1Char('['))
            continue;
        if (c != QLatin1Char(']')) {
            sField += c;
            continue;
        }
        switch (lField) {
        case 0: {
            bool bOk = false;
            const uint32_t dwCard = sField.toUInt(&bOk, 10);
            const QVX_Device *poDevice = bOk && m_poSettings ? m_poSettings->poGetDevice(dwCard) : nullptr;
            // Both tests are needed before the name is used: the number may not parse, and it may
            // lie beyond the cards present. The default row is taken out again so that a refused
            // line leaves no trace.
            if (!poDevice || dwCard >= m_poSettings->dwGetDeviceCount()) {
                po->removeRow(lRow);
                return false;
            }
            po->item(lRow, kColCard)->setText(poDevice->sGetName());
            break;
        }
        case 1: {
            bool bDecimal = false;
            const qlonglong llNumber = sField.toLongLong(&bDecimal, 10);
            const RegisterNames &oNames = oRegisterNames();
            // A known id selects its entry, so the row shows the name. A name or an id without an
            // entry goes in as text, and slSelectMatchingEntry then selects the entry if the text
            // is a name.
            const auto it = bDecimal && llNumber != 0 ? oNames.oRowOfId.constFind(llNumber) : oNames.oRowOfId.constEnd();
            if (it != oNames.oRowOfId.constEnd())
                poRegister->setCurrentIndex(it.value());
            else
                poRegister->setEditText(sField);
            break;
        }
        case 2:
            po->item(lRow, kColWidth)->setText(sField);
            break;
        case 3:
            po->item(lRow, kColDirection)->setText(sField);
            if (sField == QLatin1String("READ"))
                ++lField;  // a read has no value
            break;
        case 4: {
            poValue->setReadOnly(false);
            poValue->setFocusPolicy(Qt::StrongFocus);
            QString sValue = sField;
            if (sValue.startsWith(QLatin1String("0x"))) {
                // Pads to the full width: "0x1388" becomes 0x0000000000001388 for 64 bit and
                // 0x00001388 otherwise. The width cell is already filled because its field comes
                // earlier in the line.
                const int lLength = po->item(lRow, kColWidth)->text() == QLatin1String("64") ? 18 : 10;
                while (sValue.size() < lLength)
                    sValue.insert(2, QLatin1Char('0'));
            }
            poValue->setText(sValue);
            break;
        }
        case 5:
            // Unchecking is reported as a cell change, so slDrvAccessTableCellChanged greys the
            // row out.
            po->item(lRow, kColEnabled)->setCheckState(sField == QLatin1String("TRUE") ? Qt::Checked : Qt::Unchecked);
            break;
        case 6:
            poCommentField(lRow)->setText(sField);
            break;
        default:
            break;
        }
        sField.clear();
        ++lField;
    }
    return true;
}

// A cancelled dialog returns an empty path, which the overload with a path ignores; loading works
// the same way.
void QVX_DlgAdvancedQVXControl::slSaveDrvAccessFile()
{
    const QString sPath =
        QFileDialog::getSaveFileName(this, tr("Choose a filename to save direct driver access"),
                                     m_poSettings ? m_poSettings->sGetAppDataDir() : QString(),
                                     tr("Direct Driver Access File (*.dda)"));
    slSaveDrvAccessFile(sPath);
}

void QVX_DlgAdvancedQVXControl::slLoadDrvAccessFile()
{
    const QString sPath = QFileDialog::getOpenFileName(this, tr("Choose direct driver access file"),
                                                       m_poSettings ? m_poSettings->sGetAppDataDir() : QString(),
                                                       tr("Direct Driver Access (*.dda)"));
    slLoadDrvAccessFile(sPath);
}

// Saves the convertible rows, not the table as shown: those without a register, a known card or a
// value to write are missing from the file. An unknown register stops the save before the file is
// touched, and a table without entries writes nothing.
void QVX_DlgAdvancedQVXControl::slSaveDrvAccessFile(const QString &sPath)
{
    if (sPath.isEmpty())
        return;
    QList<DirectDriverAccessEntry> loEntries;
    QString sUnknown;
    if (!bRowsToEntries(loEntries, sUnknown)) {
        vShowUnknownRegister(this, sUnknown);
        return;
    }
    if (loEntries.isEmpty())
        return;
    // Written beside the old list and put in its place when complete.
    QVX_OutputFile oFile(sPath);
    bool bWritten = oFile.bOpen(QIODevice::WriteOnly | QIODevice::Text);
    if (bWritten) {
        QTextStream oOut(oFile.poDevice());
        oOut.setCodec("UTF-8");
        for (const DirectDriverAccessEntry &oEntry : qAsConst(loEntries))
            oOut << sEntryLine(oEntry) << '\n';
        // At most one mode line follows the entries. The two toggles lock each other, so the order
        // of the tests does not matter.
        if (poButtonAccessStart->isChecked())
            oOut << sAtStart;
        else if (poButtonAccessImmediat->isChecked())
            oOut << sImmediate;
        oOut.flush();
        // The stream buffers its output, so its status means something only after the flush. The
        // file is committed only if that status is good.
        bWritten = oOut.status() == QTextStream::Ok && oFile.bCommit();
    }
    if (!bWritten)
        QMessageBox::critical(this, tr("Direct driver access"), tr("The file could not be written:\n") + sPath);
}

// Replaces the table by the content of a file. The size is tested before anything is changed, so a
// file that is refused leaves the table and the toggles as they were.
void QVX_DlgAdvancedQVXControl::slLoadDrvAccessFile(const QString &sPath)
{
    if (sPath.isEmpty())
        return;
    QFile oFile(sPath);
    if (oFile.size() > QVX_SetupFileLimits::kMaxFileBytes || !oFile.open(QIODevice::ReadOnly | QIODevice::Text)) {
        qWarning().noquote() << "Direct driver access list" << sPath << "is not read";
        return;
    }
    // The loaded table is not armed until the user agrees below.
    bSetAccessAtStart(false);
    // No question is asked here. The table is empty afterwards, so lAccepted is also the index of
    // the next free row.
    slClearDrvAccessTable(true);
    QTextStream oIn(&oFile);
    oIn.setCodec("UTF-8");
    QString sMode;
    int lAccepted = 0;
    {
        const bool bWasLoading = m_bLoading;
        m_bLoading = true;
        // The limit counts accepted rows only; a line with an unknown card does not use up a
        // place.
        while (!oIn.atEnd() && lAccepted < static_cast<int>(QVX_SetupFileLimits::kMaxListEntries)) {
            const QString sLine = oIn.readLine();
            // An empty line ends the list, even if more text follows. Lines that are neither a row
            // nor a mode word are skipped, and the last mode word wins.
            if (sLine.isEmpty())
                break;
            if (sLine.startsWith(QLatin1Char('['))) {
                if (bInsertRow(lAccepted, sLine))
                    ++lAccepted;
            } else if (sLine == sAtStart || sLine == sImmediate) {
                sMode = sLine;
            }
        }
        m_bLoading = bWasLoading;
    }
    // A list without a mode word is complete at this point, and nothing is asked.
    if (sMode.isEmpty())
        return;

    // Its write entries change card registers: ask before a toggle goes on.
    QStringList lsCards;
    for (const DirectDriverAccessEntry &oEntry : loGetTable()) {
        // An entry exists only if its card was found through m_poSettings, so the pointer is valid
        // inside this loop. Reads are passed over, and each card name is collected once.
        const QVX_Device *poDevice = oEntry.dwWrite ? m_poSettings->poGetDevice(oEntry.dwDevice) : nullptr;
        if (poDevice && !lsCards.contains(poDevice->sGetName()))
            lsCards.append(poDevice->sGetName());
    }
    const QString sToggle = sMode == sAtStart ? tr("Access driver before start") : tr("Access driver immediately");
    const QString sQuestion = tr("The register list \"%1\" asks for \"%2\". Its write entries go to: %3.\nSwitch it on?")
                                  .arg(QFileInfo(sPath).fileName(), sToggle, lsCards.join(QStringLiteral(", ")));
    // No is the default answer. Declining keeps the loaded rows and only leaves the toggle off.
    if (QMessageBox::question(this, tr("Direct driver access"), sQuestion, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No)
        != QMessageBox::Yes)
        return;
    // Arming builds the list from the loaded rows at once, while immediate access waits for the
    // next change in the table.
    if (sMode == sAtStart)
        bSetAccessAtStart(true);
    else
        bSetAccessImmediately(true);
}
