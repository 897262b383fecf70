// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/dialogs/qvx_dlgprojectnavigator.h"

#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDateTime>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QSpacerItem>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include "calculation/qvx_jobcontrol.h"
#include "settings/qvx_unitvalue.h"
#include "project/projectdata.h"
#include "project/qvx_project.h"
#include "settings/qvx_settings.h"
#include "widgets/pages/qvx_dlgdonotaskagainmessagebox.h"

namespace {

// Texts of the form; those the class sets in code use tr().
QString sForm(const char* pcText)
{
    // The translation context is "DlgProjectNavigator", while tr() uses the class name with its
    // prefix. A text moved from one to the other needs a new translation entry.
    return QCoreApplication::translate("DlgProjectNavigator", pcText);
}

// Data of a list entry: the file's full path and its finished HTML info text. An entry without a
// path is provisional, see vAddProvisional.
constexpr int kRolePath = Qt::UserRole;
constexpr int kRoleInfo = Qt::UserRole + 1;
// Rest time after the last navigation key before slTimeout opens the selected file.
constexpr int kSelectionDelayMs = 100;
constexpr uint32_t kUnitCustom = 29;

// The first full rebuild with more than one entry shows the dock, once per
// run of the program.
bool s_bFirstShow = true;

QString sBaseName(const QString& sPath)
{
    // Stops at the first dot: "/p/data/run.2.bin" gives "run". Entry texts, folding and the rename
    // check use this form.
    return QFileInfo(sPath).baseName();
}

// Whether the file folds under an earlier file of the order: a companion
// file ("_TS", "_SlowABA") of a data file, or a per-card part
// ("_sn" and up to six digits) of a pure binary or WAVE file.
bool bFoldedUnder(const QString& sPath, const QString& sBase, const QSet<QString>& oEarlier)
{
    // Cuts at the last underscore: "run1_TS" and "run1_SlowABA" both give "run1". Without an
    // earlier "run1" in the order the file keeps an entry of its own.
    if (sBase.endsWith(QLatin1String("_TS")) || sBase.endsWith(QLatin1String("_SlowABA")))
        return oEarlier.contains(sBase.left(sBase.lastIndexOf(QLatin1Char('_'))));
    if (!sPath.endsWith(QLatin1String(".bin")) && !sPath.endsWith(QLatin1String(".wav")))
        return false;
    // The last match counts: "run_sn1_sn2" matches at 3 and 7 and is looked up as "run_sn1". The
    // pattern is not tied to the end, so "run_sn12_x" is looked up as "run".
    static const QRegularExpression oCardPart(QStringLiteral("_sn\\d{1,6}"));
    int lLast = -1;
    QRegularExpressionMatchIterator it = oCardPart.globalMatch(sBase);
    while (it.hasNext())
        lLast = it.next().capturedStart();
    // lLast stays -1 without a card part, and the file is then not folded.
    return lLast >= 0 && oEarlier.contains(sBase.left(lLast));
}

}  // namespace

