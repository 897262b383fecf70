// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/dialogs/qvx_dlgprojectstartup.h"

#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QSet>
#include <QUrl>

#include "automation/qvx_filelock.h"
#include "settings/qvx_settings.h"
#include "ui_qvx_dlgprojectstartup.h"

namespace {

// Lets the user pick how to begin: the constructor fills three lists, and each entry carries its
// kind, description and, for files, its path in item data, so later steps need just the item.
// Clicks and row changes from the three lists meet in slListWidgetItemChanged, which remembers the
// entry in m_poCurrent, updates the texts and enables Ok. slButtonOk then turns the remembered
// entry's kind into one signal and accepts. An event filter on the recent list keeps right clicks
// and returning focus from counting as a choice.
QFont oPointFont(const QWidget *poWidget, int lPoints)
{
    QFont oFont = poWidget->font();
    oFont.setPointSize(lPoints);
    return oFont;
}

// A missing kind would read as 0, which is kEntryNew, so an entry added to a list must have
// kRoleKind set.
int lKind(const QListWidgetItem *poItem)
{
    return poItem->data(QVX_DlgProjectStartup::kRoleKind).toInt();
}

}  // namespace

// The lists are filled and the focus is placed before the list signals are connected, so nothing
// during set-up can reach the slots that choose an entry.
QVX_DlgProjectStartup::QVX_DlgProjectStartup(QWidget *poParent)
    : QVX_Dialog(poParent), poUi(new Ui::DlgProjectStartup)
{
    poUi->setupUi(this);
    QPalette oInfo = poUi->poLabelInfo->palette();
    // Active and Inactive get the same colour, so the info line does not change when the window
    // loses the focus.
    for (QPalette::ColorGroup eGroup : {QPalette::Active, QPalette::Inactive})
        oInfo.setColor(eGroup, QPalette::WindowText, QColor(59, 76, 150));
    oInfo.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 120));
    poUi->poLabelInfo->setPalette(oInfo);

    vAddStartEntries();
    vFillRecentList();
    vFillTemplateList();

    // Ok stays off until slListWidgetItemChanged sees a first choice; after that nothing here
    // turns it off again.
    poUi->poButtonOk->setEnabled(false);
    vShowTemplateArea(false);
    // A list that gets the focus when the dialog shows makes its first
    // entry current, which would choose it: Cancel takes the focus first.
    poUi->poButtonCancel->setFocus();

    // Hovering is reported only with mouse tracking on.
    poUi->poListWidget->setMouseTracking(true);
    poUi->poListWidgetRecent->setMouseTracking(true);
    // The filter is needed on both objects: focus changes arrive at the list itself, mouse buttons
    // at its viewport.
    poUi->poListWidgetRecent->installEventFilter(this);
    poUi->poListWidgetRecent->viewport()->installEventFilter(this);

    connect(poUi->poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(poUi->poButtonOk, &QPushButton::clicked, this, &QVX_DlgProjectStartup::slButtonOk);
    // Both signals are needed. Arrow keys change the row without a click, while a click on an
    // entry that is already current changes no row. A click on a new entry runs the slot twice
    // with the same outcome.
    for (QListWidget *poList : {poUi->poListWidget, poUi->poListWidgetRecent, poUi->poListWidgetTemplates}) {
        connect(poList, &QListWidget::itemClicked, this, &QVX_DlgProjectStartup::slListWidgetItemChanged);
        connect(poList, &QListWidget::itemDoubleClicked, this, &QVX_DlgProjectStartup::slListWidgetItemDoubleClicked);
    }
    connect(poUi->poListWidget, &QListWidget::itemEntered, this, &QVX_DlgProjectStartup::slItemEntered);
    connect(poUi->poListWidgetRecent, &QListWidget::itemEntered, this, &QVX_DlgProjectStartup::slItemEntered);
    connect(poUi->poListWidget, &QListWidget::currentRowChanged, this,
            &QVX_DlgProjectStartup::slListWidgetRowChanged);
    connect(poUi->poListWidgetRecent, &QListWidget::currentRowChanged, this,
            &QVX_DlgProjectStartup::slListWidgetRecentRowChanged);
    connect(poUi->poListWidgetTemplates, &QListWidget::currentRowChanged, this,
            &QVX_DlgProjectStartup::slListWidgetTemplatesRowChanged);

    sHelpDocument = QStringLiteral("projectstartup.html");
}

