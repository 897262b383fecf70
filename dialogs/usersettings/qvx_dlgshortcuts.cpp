// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/usersettings/qvx_dlgshortcuts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCursor>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QSpacerItem>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>

#include "dialogs/usersettings/dlggetpressedkey.h"
#include "settings/qvx_settings.h"
#include "settings/usersettings/shortcuttable.h"

namespace {
constexpr int klRowHeight = 22;
constexpr int klKeyRole = Qt::UserRole;
constexpr int klModifiersRole = Qt::UserRole + 1;

// The name of a key the toolkit has no name for: it would show a stray
// character ("Meta" alone, the Super and Hyper keys), or empty for a key it
// names itself.
QString sOwnKeyName(int32_t lKey)
{
    switch (lKey) {
    case Qt::Key_Meta: return QStringLiteral("Meta");
    case Qt::Key_Super_L: return QStringLiteral("Left Super");
    case Qt::Key_Super_R: return QStringLiteral("Right Super");
    case Qt::Key_Hyper_L: return QStringLiteral("Left Hyper");
    case Qt::Key_Hyper_R: return QStringLiteral("Right Hyper");
    default: return QString();
    }
}

// The toolkit's portable text of the combination ("Ctrl+F2"). A key it has
// no readable name for reads by the program's own name, or else by its code
// ("Key 0x1000060"), after the modifiers held with it.
QString sKeyText(int32_t lKey, int32_t lModifiers)
{
    QString sName = sOwnKeyName(lKey);
    // Those keys are the Meta modifier themselves: it is not named twice.
    const bool bMetaKey = !sName.isEmpty();
    if (sName.isEmpty()) {
        const QString sToolkit = QKeySequence(lKey + lModifiers).toString(QKeySequence::PortableText);
        // A text the toolkit cannot read back is no name of its own but a
        // code point made of the key's number.
        const QKeySequence oBack = QKeySequence::fromString(sToolkit, QKeySequence::PortableText);
        if (!sToolkit.isEmpty() && oBack.count() == 1 && oBack[0] == lKey + lModifiers)
            return sToolkit;
        sName = QStringLiteral("Key 0x") + QString::number(lKey, 16);
    }
    QString s;
    if (lModifiers & Qt::ControlModifier)
        s += QStringLiteral("Ctrl+");
    if (lModifiers & Qt::AltModifier)
        s += QStringLiteral("Alt+");
    if (lModifiers & Qt::ShiftModifier)
        s += QStringLiteral("Shift+");
    if ((lModifiers & Qt::MetaModifier) && !bMetaKey)
        s += QStringLiteral("Meta+");
    return s + sName;
}
} // namespace

QVX_DlgShortcuts::QVX_DlgShortcuts(ShortcutTable *poTable, QWidget *poParent)
    : QVX_Dialog(poParent)
    , m_poTable(poTable)
{
    vBuildForm();
    vFillCommandTree();

    connect(poButtonClose, &QPushButton::clicked, this, &QVX_DlgShortcuts::slButtonClose);
    connect(poButtonRemove, &QPushButton::clicked, this, &QVX_DlgShortcuts::slButtonRemove);
    connect(poButtonRemoveAll, &QPushButton::clicked, this, &QVX_DlgShortcuts::slButtonRemoveAll);
    connect(poButtonAddNewShortcut, &QPushButton::clicked, this, &QVX_DlgShortcuts::slAddNewShortcut);
    connect(poShortcutTable->verticalHeader(), &QHeaderView::sectionClicked, this,
            &QVX_DlgShortcuts::slVerticalHeaderSectionClicked);
    connect(poShortcutTable, &QTableWidget::cellClicked, this,
            [this](int lRow, int) { slVerticalHeaderSectionClicked(lRow); });
    poShortcutTable->viewport()->installEventFilter(this);

    setWindowTitle(tr("Shortcuts"));
    fillShortcutTable();
    sHelpDocument = QStringLiteral("setupshortcuts.html");
}

QVX_DlgShortcuts::~QVX_DlgShortcuts()
{
    vSetCrossCursor(false);
}