// The form comes first because the rest works on its widgets. The list stays empty until one of
// the slUpdate slots runs. Job signals are followed from the start, so that the end of the jobs
// can enable the list and start a pending rebuild.
QVX_DlgProjectNavigator::QVX_DlgProjectNavigator(QVX_Project* poProject, QWidget* poParent)
    : QWidget(poParent), m_poProject(poProject), m_poSettings(QVX_Settings::poGetInstance()),
      m_poJobControl(QVX_JobControl::poGetInstance())
{
    vBuildForm();
    if (poSplitter->count() >= 2) {
        // The list pane can't be dragged shut, the info pane can; poButtonShowInfos brings it
        // back.
        poSplitter->setCollapsible(0, false);
        poSplitter->setCollapsible(1, true);
    }
    // Sets the first state of the "Infos..." button, as no splitter movement has been reported
    // yet.
    slSplitterMoved(0, 0);

    m_poActRename = new QAction(this);
    m_poActDelete = new QAction(this);
    m_poActDeleteFiles = new QAction(tr("Delete Files"), this);
    m_poActOpenFolder = new QAction(tr("Open Folder..."), this);
    m_poActSortName = new QAction(tr("File Name"), this);
    m_poActSortDate = new QAction(tr("File Date/Time"), this);
    // An action group is exclusive by default, so checking one order unchecks the other, and one
    // triggered signal serves both.
    m_poSortGroup = new QActionGroup(this);
    for (QAction* po : {m_poActSortName, m_poActSortDate}) {
        po->setCheckable(true);
        m_poSortGroup->addAction(po);
    }
    m_poMenu = new QMenu(this);
    m_poMenu->addAction(m_poActRename);
    m_poMenu->addAction(m_poActDelete);
    m_poMenu->addAction(m_poActDeleteFiles);
    m_poMenu->addSeparator();
    QMenu* poSortMenu = m_poMenu->addMenu(tr("Sort by"));
    poSortMenu->addAction(m_poActSortName);
    poSortMenu->addAction(m_poActSortDate);
    m_poMenu->addSeparator();
    m_poMenu->addAction(m_poActOpenFolder);
    m_poSelectionTimer = new QTimer(this);
    // Each start() begins the wait anew, so a run of key presses ends in one timeout.
    m_poSelectionTimer->setSingleShot(true);

    vFollowJobs(true);
    connect(poListWidgetFiles, &QListWidget::itemClicked, this, &QVX_DlgProjectNavigator::slListWidgetItemChanged);
    connect(poListWidgetFiles, &QListWidget::itemEntered, this, &QVX_DlgProjectNavigator::slListWidgetItemHover);
    connect(poSplitter, &QSplitter::splitterMoved, this, &QVX_DlgProjectNavigator::slSplitterMoved);
    connect(poButtonShowInfos, &QPushButton::clicked, this, &QVX_DlgProjectNavigator::slButtonInfosClicked);
    // After the list's own connection, which writes the edited text into the
    // entry first.
    connect(poListWidgetFiles->itemDelegate(), &QAbstractItemDelegate::commitData, this,
            &QVX_DlgProjectNavigator::slDelegateCommit);
    connect(m_poSortGroup, &QActionGroup::triggered, this, &QVX_DlgProjectNavigator::slSortItemsSelected);
    connect(m_poSelectionTimer, &QTimer::timeout, this, &QVX_DlgProjectNavigator::slTimeout);
    connect(m_poActRename, &QAction::triggered, this, &QVX_DlgProjectNavigator::slRenameFile);
    connect(m_poActDelete, &QAction::triggered, this, &QVX_DlgProjectNavigator::slDeleteFile);
    connect(m_poActDeleteFiles, &QAction::triggered, this, &QVX_DlgProjectNavigator::slDeleteFiles);
    connect(m_poActOpenFolder, &QAction::triggered, this, &QVX_DlgProjectNavigator::slOpenFolder);
}

// Creates the two panes in code. Their order matters: the splitter code takes index 0 as the list
// and index 1 as the infos.
void QVX_DlgProjectNavigator::vBuildForm()
{
    setObjectName(QStringLiteral("DlgProjectNavigator"));
    setWindowTitle(sForm("Form"));
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(0, 0, 0, 0);
    poSplitter = new QSplitter(Qt::Horizontal, this);
    poSplitter->setObjectName(QStringLiteral("poSplitter"));
    poLayout->addWidget(poSplitter);

    auto* poListPane = new QWidget(poSplitter);
    poListPane->setObjectName(QStringLiteral("widget"));
    auto* poListLayout = new QVBoxLayout(poListPane);
    poListLayout->setContentsMargins(0, 0, 0, 0);
    auto* poListRow = new QHBoxLayout();
    poLabelFiles = new QLabel(sForm("Data Files:"), poListPane);
    poLabelFiles->setObjectName(QStringLiteral("poLabelFiles"));
    poListRow->addWidget(poLabelFiles);
    poListRow->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    poButtonShowInfos = new QPushButton(sForm("Infos..."), poListPane);
    poButtonShowInfos->setObjectName(QStringLiteral("poButtonShowInfos"));
    poButtonShowInfos->setMaximumHeight(20);
    poListRow->addWidget(poButtonShowInfos);
    poListLayout->addLayout(poListRow);
    poListWidgetFiles = new QListWidget(poListPane);
    poListWidgetFiles->setObjectName(QStringLiteral("poListWidgetFiles"));
    // Allows several selected entries, on which slDeleteFiles and the choice of menu entries
    // depend.
    poListWidgetFiles->setSelectionMode(QAbstractItemView::ExtendedSelection);
    poListWidgetFiles->setIconSize(QSize(22, 22));
    // Without mouse tracking itemEntered comes only while a button is pressed, and the infos would
    // not follow the mouse.
    poListWidgetFiles->setMouseTracking(true);
    // Lets eventFilter see the list's keys and the mouse leaving it before the list itself does.
    poListWidgetFiles->installEventFilter(this);
    poListLayout->addWidget(poListWidgetFiles);
    poSplitter->addWidget(poListPane);

    auto* poInfoPane = new QWidget(poSplitter);
    poInfoPane->setObjectName(QStringLiteral("widget1"));
    auto* poInfoLayout = new QVBoxLayout(poInfoPane);
    poInfoLayout->setContentsMargins(0, 0, 0, 0);
    auto* poInfoRow = new QHBoxLayout();
    auto* poCaption = new QVBoxLayout();
    poCaption->addItem(new QSpacerItem(10, 20, QSizePolicy::Minimum, QSizePolicy::Expanding));
    poLabelInfo = new QLabel(sForm("Data File Infos:"), poInfoPane);
    poLabelInfo->setObjectName(QStringLiteral("poLabelInfo"));
    poLabelInfo->setMinimumHeight(20);
    poCaption->addWidget(poLabelInfo);
    poInfoRow->addLayout(poCaption);
    poInfoRow->addItem(new QSpacerItem(20, 10, QSizePolicy::Expanding, QSizePolicy::Minimum));
    poLabelFormatImage = new QLabel(poInfoPane);
    poLabelFormatImage->setObjectName(QStringLiteral("poLabelFormatImage"));
    poLabelFormatImage->setFixedSize(60, 60);
    poLabelFormatImage->setFrameShape(QFrame::Box);
    poLabelFormatImage->setFrameShadow(QFrame::Raised);
    poLabelFormatImage->setScaledContents(true);
    poInfoRow->addWidget(poLabelFormatImage);
    poInfoLayout->addLayout(poInfoRow);
    poTextEditFileInfo = new QTextEdit(poInfoPane);
    poTextEditFileInfo->setObjectName(QStringLiteral("poTextEditFileInfo"));
    poTextEditFileInfo->setReadOnly(true);
    poTextEditFileInfo->setAcceptRichText(true);
    poInfoLayout->addWidget(poTextEditFileInfo);
    poSplitter->addWidget(poInfoPane);
}