QVX_DlgProjectStartup::~QVX_DlgProjectStartup() = default;

void QVX_DlgProjectStartup::vAddStartEntries()
{
    // Fixed texts: the start entries are not translated.
    struct StartEntry
    {
        EntryKind eKind;
        const char *pszText;
        const char *pszIcon;
        const char *pszDescription;
    };
    // The array order is the display order; the slots go by eKind and not by row, so entries can
    // be rearranged.
    static const StartEntry aoEntries[] = {
        {kEntryNew, "New Project", ":/resources/images/new_project.png", "Create a new project ..."},
        {kEntryNewTemplate, "New Project from Template", ":/resources/images/new_project_template.png",
         "Create a new project from a template ..."},
        {kEntryOpen, "Open Project", ":/resources/images/open_project.png", "Open project file ..."},
    };
    const QFont oFont = oPointFont(poUi->poListWidget, 12);
    for (const StartEntry &oEntry : aoEntries) {
        auto *poItem = new QListWidgetItem(QIcon(QLatin1String(oEntry.pszIcon)), QLatin1String(oEntry.pszText));
        poItem->setData(kRoleKind, oEntry.eKind);
        poItem->setData(kRoleDescription, QLatin1String(oEntry.pszDescription));
        poItem->setFont(oFont);
        // The list takes ownership of the item here.
        poUi->poListWidget->addItem(poItem);
    }
    // The three entries fit without scrolling in any font.
    QListWidget *poList = poUi->poListWidget;
    poList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The hint already includes the 12 point item font, so this must follow the loop. A hint of
    // 240 with a frame of 1 gives 240 + 2 + 8 = 250 pixels.
    poList->setMinimumWidth(poList->sizeHintForColumn(0) + 2 * poList->frameWidth() + 8);
}

// Must run before any choice is made, because clear() deletes the items and m_poCurrent may point
// to one of them.
void QVX_DlgProjectStartup::vFillRecentList()
{
    QListWidget *poList = poUi->poListWidgetRecent;
    poList->clear();
    QVX_Settings *poSettings = QVX_Settings::poGetInstance();
    const QStringList lsPaths = poSettings->lsGetRecentConfigs();
    // Runs parallel to lsPaths by index. If it is shorter, value(i) gives an empty description
    // instead of failing.
    const QStringList lsInfos = poSettings->lsGetRecentProjectInfos();
    const QFont oFont = oPointFont(poList, 10);
    for (int i = 0; i < lsPaths.size(); ++i) {
        const QString &sPath = lsPaths.at(i);
        // Files that have been deleted or moved since they were stored are left out of the list,
        // while the stored list stays as it is.
        if (sPath.isEmpty() || !QFileInfo(sPath).isFile())
            continue;
        const QString sName = QFileInfo(sPath).fileName();
        auto *poItem = new QListWidgetItem(sName);
        poItem->setData(kRoleKind, kEntryRecent);
        poItem->setData(kRolePath, sPath);
        // The comparison is case-sensitive; a file with another ending is still listed, but
        // without an icon.
        if (sName.endsWith(QLatin1String(".qvxprj")))
            poItem->setIcon(QIcon(QStringLiteral(":/resources/images/open_project.png")));
        else if (sName.endsWith(QLatin1String(".qvxcfg")))
            poItem->setIcon(QIcon(QStringLiteral(":/resources/images/loadconfig.png")));
        // The index counts the skipped files too, so every description
        // stays with its own file.
        poItem->setData(kRoleDescription, lsInfos.value(i));
        poItem->setFont(oFont);
        // The lock is read once while filling, so the grey colour shows the state at that time and
        // does not follow later changes.
        if (QVX_FileLock::bIsFileLocked(sPath)) {
            poItem->setForeground(QColor(Qt::lightGray));
            poItem->setToolTip(tr("Project is locked by another user"));
        }
        poList->addItem(poItem);
    }

    // Equal names get the folder that holds the file in front; one folder
    // level only, so equal names in equal folder names stay equal.
    QSet<QListWidgetItem *> setDuplicates;
    // Duplicates are collected first and renamed afterwards, so the texts stay unchanged while
    // findItems() compares them. An entry finds itself too, hence the test for more than one.
    for (int lRow = 0; lRow < poList->count(); ++lRow) {
        const QList<QListWidgetItem *> loSame = poList->findItems(poList->item(lRow)->text(), Qt::MatchExactly);
        if (loSame.size() > 1) {
            for (QListWidgetItem *poItem : loSame)
                setDuplicates.insert(poItem);
        }
    }
    for (QListWidgetItem *poItem : qAsConst(setDuplicates)) {
        // "D:/work/demo/test.qvxprj" becomes "demo/test.qvxprj". A path without a slash has a
        // single part and keeps its text.
        const QStringList lsParts = poItem->data(kRolePath).toString().split(QLatin1Char('/'));
        if (lsParts.size() >= 2)
            poItem->setText(lsParts.at(lsParts.size() - 2) + QLatin1Char('/') + lsParts.last());
    }
}

