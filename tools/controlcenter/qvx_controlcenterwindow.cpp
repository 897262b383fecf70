// SPDX-License-Identifier: GPL-3.0-or-later
#include "tools/controlcenter/qvx_controlcenterwindow.h"

#include "interface/qvx_interface.h"
#include "settings/devices/qvx_device.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Shows the numbered demo-card sections of the driver setup file as a list and edits them one at a
// time. The constructor builds the widgets and then calls slRefresh, which rebuilds the list from
// the file. slAddCard and slRemoveCard change the file first and call slRefresh again, so the rows
// come from what can be read back and not from what was requested. Each row keeps its section
// number as item data, and its enabled flag tells whether it may be removed. The message label is
// shared: slRefresh overwrites it, so a slot sets its own error text afterwards.
const struct
{
    const char *pszKind;
    uint32_t dwType;
} kaCards[] = {{"Digitizer", 0x074440}, {"Generator", 0x076621}, {"Digital I/O", 0x077510}};

// Used for both reading and writing, so that a card added here is found again by slRefresh.
const QString kType = QStringLiteral("Type");
const QString kMemory = QStringLiteral("Memory");

}  // namespace

QString QVX_ControlCenterWindow::sSectionName(int lNumber)
{
    // Pads the number with zeros to two digits, so 7 gives "Demo Card # 07" and 12 gives "Demo
    // Card # 12". Lookup, writing and removal all build the name here and therefore agree on it.
    return QStringLiteral("Demo Card # %1").arg(lNumber, 2, 10, QLatin1Char('0'));
}

QVX_ControlCenterWindow::QVX_ControlCenterWindow(QWidget *poParent)
    : QWidget(poParent)
{
    setObjectName(QStringLiteral("ControlCenterWindow"));
    setWindowTitle(tr("Halvaro Control Center (demo cards)"));
    setWindowIcon(QIcon(QStringLiteral(":/resources/icons/qvxlogo.ico")));
    resize(460, 360);
    auto *poLayout = new QVBoxLayout(this);
    poLayout->addWidget(new QLabel(tr("Demo cards of the simulated driver"), this));
    poListCards = new QListWidget(this);
    poListCards->setObjectName(QStringLiteral("poListCards"));
    poLayout->addWidget(poListCards, 1);
    auto *poAddRow = new QHBoxLayout;
    poComboBoxType = new QComboBox(this);
    poComboBoxType->setObjectName(QStringLiteral("poComboBoxType"));
    // The type number travels as item data and the text is for display only; slAddCard reads the
    // number back with currentData().
    for (const auto &ro : kaCards)
        poComboBoxType->addItem(tr(ro.pszKind) + QStringLiteral(" (") + QVX_Device::sGetTypeName(ro.dwType) +
                                    QLatin1Char(')'),
                                ro.dwType);
    poSpinBoxMemory = new QSpinBox(this);
    poSpinBoxMemory->setObjectName(QStringLiteral("poSpinBoxMemory"));
    // The step applies to the arrows and the wheel. A typed value such as 100 is accepted too, as
    // long as it lies within 64 to 8192.
    poSpinBoxMemory->setRange(64, 8192);
    poSpinBoxMemory->setSingleStep(64);
    poSpinBoxMemory->setValue(512);
    poSpinBoxMemory->setSuffix(QStringLiteral(" MB"));
    poButtonAdd = new QPushButton(tr("Add demo card"), this);
    poButtonAdd->setObjectName(QStringLiteral("poButtonAdd"));
    poAddRow->addWidget(poComboBoxType, 1);
    poAddRow->addWidget(poSpinBoxMemory);
    poAddRow->addWidget(poButtonAdd);
    poLayout->addLayout(poAddRow);
    auto *poBottom = new QHBoxLayout;
    poButtonRemove = new QPushButton(tr("Remove"), this);
    poButtonRemove->setObjectName(QStringLiteral("poButtonRemove"));
    auto *poClose = new QPushButton(tr("Close"), this);
    poClose->setObjectName(QStringLiteral("poButtonClose"));
    poBottom->addWidget(poButtonRemove);
    poBottom->addStretch(1);
    poBottom->addWidget(poClose);
    poLayout->addLayout(poBottom);
    poLabelMessage = new QLabel(this);
    poLabelMessage->setObjectName(QStringLiteral("poLabelMessage"));
    poLabelMessage->setWordWrap(true);
    poLayout->addWidget(poLabelMessage);

    connect(poButtonAdd, &QPushButton::clicked, this, &QVX_ControlCenterWindow::slAddCard);
    connect(poButtonRemove, &QPushButton::clicked, this, &QVX_ControlCenterWindow::slRemoveCard);
    connect(poClose, &QPushButton::clicked, this, &QWidget::close);
    connect(poListCards, &QListWidget::currentRowChanged, this, [this](int lRow) {
        // The row is -1 when nothing is current, for example after the list is cleared. The
        // comparison must come first, because item(-1) returns null.
        poButtonRemove->setEnabled(lRow >= 0 && (poListCards->item(lRow)->flags() & Qt::ItemIsEnabled));
    });
    // Comes last because it uses the list, the Remove button and the message label.
    slRefresh();
}