// --- Splitter -------------------------------------------------------------------

QByteArray QVX_DlgProjectNavigator::vSaveSplitterState() const
{
    return poSplitter->saveState();
}

void QVX_DlgProjectNavigator::vRestoreSplitterState(const QByteArray& oState)
{
    poSplitter->restoreState(oState);
    // restoreState() does not emit splitterMoved, so the button is brought up to date by hand.
    slSplitterMoved(0, 0);
}

// Shows the "Infos..." button just while the info pane is collapsed. The state comes from the
// splitter's sizes and not from the arguments, which is why other methods can call it with zeros.
void QVX_DlgProjectNavigator::slSplitterMoved(int lPos, int lIndex)
{
    Q_UNUSED(lPos)
    Q_UNUSED(lIndex)
    if (poSplitter->count() < 2)
        return;
    // Before its first layout every pane has the size 0: nothing is
    // collapsed then.
    const QList<int> loSizes = poSplitter->sizes();
    // Sizes {300, 0} mean collapsed, {200, 100} and {0, 0} do not.
    const bool bCollapsed = loSizes.value(1) == 0 && loSizes.value(0) > 0;
    // isVisibleTo() tells whether the button would show if the page did. isVisible() would be
    // false for as long as the dock is hidden.
    if (poButtonShowInfos->isVisibleTo(this) != bCollapsed)
        poButtonShowInfos->setVisible(bCollapsed);
}

void QVX_DlgProjectNavigator::slButtonInfosClicked()
{
    // The splitter spreads its real width over these numbers, so equal values give two equal
    // halves.
    poSplitter->setSizes({100, 100});
    // setSizes() emits no splitterMoved either, so the button is hidden here.
    poButtonShowInfos->hide();
}

// --- The list ----------------------------------------------------------------------