void QVX_DlgProjectStartup::vFillTemplateList()
{
    const QString sFolder = QVX_Settings::poGetInstance()->sGetProjectDir();
    // Subfolders are not searched, and the names are sorted without regard to case.
    const QFileInfoList loFiles = QDir(sFolder).entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    const QFont oFont = oPointFont(poUi->poListWidgetTemplates, 10);
    for (const QFileInfo &oFile : loFiles) {
        const QString sPath = oFile.absoluteFilePath();
        if (!sPath.endsWith(QLatin1String(".qvxprt")))
            continue;
        // Just the last suffix is dropped: "base.v2.qvxprt" is shown as "base.v2".
        auto *poItem = new QListWidgetItem(oFile.completeBaseName());
        poItem->setData(kRoleKind, kEntryTemplate);
        poItem->setData(kRolePath, sPath);
        poItem->setData(kRoleDescription, QString());
        poItem->setFont(oFont);
        poUi->poListWidgetTemplates->addItem(poItem);
    }
}

void QVX_DlgProjectStartup::vShowTemplateArea(bool bShow)
{
    poUi->poLabelTemplate->setVisible(bShow);
    poUi->poListWidgetTemplates->setVisible(bShow);
}

// Every choice ends up here, by mouse or keyboard. The switch clears the selection in the other
// lists so that the marked entries match m_poCurrent.
void QVX_DlgProjectStartup::slListWidgetItemChanged(QListWidgetItem *poItem)
{
    if (!poItem)
        return;
    m_poCurrent = poItem;
    const int lEntry = lKind(poItem);
    // A template entry must keep the area open too, or the list would vanish on the click that
    // chooses from it. Without templates the area stays hidden.
    vShowTemplateArea((lEntry == kEntryNewTemplate || lEntry == kEntryTemplate)
                      && poUi->poListWidgetTemplates->count() > 0);
    switch (lEntry) {
    case kEntryTemplate:
        // "New Project from Template" stays marked beside the template.
        poUi->poLabelInfo->setText(poItem->data(kRolePath).toString());
        poUi->poListWidgetRecent->clearSelection();
        break;
    case kEntryRecent:
        poUi->poLabelInfo->setText(poItem->data(kRolePath).toString());
        // clearSelection() removes the marking but keeps the list's current row, so no row change
        // comes back into this slot.
        poUi->poListWidget->clearSelection();
        poUi->poListWidgetTemplates->clearSelection();
        poUi->poTextEditDescription->setPlainText(poItem->data(kRoleDescription).toString());
        break;
    default:
        // The info line keeps the path of a recent file chosen before.
        poUi->poTextEditDescription->setPlainText(poItem->data(kRoleDescription).toString());
        poUi->poListWidgetRecent->clearSelection();
        poUi->poListWidgetTemplates->clearSelection();
        break;
    }
    poUi->poButtonOk->setEnabled(true);
}

// Row -1, meaning no current entry, has no item and is ignored, so the last choice stands.
void QVX_DlgProjectStartup::slListWidgetRowChanged(int lRow)
{
    if (QListWidgetItem *poItem = poUi->poListWidget->item(lRow))
        slListWidgetItemChanged(poItem);
}

void QVX_DlgProjectStartup::slListWidgetRecentRowChanged(int lRow)
{
    if (QListWidgetItem *poItem = poUi->poListWidgetRecent->item(lRow))
        slListWidgetItemChanged(poItem);
}

void QVX_DlgProjectStartup::slListWidgetTemplatesRowChanged(int lRow)
{
    if (QListWidgetItem *poItem = poUi->poListWidgetTemplates->item(lRow))
        slListWidgetItemChanged(poItem);
}