void QVX_DlgShortcuts::vBuildForm()
{
    setObjectName(QStringLiteral("DlgShortcuts"));
    resize(412, 462);

    vboxLayout = new QVBoxLayout(this);
    vboxLayout->setObjectName(QStringLiteral("vboxLayout"));

    splitter = new QSplitter(Qt::Vertical, this);
    splitter->setObjectName(QStringLiteral("splitter"));

    poShortcutTable = new QTableWidget(splitter);
    poShortcutTable->setObjectName(QStringLiteral("poShortcutTable"));
    poShortcutTable->setToolTip(tr("shows the keyboard short cuts that are currently assigned"));
    poShortcutTable->setColumnCount(1);
    poShortcutTable->setAcceptDrops(true);
    poShortcutTable->setDragEnabled(false);
    poShortcutTable->setDragDropMode(QAbstractItemView::DropOnly);
    poShortcutTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    poShortcutTable->horizontalHeader()->setSectionsClickable(false);
    poShortcutTable->verticalHeader()->setSectionsClickable(false);
    poShortcutTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    poShortcutTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    poShortcutTable->verticalHeader()->setMinimumSectionSize(klRowHeight);
    poShortcutTable->verticalHeader()->setDefaultSectionSize(klRowHeight);

    poAvailShortcutTree = new QTreeWidget(splitter);
    poAvailShortcutTree->setObjectName(QStringLiteral("poAvailShortcutTree"));
    poAvailShortcutTree->setColumnCount(1);
    poAvailShortcutTree->setHeaderLabel(tr("Available commands"));
    poAvailShortcutTree->setDragEnabled(true);
    poAvailShortcutTree->setDragDropMode(QAbstractItemView::DragOnly);
    vboxLayout->addWidget(splitter);

    hboxLayout = new QHBoxLayout();
    hboxLayout->setObjectName(QStringLiteral("hboxLayout"));
    auto poButton = [this](const char *pszName, const QString &sText, const QString &sTip, int lMaxWidth) {
        auto *po = new QPushButton(sText, this);
        po->setObjectName(QLatin1String(pszName));
        if (!sTip.isEmpty())
            po->setToolTip(sTip);
        po->setMinimumHeight(24);
        po->setMaximumSize(lMaxWidth, 48);
        po->setAutoDefault(false);
        hboxLayout->addWidget(po);
        return po;
    };
    poButtonAddNewShortcut =
        poButton("poButtonAddNewShortcut", tr("Add shortcut"), tr("Add a new keyboard shortcut"), 200);
    poButtonRemove = poButton("poButtonRemove", tr("Remove shortcut"), tr("Remove one of the sortcuts"), 120);
    poButtonRemoveAll = poButton("poButtonRemoveAll", tr("Remove all"), tr("Remove all shortcuts"), 100);
    hboxLayout->addItem(new QSpacerItem(20, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    poButtonClose = poButton("poButtonClose", tr("Close"), QString(), 77);
    vboxLayout->addLayout(hboxLayout);
}

void QVX_DlgShortcuts::vFillCommandTree()
{
    // "Displays" stands before "Display": the first group whose name begins
    // the command text takes it.
    QStringList lsGroups{tr("Displays"), tr("Display"), tr("Hardware"), tr("Layout"), tr("Export"), tr("Import")};
    const QStringList lsPrefixes{QStringLiteral("Displays"), QStringLiteral("Display"), QStringLiteral("Hardware"),
                                 QStringLiteral("Layout"), QStringLiteral("Export"), QStringLiteral("Import"),
                                 QStringLiteral("Internal")};
    const bool bDebug = QVX_Settings::poGetInstance()->m_bDebugMode;
    if (bDebug)
        lsGroups << tr("Internal");
    lsGroups << tr("Various");
    QList<QTreeWidgetItem *> lpoGroups;
    for (const QString &sGroup : lsGroups) {
        auto *po = new QTreeWidgetItem(QStringList{sGroup});
        po->setFlags(po->flags() & ~Qt::ItemIsDragEnabled);
        lpoGroups << po;
    }
    poAvailShortcutTree->addTopLevelItems(lpoGroups);
    // The command texts are the table's own (English); so are the prefixes.
    const int lPrefixes = bDebug ? lsPrefixes.size() : lsPrefixes.size() - 1;
    for (uint32_t dw = 0; dw < m_poTable->commandCount(); ++dw) {
        const QString sText = m_poTable->commandAt(dw).sText;
        QTreeWidgetItem *poGroup = lpoGroups.last();
        for (int l = 0; l < lPrefixes; ++l) {
            if (sText.startsWith(lsPrefixes[l])) {
                poGroup = lpoGroups[l];
                break;
            }
        }
        new QTreeWidgetItem(poGroup, QStringList{sText});
    }
}

void QVX_DlgShortcuts::fillShortcutTable()
{
    poShortcutTable->clear();
    poShortcutTable->setRowCount(0);
    poShortcutTable->setHorizontalHeaderLabels(QStringList{tr("Shortcut Command")});
    const QStringList lsKeys = m_poTable->boundKeyTexts();
    const QStringList lsCommands = m_poTable->boundCommandTexts();
    const auto voKeys = m_poTable->boundKeys();
    for (int l = 0; l < lsKeys.size(); ++l) {
        poShortcutTable->insertRow(l);
        auto *poItem = new QTableWidgetItem(lsCommands.value(l));
        poItem->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled);
        poShortcutTable->setItem(l, 0, poItem);
        auto *poHeader = new QTableWidgetItem(lsKeys[l]);
        poHeader->setData(klKeyRole, voKeys[static_cast<size_t>(l)].first);
        poHeader->setData(klModifiersRole, voKeys[static_cast<size_t>(l)].second);
        poShortcutTable->setVerticalHeaderItem(l, poHeader);
    }
    for (int l = 0; l < poShortcutTable->rowCount(); ++l)
        poShortcutTable->setRowHeight(l, klRowHeight);
    stretchCommandColumn();
}

void QVX_DlgShortcuts::stretchCommandColumn()
{
    poShortcutTable->horizontalHeader()->resizeSection(0, poShortcutTable->viewport()->width());
}

std::pair<int32_t, int32_t> QVX_DlgShortcuts::oRowKey(int lRow) const
{
    const QTableWidgetItem *po = poShortcutTable->verticalHeaderItem(lRow);
    if (!po)
        return {-1, 0};
    return {po->data(klKeyRole).toInt(), po->data(klModifiersRole).toInt()};
}

bool QVX_DlgShortcuts::bCommandByText(const QString &sText, int32_t &rlId) const
{
    for (uint32_t dw = 0; dw < m_poTable->commandCount(); ++dw) {
        const ShortcutCommand oCommand = m_poTable->commandAt(dw);
        if (oCommand.sText == sText) {
            rlId = oCommand.lId;
            return true;
        }
    }
    return false;
}

void QVX_DlgShortcuts::slAddNewShortcut()
{
    DlgGetPressedKey oCapture;
    connect(&oCapture, &DlgGetPressedKey::sigKeyPressed, this, &QVX_DlgShortcuts::slGetShortcutKey);
    oCapture.exec();
}

void QVX_DlgShortcuts::slGetShortcutKey(QKeyEvent *poEvent)
{
    const int32_t lKey = poEvent->key();
    const int32_t lModifiers = static_cast<int32_t>(poEvent->modifiers());
    const QString sText = sKeyText(lKey, lModifiers);
    m_poTable->addKey(lKey, lModifiers, sText);
    const QList<QTreeWidgetItem *> lpoSelected = poAvailShortcutTree->selectedItems();
    int32_t lId = 0;
    if (!lpoSelected.isEmpty() && bCommandByText(lpoSelected.first()->text(0), lId))
        m_poTable->setCommandForKey(lKey, lModifiers, lId);
    fillShortcutTable();
}

bool QVX_DlgShortcuts::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    if (poWatched == poShortcutTable->viewport()) {
        if (poEvent->type() == QEvent::DragMove) {
            auto *poMove = static_cast<QDragMoveEvent *>(poEvent);
            if (poShortcutTable->indexAt(poMove->pos()).isValid()) {
                // A row takes a copy of the command; the tree keeps it.
                if (poMove->possibleActions() & Qt::CopyAction)
                    poMove->setDropAction(Qt::CopyAction);
                return QVX_Dialog::eventFilter(poWatched, poEvent);
            }
            // No drop offered outside the rows of existing shortcuts.
            poMove->ignore();
            return true;
        }
        if (poEvent->type() == QEvent::Drop) {
            auto *poDrop = static_cast<QDropEvent *>(poEvent);
            const QModelIndex oIndex = poShortcutTable->indexAt(poDrop->pos());
            if (!oIndex.isValid()) {
                QMessageBox::information(this, tr("Invalid drop position"),
                                         tr("Please create a shortcut first before adding an action."),
                                         QMessageBox::Ok);
                poDrop->ignore();
                return true;
            }
            const int lRow = oIndex.row();
            QAbstractItemModel *poModel = poShortcutTable->model();
            // Dropped on the cell itself, the model writes the dragged item's
            // text into it.
            poModel->dropMimeData(poDrop->mimeData(), Qt::CopyAction, -1, -1, poModel->index(lRow, 0));
            const QString sCommand = poModel->index(lRow, 0).data().toString();
            int32_t lId = 0;
            if (bCommandByText(sCommand, lId)) {
                const auto oKey = oRowKey(lRow);
                m_poTable->setCommandForKey(oKey.first, oKey.second, lId);
            } else {
                // A text that names no command binds nothing: the row shows
                // its binding again.
                fillShortcutTable();
            }
            poDrop->setDropAction(Qt::CopyAction);
            poDrop->accept();
            return true;
        }
    }
    return QVX_Dialog::eventFilter(poWatched, poEvent);
}