QString QVX_DlgProjectNavigator::sGetFileInfoText(const QString& sPath, const QMap<QString, QString>& oValues) const
{
    // Names, labels and values come from project files: shown as text, never
    // as markup.
    auto sLine = [](const QString& sCaption, const QString& sValue) {
        return QStringLiteral("<strong>") + sCaption.toHtmlEscaped() + QStringLiteral("</strong>: ") +
               sValue.toHtmlEscaped() + QStringLiteral("<br>");
    };
    QString sText;
    const QFileInfo oInfo(sPath);
    // For a missing file the date, time, size and format lines are left out; stored property
    // values can still follow.
    if (oInfo.exists()) {
        const QDateTime oTime = oInfo.lastModified();
        // "/p/data/run.bin" gives "bin" and so "Pure Binary". Without a dot lastIndexOf() returns
        // -1 and the whole path is compared, which leaves the format empty.
        const QString sSuffix = sPath.mid(sPath.lastIndexOf(QLatin1Char('.')) + 1);
        const QString sFormat = sSuffix == QLatin1String("qvxdat") ? QStringLiteral("QVX")
                                : sSuffix == QLatin1String("bin")  ? QStringLiteral("Pure Binary")
                                : sSuffix == QLatin1String("wav")  ? QStringLiteral("WAVE")
                                                                   : QString();
        const QVX_UnitValue oSize(kUnitCustom, QStringLiteral("B"), 3, static_cast<double>(oInfo.size()));
        sText += sLine(tr("Date"), oTime.toString(QStringLiteral("dd.MM.yyyy")));
        sText += sLine(tr("Time"), oTime.toString(QStringLiteral("hh:mm:ss")));
        sText += sLine(tr("Size"), oSize.sGetDisplayText());
        sText += sLine(tr("File Format"), sFormat);
        sText += QStringLiteral("<br>");
    }
    // vRebuild sets m_poRecord before it asks for these texts; until then there are no labels to
    // show.
    if (!oValues.isEmpty() && m_poRecord) {
        // The record's field list sets the order and the captions. A value whose key has no field,
        // or whose field has no label, is not shown.
        for (const ProjectInfoField& oField : qAsConst(m_poRecord->oFileInfoFields)) {
            auto it = oValues.constFind(oField.sKey);
            if (it == oValues.cend() || oField.sLabelText.isEmpty())
                continue;
            sText += QStringLiteral("<strong>") + oField.sLabelText.toHtmlEscaped() + QStringLiteral("</strong>:<br>") +
                     it->toHtmlEscaped() + QStringLiteral("<br><br>");
        }
    }
    return sText;
}

void QVX_DlgProjectNavigator::slUpdate()
{
    vRebuild();
}

// A path only adds or reuses one entry, without a full rebuild. The rebuild follows in
// slAllJobsReady, which sees m_bFileAdded.
void QVX_DlgProjectNavigator::slUpdate(const QString& sFilePath)
{
    if (sFilePath.isEmpty())
        vRebuild();
    else
        vAddProvisional(sFilePath);
}

// Builds the list anew from the project's record, keeps the current file selected and reports
// whether there are entries. Outside loop mode it deletes every entry, so item pointers taken
// before the call must not be used after it.
void QVX_DlgProjectNavigator::vRebuild()
{
    if (!m_poProject)
        return;
    // 1. A provisional entry has no path: the project's current file is the
    // new file it stands for.
    m_poRecord = &m_poProject->oGetData();
    // The path is copied while the entry still exists; clear() below deletes it.
    QString sKeep = m_poCurrentItem ? m_poCurrentItem->data(kRolePath).toString() : QString();
    if (sKeep.isEmpty())
        sKeep = m_poRecord->sCurrentFile;
    // Reset before the entries go, so the member never points to a deleted one. It stays null when
    // no new entry has the path sKeep.
    m_poCurrentItem = nullptr;
    // 2. to 5. A looped acquisition keeps the list as it is.
    if (!m_poSettings->m_bLoopMode) {
        poListWidgetFiles->clear();
        QSet<QString> oEarlier;
        for (const ProjectData::DataFileEntry& oEntry : m_poRecord->oGetSortedDataFiles(m_poRecord->lNavigatorSortType)) {
            const QString sBase = sBaseName(oEntry.sPath);
            // Files whose name starts with "~" get no entry, nor do companions and card parts of
            // an earlier file.
            const bool bSkip = sBase.startsWith(QLatin1Char('~')) || bFoldedUnder(oEntry.sPath, sBase, oEarlier);
            // Hidden names are added as well, so others can fold under them: "run_sn1" may be
            // hidden under "run", and "run_sn1_TS" then still finds "run_sn1".
            oEarlier.insert(sBase);
            if (bSkip)
                continue;
            auto* poItem = new QListWidgetItem(QVX_Settings::oGetFormatIcon(oEntry.sPath), sBase);
            poItem->setData(kRolePath, oEntry.sPath);
            poItem->setData(kRoleInfo, sGetFileInfoText(oEntry.sPath, oEntry.oValues));
            // List entries are not editable by default. Provisional entries lack this flag, and
            // slRenameFile therefore passes over them.
            poItem->setFlags(poItem->flags() | Qt::ItemIsEditable);
            poListWidgetFiles->addItem(poItem);
            // Compared by full path, since two files can share a base name.
            if (oEntry.sPath == sKeep) {
                poItem->setSelected(true);
                m_poCurrentItem = poItem;
                vShowEntry(poItem);
            }
        }
    }
    // 6.
    QWidget* poDock = parentWidget();
    const int lCount = poListWidgetFiles->count();
    // No entry hides the dock, the first list with two or more shows it, and a single entry
    // changes nothing.
    if (lCount == 0) {
        if (poDock)
            poDock->hide();
    } else if (s_bFirstShow && lCount > 1) {
        if (poDock)
            poDock->show();
        s_bFirstShow = false;
    }
    // Set before the signal, so a receiver that reads the flag finds the new value.
    m_poProject->bNavigatorAvailable = lCount > 0;
    Q_EMIT sigSetAvailable(lCount > 0);
}