void QVX_ControlCenterWindow::vSetMessage(const QString &s, bool bError)
{
    // Set on every call, so that the red of an earlier error does not carry over to the next
    // message.
    poLabelMessage->setStyleSheet(bError ? QStringLiteral("color: red") : QString());
    poLabelMessage->setText(s);
}

void QVX_ControlCenterWindow::slRefresh()
{
    // Deletes the items, so an item pointer taken before a refresh must not be used after it.
    poListCards->clear();
    int lUnreadable = 0;
    // Tries every number instead of stopping at the first missing one: with sections 01 and 03
    // present, both are listed.
    for (int n = 1; n <= kMaxCards; ++n) {
        const QString sSection = sSectionName(n);
        if (!QVX_Interface::bDriverSetupHasSection(sSection, false))
            continue;
        uint32_t dwType = 0;
        uint32_t dwMemory = 0;
        // A type of 0 counts as unreadable, just like a failed read.
        const bool bRead = QVX_Interface::bDriverSetupReadInt(sSection, kType, dwType, 0, false) && dwType != 0;
        // Without a memory size the driver takes the card's default.
        const bool bMemory = QVX_Interface::bDriverSetupReadInt(sSection, kMemory, dwMemory, 0, false);
        auto *po = new QListWidgetItem(poListCards);
        // Row and section number differ once there are gaps: with 01 and 03 present, row 1 holds
        // number 3.
        po->setData(Qt::UserRole, n);
        if (bRead) {
            po->setText(sSection + QStringLiteral(": ") + QVX_Device::sGetTypeName(dwType) +
                        (bMemory ? QStringLiteral(", %1 MB").arg(dwMemory) : QString()));
        } else {
            // Someone else's entry, or a broken one: shown, never touched.
            po->setText(sSection + QStringLiteral(": ") + tr("unreadable"));
            // slRemoveCard and the row-change handler both test this flag, which keeps such a
            // section from being removed here.
            po->setFlags(po->flags() & ~Qt::ItemIsEnabled);
            ++lUnreadable;
        }
    }
    // The earlier selection went with the old rows; the button comes back when an enabled row
    // becomes current.
    poButtonRemove->setEnabled(false);
    if (lUnreadable > 0)
        vSetMessage(tr("%n section(s) could not be read and are left unchanged.", nullptr, lUnreadable), true);
    else
        vSetMessage(QString(), false);
}

void QVX_ControlCenterWindow::slAddCard()
{
    int lFree = 0;
    // Takes the lowest free number, so gaps are filled first: with 01 and 03 present the new card
    // becomes 02. An unreadable section still occupies its number.
    for (int n = 1; n <= kMaxCards && lFree == 0; ++n)
        if (!QVX_Interface::bDriverSetupHasSection(sSectionName(n), false))
            lFree = n;
    // Numbers start at 1, so 0 can mean that none is free.
    if (lFree == 0) {
        vSetMessage(tr("There are %1 demo cards already; no further one can be added.").arg(kMaxCards), true);
        return;
    }
    const QString sSection = sSectionName(lFree);
    // The chain stops at the first step that fails, and the later writes are then not tried.
    const bool bWritten = QVX_Interface::bDriverSetupHasSection(sSection, true) &&
                          QVX_Interface::bDriverSetupWriteInt(sSection, kType,
                                                              poComboBoxType->currentData().toUInt(), true) &&
                          QVX_Interface::bDriverSetupWriteInt(sSection, kMemory,
                                                              uint32_t(poSpinBoxMemory->value()), true);
    // Runs after a failure as well, to show what the file now holds, and before the error text,
    // which it would otherwise overwrite.
    slRefresh();
    if (!bWritten)
        vSetMessage(tr("The driver setup file could not be written."), true);
}

void QVX_ControlCenterWindow::slRemoveCard()
{
    QListWidgetItem *po = poListCards->currentItem();
    // Tested again although the button is disabled for such rows, because the slot is public and
    // can be called without it.
    if (!po || !(po->flags() & Qt::ItemIsEnabled))
        return;
    // The number is read from the item before slRefresh deletes that item.
    const bool bRemoved = QVX_Interface::bDriverSetupRemoveSection(sSectionName(po->data(Qt::UserRole).toInt()));
    slRefresh();
    if (!bRemoved)
        vSetMessage(tr("The driver setup file could not be written."), true);
}