void QVX_DlgShortcuts::slButtonRemove()
{
    setRemoveMode(true);
}

void QVX_DlgShortcuts::setRemoveMode(bool bOn)
{
    m_bRemoveMode = bOn;
    poShortcutTable->verticalHeader()->setSectionsClickable(bOn);
    poButtonAddNewShortcut->setEnabled(!bOn);
    poButtonRemove->setEnabled(!bOn);
    poButtonRemoveAll->setEnabled(!bOn);
    poButtonClose->setText(bOn ? tr("Cancel") : tr("Close"));
    setWindowTitle(bOn ? tr("Click shortcut to delete ...") : tr("Shortcuts"));
    vSetCrossCursor(bOn);
    setMouseTracking(bOn);
    poButtonClose->setMouseTracking(bOn);
}

void QVX_DlgShortcuts::vSetCrossCursor(bool bOn)
{
    // One entry of the application's cursor stack belongs to this dialog at
    // most, so every way out can restore it without popping another's.
    if (bOn == m_bCursorSet)
        return;
    if (bOn)
        QApplication::setOverrideCursor(QCursor(Qt::CrossCursor));
    else
        QApplication::restoreOverrideCursor();
    m_bCursorSet = bOn;
}

void QVX_DlgShortcuts::mouseMoveEvent(QMouseEvent *poEvent)
{
    if (m_bRemoveMode) {
        // Over "Cancel" the normal pointer shows that this click removes nothing.
        vSetCrossCursor(!poButtonClose->geometry().contains(poEvent->pos()));
    }
    QVX_Dialog::mouseMoveEvent(poEvent);
}