// Puts a file into the list at once, with name and icon but without path, info text or editable
// flag. An entry with the same base name is reused instead of doubled.
void QVX_DlgProjectNavigator::vAddProvisional(const QString& sFilePath)
{
    if (!m_poProject)
        return;
    const QString sName = sBaseName(sFilePath);
    QListWidgetItem* poItem = nullptr;
    // Ends at the first entry with the name, because poItem is then set.
    for (int i = 0; i < poListWidgetFiles->count() && !poItem; ++i) {
        if (poListWidgetFiles->item(i)->text() == sName)
            poItem = poListWidgetFiles->item(i);
    }
    if (!poItem) {
        poItem = new QListWidgetItem(QVX_Settings::oGetFormatIcon(sFilePath), sName);
        poListWidgetFiles->addItem(poItem);
    } else {
        poListWidgetFiles->setCurrentItem(poItem);
    }
    m_poCurrentItem = poItem;
    if (!m_poSettings->m_bLoopMode)
        poListWidgetFiles->scrollToItem(poItem);
    // Tells slAllJobsReady to rebuild the list, which replaces this entry by one with a path.
    m_bFileAdded = true;
    // Tests for exactly two entries, so a list growing from two to three does not bring back a
    // dock that was closed.
    if (poListWidgetFiles->count() == 2 && parentWidget())
        parentWidget()->show();
}

// A provisional entry has no data for either role; both then read as empty strings and the info
// text is cleared.
void QVX_DlgProjectNavigator::vShowEntry(QListWidgetItem* poItem)
{
    poTextEditFileInfo->setHtml(poItem->data(kRoleInfo).toString());
    poLabelFormatImage->setPixmap(QVX_Settings::oGetFormatPixmap(poItem->data(kRolePath).toString()));
}

void QVX_DlgProjectNavigator::slFileInfosChanged()
{
    // Only noted here. The stored info texts are renewed by the rebuild at the next change of
    // entry.
    m_bFileInfosChanged = true;
}

// Makes an entry current after a click, a rest of the navigation keys or a deletion: it shows the
// infos and then switches the project to the file. Choosing the current entry again does not
// switch the file a second time.
void QVX_DlgProjectNavigator::slListWidgetItemChanged(QListWidgetItem* poItem)
{
    if (poItem == m_poCurrentItem) {
        m_bKeyboardSelection = false;
        return;
    }
    // Kept as text because the entry itself may be deleted by a rebuild. slDeleteFile uses it to
    // go back to the file shown before.
    if (m_poCurrentItem)
        m_sPreviousName = m_poCurrentItem->text();
    m_poCurrentItem = poItem;
    if (!poItem)
        return;
    slListWidgetItemHover(poItem);
    const QString sPath = poItem->data(kRolePath).toString();
    // A provisional entry stands for a file the project has just made
    // current.
    if (!sPath.isEmpty() && m_poProject)
        m_poProject->vChangeCurrentFile(sPath);
    // Comes last: the rebuild may delete poItem, so nothing may use it afterwards.
    if (m_bFileInfosChanged) {
        m_bFileInfosChanged = false;
        vRebuild();
    }
}

void QVX_DlgProjectNavigator::slListWidgetItemHover(QListWidgetItem* poItem)
{
    // While the list is disabled the infos stay as they are.
    if (!poItem || !poListWidgetFiles->isEnabled())
        return;
    vShowEntry(poItem);
}

void QVX_DlgProjectNavigator::slTimeout()
{
    // Read when the wait is over, not when the key was pressed, as a rebuild may have replaced the
    // entries since. With several selected the first one returned is taken.
    const QList<QListWidgetItem*> lsSelected = poListWidgetFiles->selectedItems();
    if (!lsSelected.isEmpty())
        slListWidgetItemChanged(lsSelected.first());
}