// Previews an entry under the pointer. The template list needs no test of its own, since choosing
// a template does not clear the selection in the start list.
void QVX_DlgProjectStartup::slItemEntered(QListWidgetItem *poItem)
{
    // Once an entry is chosen, hovering leaves its texts alone.
    if (!poItem || !poUi->poListWidget->selectedItems().isEmpty()
        || !poUi->poListWidgetRecent->selectedItems().isEmpty())
        return;
    poUi->poLabelInfo->setText(lKind(poItem) == kEntryRecent ? poItem->data(kRolePath).toString() : QString());
    poUi->poTextEditDescription->setPlainText(poItem->data(kRoleDescription).toString());
}

// Start entries have no path, so sPath is empty for them and is not used.
void QVX_DlgProjectStartup::slButtonOk()
{
    if (m_poCurrent) {
        const QString sPath = m_poCurrent->data(kRolePath).toString();
        switch (lKind(m_poCurrent)) {
        case kEntryNew:
            Q_EMIT sigProjectNew();
            break;
        case kEntryNewTemplate:
            Q_EMIT sigProjectNewTemplate();
            break;
        case kEntryOpen:
            Q_EMIT sigProjectOpen();
            break;
        case kEntryRecent:
            // Opening the file may ask questions of its own or restart the
            // program (a project whose cards are missing): the welcome is
            // gone first.
            close();
            Q_EMIT sigLoadRecentProject(sPath);
            break;
        case kEntryTemplate:
            Q_EMIT sigUseTemplate(sPath);
            break;
        default:
            break;
        }
    }
    // exec() cannot return before this slot does, so the result set here counts even when close()
    // has already hidden the dialog.
    accept();
}

// Sets the entry directly and then acts like Ok; a null item leaves the earlier choice in force.
void QVX_DlgProjectStartup::slListWidgetItemDoubleClicked(QListWidgetItem *poItem)
{
    if (poItem)
        m_poCurrent = poItem;
    slButtonOk();
}

// Returning true swallows the event; whatever is not handled here goes on to the base class.
bool QVX_DlgProjectStartup::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    QListWidget *poRecent = poUi->poListWidgetRecent;
    // A right click only opens the menu: its press would make the entry
    // under the pointer current, which chooses it.
    if (poWatched == poRecent->viewport()) {
        const QEvent::Type eType = poEvent->type();
        if ((eType == QEvent::MouseButtonPress || eType == QEvent::MouseButtonRelease ||
             eType == QEvent::MouseButtonDblClick) &&
            static_cast<QMouseEvent *>(poEvent)->button() == Qt::RightButton)
            return true;
        return QVX_Dialog::eventFilter(poWatched, poEvent);
    }
    // The list getting the focus back from the closed menu (or by the
    // keyboard) would make its first entry current without a choice.
    if (poWatched == poRecent && poEvent->type() == QEvent::FocusIn && !poRecent->currentItem() &&
        static_cast<QFocusEvent *>(poEvent)->reason() != Qt::MouseFocusReason) {
        // The swallowed event would also have repainted the list, so the repaint is requested by
        // hand. Focus gained by a mouse click passes through, as the click itself picks the entry.
        poRecent->viewport()->update();
        return true;
    }
    if (poWatched == poRecent && poEvent->type() == QEvent::ContextMenu) {
        // exec() blocks until the menu closes, so the menu can live on the stack and the triggered
        // slot runs while it still exists.
        QMenu oMenu(this);
        QAction *poOpen = oMenu.addAction(tr("Open project location"));
        connect(poOpen, &QAction::triggered, this, &QVX_DlgProjectStartup::slOpenProjectLocation);
        oMenu.exec(static_cast<QContextMenuEvent *>(poEvent)->globalPos());
        return true;
    }
    return QVX_Dialog::eventFilter(poWatched, poEvent);
}

// Works on the current entry, which a right click does not move; without one it does nothing.
void QVX_DlgProjectStartup::slOpenProjectLocation()
{
    const QListWidgetItem *poItem = poUi->poListWidgetRecent->currentItem();
    if (!poItem)
        return;
    const QString sFolder = QFileInfo(poItem->data(kRolePath).toString()).canonicalPath();
    QDesktopServices::openUrl(QUrl(QStringLiteral("file:///") + sFolder, QUrl::TolerantMode));
}