void QVX_DlgShortcuts::slVerticalHeaderSectionClicked(int lRow)
{
    if (!m_bRemoveMode)
        return;
    const auto oKey = oRowKey(lRow);
    m_poTable->unbindKey(oKey.first, oKey.second);
    setRemoveMode(false);
    fillShortcutTable();
}

void QVX_DlgShortcuts::slButtonClose()
{
    if (m_bRemoveMode)
        setRemoveMode(false);
    else
        close();
}

void QVX_DlgShortcuts::slButtonRemoveAll()
{
    if (QMessageBox::question(this, tr("Remove all shortcuts?"),
                              tr("Are you sure that you want to remove all shortcuts?"),
                              QMessageBox::Yes | QMessageBox::No)
        != QMessageBox::Yes)
        return;
    for (int l = 0; l < poShortcutTable->rowCount(); ++l) {
        const auto oKey = oRowKey(l);
        m_poTable->unbindKey(oKey.first, oKey.second);
    }
    fillShortcutTable();
}

void QVX_DlgShortcuts::resizeEvent(QResizeEvent *poEvent)
{
    QVX_Dialog::resizeEvent(poEvent);
    stretchCommandColumn();
}

void QVX_DlgShortcuts::hideEvent(QHideEvent *poEvent)
{
    // Escape, the window's close button or the end of the modal run leave
    // remove mode with the dialog: no cross pointer outlives it.
    if (m_bRemoveMode)
        setRemoveMode(false);
    QVX_Dialog::hideEvent(poEvent);
}