// Returning true keeps an event from the list, which is done only for the Delete key; other events
// go on to it after being looked at.
bool QVX_DlgProjectNavigator::eventFilter(QObject* poObject, QEvent* poEvent)
{
    if (poObject == poListWidgetFiles) {
        // The list takes Delete as a key of its keyboard search, so the key
        // never reaches the page by itself.
        if (poEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(poEvent)->key() == Qt::Key_Delete) {
            vHandleDeleteKey(static_cast<QKeyEvent*>(poEvent));
            return true;
        }
        // Hovering may have shown another file's infos; leaving the list brings back those of the
        // current entry.
        if (poEvent->type() == QEvent::Leave && m_poCurrentItem) {
            poTextEditFileInfo->setHtml(m_poCurrentItem->data(kRoleInfo).toString());
        } else if (poEvent->type() == QEvent::KeyRelease) {
            // The list moves its selection on the key press, so by the release slTimeout will find
            // the new entry.
            switch (static_cast<QKeyEvent*>(poEvent)->key()) {
            case Qt::Key_Home:
            case Qt::Key_End:
            case Qt::Key_Up:
            case Qt::Key_Down:
            case Qt::Key_PageUp:
            case Qt::Key_PageDown:
                // The entry becomes current once the keys rest: opening a
                // data file per step would make every step slow.
                m_bKeyboardSelection = true;
                m_poSelectionTimer->start(kSelectionDelayMs);
                break;
            default:
                break;
            }
        }
    }
    return QWidget::eventFilter(poObject, poEvent);
}

// --- Job state ---------------------------------------------------------------------

void QVX_DlgProjectNavigator::vFollowJobs(bool bFollow)
{
    // Dropping the old connection first means repeated calls with true never leave two, which
    // would run slAllJobsReady twice per signal.
    disconnect(m_oJobsReady);
    if (bFollow && m_poJobControl)
        m_oJobsReady =
            connect(m_poJobControl, &QVX_JobControl::sigAllJobsReady, this, &QVX_DlgProjectNavigator::slAllJobsReady);
}

// Switching off also stops following the jobs, so their end can't enable the list again. Switching
// on enables it at once only when all jobs are ready; otherwise slAllJobsReady does so later.
void QVX_DlgProjectNavigator::vSetListEnabled(bool bEnabled)
{
    vFollowJobs(bEnabled);
    if (!bEnabled)
        poListWidgetFiles->setEnabled(false);
    else if (!m_poJobControl || m_poJobControl->bAllJobsReady())
        poListWidgetFiles->setEnabled(true);
}

void QVX_DlgProjectNavigator::slAllJobsReady(bool bJobsReady)
{
    // Entries added while the jobs ran are provisional: the list is built
    // anew once they are ready.
    if (m_bFileAdded)
        m_bRebuildPending = true;
    poListWidgetFiles->setEnabled(bJobsReady);
    // A disabled widget loses the keyboard focus. It is given back after a selection by keys, so
    // the user can go on with the arrow keys.
    if (bJobsReady && m_bKeyboardSelection) {
        poListWidgetFiles->setFocus(Qt::OtherFocusReason);
        m_bKeyboardSelection = false;
    }
    if (m_bRebuildPending) {
        // Both flags are cleared before the rebuild, which emits a signal; a call that came back
        // here from it would not start another rebuild.
        m_bRebuildPending = false;
        m_bFileAdded = false;
        vRebuild();
    }
}

// --- Context menu and keys ------------------------------------------------------

bool QVX_DlgProjectNavigator::bWriteProtected() const
{
    // Before the first rebuild there is no record, and this returns false.
    return m_poRecord && m_poRecord->bDataWriteProtection;
}

void QVX_DlgProjectNavigator::contextMenuEvent(QContextMenuEvent* poEvent)
{
    QWidget* poViewport = poListWidgetFiles->viewport();
    // itemAt() expects coordinates of the viewport, while the event's position belongs to the
    // page. The entry under the mouse becomes the one the menu acts on, without the project
    // switching to its file.
    m_poCurrentItem = poListWidgetFiles->itemAt(poViewport->mapFrom(this, poEvent->pos()));
    if (!m_poCurrentItem || bWriteProtected())
        return;
    // From two selected entries on, the menu offers "Delete Files" in place of the two actions on
    // a single file.
    const bool bSeveral = poListWidgetFiles->selectedItems().size() >= 2;
    m_poActRename->setVisible(!bSeveral);
    m_poActDelete->setVisible(!bSeveral);
    m_poActDeleteFiles->setVisible(bSeveral);
    // Holds the name and the closing quote; the opening one is part of the translated texts. For
    // "run1" the menu shows Rename "run1".
    const QString sQuoted = m_poCurrentItem->text() + QLatin1Char('"');
    m_poActRename->setText(tr("Rename \"") + sQuoted);
    m_poActDelete->setText(tr("Delete \"") + sQuoted);
    // 1 is by name and 2 by date, as slSortItemsSelected stores them; another value leaves the
    // check marks alone. setChecked() does not emit triggered, so opening the menu sorts nothing.
    const int32_t lSort = m_poRecord ? m_poRecord->lNavigatorSortType : 0;
    if (lSort == 1)
        m_poActSortName->setChecked(true);
    else if (lSort == 2)
        m_poActSortDate->setChecked(true);
    // The chosen slot runs inside exec() and may rebuild the list, so no entry is used after this.
    m_poMenu->exec(QCursor::pos());
}

// Takes Delete pressed elsewhere on the page; in the list, eventFilter catches it first.
void QVX_DlgProjectNavigator::keyPressEvent(QKeyEvent* poEvent)
{
    if (poEvent->isAutoRepeat())
        return;
    if (poEvent->key() == Qt::Key_Delete)
        vHandleDeleteKey(poEvent);
    else
        QWidget::keyPressEvent(poEvent);
}

void QVX_DlgProjectNavigator::vHandleDeleteKey(QKeyEvent* poEvent)
{
    // A held Delete key deletes what its first press deleted, nothing more.
    if (poEvent->isAutoRepeat() || !m_poCurrentItem || !poListWidgetFiles->isEnabled() || bWriteProtected())
        return;
    // Below two selected entries the current one is deleted, from two on the selection.
    if (poListWidgetFiles->selectedItems().size() < 2)
        slDeleteFile();
    else
        slDeleteFiles();
}

// --- File operations ---------------------------------------------------------------

void QVX_DlgProjectNavigator::slRenameFile()
{
    // Only opens the editor in the entry; the new name arrives in slDelegateCommit.
    if (m_poCurrentItem && (m_poCurrentItem->flags() & Qt::ItemIsEditable))
        poListWidgetFiles->editItem(m_poCurrentItem);
}

void QVX_DlgProjectNavigator::slDelegateCommit(QWidget* poWidget)
{
    auto* poEditor = qobject_cast<QLineEdit*>(poWidget);
    // m_bRenaming turns away a second commit that arrives while bRenameFile is still running.
    if (!poEditor || !m_poCurrentItem || !m_poProject || m_bRenaming)
        return;
    const QString sPath = m_poCurrentItem->data(kRolePath).toString();
    // Taken from the path, because the entry's text already is the new name by now.
    const QString sOldName = sBaseName(sPath);
    const QString sNewName = poEditor->text();
    if (sPath.isEmpty() || sNewName == sOldName)
        return;
    m_bRenaming = true;
    // On success the project announces the new list, which replaces every
    // entry.
    const bool bRenamed = m_poProject->bRenameFile(sPath, sNewName);
    m_bRenaming = false;
    if (!bRenamed) {
        // The editor wrote the new name into the entry already; the file
        // keeps its old one. The box waits until the editor has closed.
        m_poCurrentItem->setText(sOldName);
        QTimer::singleShot(0, this, [this] {
            QMessageBox::critical(nullptr, tr("Rename File"), tr("File could not be renamed."), QMessageBox::Ok);
        });
        return;
    }
    // The entries are new after the rename, so the renamed one is looked up by its exact text.
    // m_poCurrentItem is set directly, which does not make the project change files again.
    const QList<QListWidgetItem*> lsFound = poListWidgetFiles->findItems(sNewName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!lsFound.isEmpty()) {
        poListWidgetFiles->setCurrentItem(lsFound.first());
        m_poCurrentItem = lsFound.first();
    }
}

void QVX_DlgProjectNavigator::slDeleteFile()
{
    // With fewer than two entries nothing is deleted, so the list keeps its last file.
    if (!m_poCurrentItem || !m_poProject || bWriteProtected() || poListWidgetFiles->count() < 2)
        return;
    // Read before the entry goes. Row 3 falls back to row 2; row 0 stays 0, where the former
    // second entry then stands.
    const int lRow = poListWidgetFiles->row(m_poCurrentItem);
    const int lFallback = lRow > 0 ? lRow - 1 : 0;
    // The entry can go while the question runs (a rebuild): its path and
    // text are what is deleted and named.
    const QString sPath = m_poCurrentItem->data(kRolePath).toString();
    const QString sName = m_poCurrentItem->text();
    if (m_poSettings->m_bAskForProjectFileDelete) {
        QVX_DlgDoNotAskAgainMessageBox oAsk(QMessageBox::Question, tr("Delete File"),
                                            tr("Delete \"") + sName + QLatin1Char('"'),
                                            QMessageBox::Yes | QMessageBox::No, nullptr);
        if (oAsk.exec() != QMessageBox::Yes)
            return;
        // The tick counts only together with a Yes; after a No the question is asked again next
        // time.
        if (oAsk.isDoNotAskAgainChecked())
            m_poSettings->m_bAskForProjectFileDelete = false;
    }
    // A provisional entry has no path to delete and is reported like a failed deletion.
    if (sPath.isEmpty() || !m_poProject->bRemoveFile(sPath, true)) {
        QMessageBox::critical(nullptr, tr("Delete File"), tr("File could not be deleted."), QMessageBox::Ok);
        return;
    }
    // The file shown before the deleted one is preferred; if its name is unknown or no longer
    // listed, the neighbouring row is taken.
    QListWidgetItem* poShow = nullptr;
    const QList<QListWidgetItem*> lsPrevious =
        poListWidgetFiles->findItems(m_sPreviousName, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (!m_sPreviousName.isEmpty() && !lsPrevious.isEmpty())
        poShow = lsPrevious.first();
    else
        poShow = poListWidgetFiles->item(lFallback);
    poListWidgetFiles->setCurrentItem(poShow);
    // Moving the list's current entry in code emits no itemClicked, so the change of file is
    // started by hand.
    slListWidgetItemChanged(poShow);
}

void QVX_DlgProjectNavigator::slDeleteFiles()
{
    if (!m_poProject)
        return;
    if (m_poSettings->m_bAskForProjectFileDelete) {
        QVX_DlgDoNotAskAgainMessageBox oAsk(QMessageBox::Question, tr("Delete Files"), tr("Delete all selected files ?"),
                                            QMessageBox::Yes | QMessageBox::No, nullptr);
        if (oAsk.exec() != QMessageBox::Yes)
            return;
        if (oAsk.isDoNotAskAgainChecked())
            m_poSettings->m_bAskForProjectFileDelete = false;
    }
    // Read after the question, whose event loop may have seen a rebuild; entries fetched earlier
    // could be gone.
    const QList<QListWidgetItem*> lsSelected = poListWidgetFiles->selectedItems();
    if (lsSelected.isEmpty())
        return;
    const int lRow = poListWidgetFiles->row(lsSelected.first());
    const int lFallback = lRow > 0 ? lRow - 1 : 0;
    // The failure boxes run event loops of their own, in which a rebuild
    // (jobs becoming ready, new data) can replace every entry: the loop
    // works on copies of what it deletes.
    QList<QPair<QString, QString>> loFiles;
    for (const QListWidgetItem* poItem : lsSelected)
        loFiles.append({poItem->data(kRolePath).toString(), poItem->text()});
    // A file that can't be deleted is reported by name and the loop goes on with the next.
    for (const auto& oFile : qAsConst(loFiles)) {
        if (!oFile.first.isEmpty() && m_poProject->bRemoveFile(oFile.first, false))
            continue;
        QMessageBox::critical(nullptr, tr("Delete File"),
                              tr("File") + QStringLiteral(" \"") + oFile.second + QStringLiteral("\" ") +
                                  tr("could not be deleted."),
                              QMessageBox::Ok);
    }
    // One rebuild serves the whole loop. Files that could not be deleted appear again if the
    // record still lists them.
    vRebuild();
    // item() returns null when the list has fewer rows left, which slListWidgetItemChanged
    // accepts.
    QListWidgetItem* poShow = poListWidgetFiles->item(lFallback);
    poListWidgetFiles->setCurrentItem(poShow);
    slListWidgetItemChanged(poShow);
}

void QVX_DlgProjectNavigator::slOpenFolder()
{
    if (!m_poRecord || m_poRecord->sFilePath.isEmpty())
        return;
    // The data folder lies beside the project file: a project file in "/p" gives "/p/data/".
    const QString sFolder = QFileInfo(m_poRecord->sFilePath).path() + QStringLiteral("/data/");
    QDesktopServices::openUrl(QUrl(QStringLiteral("file:///") + sFolder, QUrl::TolerantMode));
}

void QVX_DlgProjectNavigator::slSortItemsSelected(QAction* poAction)
{
    if (!m_poProject)
        return;
    ProjectData& oRecord = m_poProject->oGetData();
    // The order is kept in the project's record, from which both the rebuild below and the menu's
    // check marks read it.
    if (poAction == m_poActSortName)
        oRecord.lNavigatorSortType = 1;
    else if (poAction == m_poActSortDate)
        oRecord.lNavigatorSortType = 2;
    vRebuild();
}
