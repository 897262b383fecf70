// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/qvx_modepage.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QTableWidget>
#include <QTimer>

#include <algorithm>

#include "automation/qvx_documentation.h"
#include "dialogs/hardware/qvx_modetable.h"
#include "widgets/splitbutton.h"

namespace {

// Linear search for the first entry whose code equals dwMode as a whole. With entries 0x1 and 0x2,
// a request for 0x3 finds nothing. An empty range gives null as well, so callers test the result
// before reading it.
template <typename Entry>
const Entry *poFind(const Entry *poBegin, const Entry *poEnd, uint32_t dwMode)
{
    const Entry *po = std::find_if(poBegin, poEnd, [dwMode](const Entry &o) { return o.dwCode == dwMode; });
    return po == poEnd ? nullptr : po;
}

}  // namespace

QVX_ModePage::QVX_ModePage(QWidget *poParent) : QVX_SetupDialog(poParent)
{
    sHelpDocument = QStringLiteral("modedialog.html");
}

void QVX_ModePage::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}

QString QVX_ModePage::sModeTextIn(const ModeEntry *poBegin, const ModeEntry *poEnd, uint32_t dwMode)
{
    const ModeEntry *po = poFind(poBegin, poEnd, dwMode);
    // The catalogue texts are read as Latin-1, so other characters in them would come out wrong.
    return po ? QString::fromLatin1(po->pszText) : QString();
}

int QVX_ModePage::lModePageIn(const ModeEntry *poBegin, const ModeEntry *poEnd, uint32_t dwMode)
{
    const ModeEntry *po = poFind(poBegin, poEnd, dwMode);
    return po ? po->lPage : -1;
}

void QVX_ModePage::vFillModeList(QComboBox *poBox, const ModeEntry *poBegin, const ModeEntry *poEnd,
                                 uint32_t dwModes)
{
    // Clearing and refilling move the current index, which would otherwise signal a mode change
    // for each intermediate state. The caller has to apply the resulting selection itself.
    const QSignalBlocker oBlock(poBox);
    poBox->clear();
    for (const ModeEntry *po = poBegin; po != poEnd; ++po) {
        // Here dwModes is a set of bits, unlike in poFind: 0x5 lists the entries 0x1 and 0x4 and
        // leaves out 0x2. The code stored as item data lets the mode be read back without relying
        // on the position.
        if (dwModes & po->dwCode)
            poBox->addItem(QString::fromLatin1(po->pszText), po->dwCode);
    }
    // The lower bound of 1 covers a list that stayed empty.
    poBox->setMaxVisibleItems(std::max(1, poBox->count()));
}

void QVX_ModePage::vSetSampleTimeTexts(std::initializer_list<SplitButton *> lpoButtons, const QString &sSamples,
                                       const QString &sTime)
{
    for (SplitButton *po : lpoButtons) {
        po->setTexts(sSamples, sTime);
        po->setLeftSize(38, 15);
        po->setRightSize(22, 15);
        po->setLeftTextGeometry(QPoint(5, 14), QPoint(42, 15));
        po->setRightTextGeometry(QPoint(5, 14), QPoint(57, 15));
    }
}

// One list is remembered at a time. After a second call the earlier list keeps its filter, but its
// F1 is no longer caught.
void QVX_ModePage::vTakeF1From(QWidget *poModeList)
{
    m_poModeList = poModeList;
    poModeList->installEventFilter(this);
}

bool QVX_ModePage::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    // The modifiers are not looked at, so Shift+F1 over the list is caught too; the event posted
    // below carries none, which is what keyPressEvent demands before it opens the help.
    if (poWatched == m_poModeList && poEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(poEvent)->key() == Qt::Key_F1) {
        // postEvent takes ownership, so the event must come from the heap. It is delivered later,
        // from the event loop, after the list's own key handling is over.
        QApplication::postEvent(this, new QKeyEvent(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier));
        return true;
    }
    return QVX_SetupDialog::eventFilter(poWatched, poEvent);
}

void QVX_ModePage::keyPressEvent(QKeyEvent *poEvent)
{
    if (poEvent->key() == Qt::Key_F1 && poEvent->modifiers() == Qt::NoModifier) {
        showHelpDocument();
        poEvent->accept();
        return;
    }
    // The base class gets the key first, and the relay depends on its verdict: a key it accepts
    // does not reach the main window as well.
    QVX_SetupDialog::keyPressEvent(poEvent);
    if (!poEvent->isAccepted())
        Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
}

// Has to run before either card label slot, as both use the members set here without a test. The
// label belongs to the table, the timer to the page.
void QVX_ModePage::vAddCardTypeLabel(QTableWidget *poTable, const QRect &oGeometry, const QVX_Settings *poSettings)
{
    m_poCardSettings = poSettings;
    m_poCardLabel = new QLabel(poTable);
    m_poCardLabel->setGeometry(oGeometry);
    m_poTimer = new QTimer(this);
    // Without single shot the timer would go on firing after the label has been cleared.
    m_poTimer->setSingleShot(true);
    connect(poTable->verticalHeader(), &QHeaderView::sectionClicked, this,
            &QVX_ModePage::slVerticalHeaderSectionClicked);
    connect(m_poTimer, &QTimer::timeout, this, &QVX_ModePage::slTimeout);
}

void QVX_ModePage::slVerticalHeaderSectionClicked(int lIndex)
{
    QvxModeTable::vShowCardType(m_poCardLabel, m_poTimer, m_poCardSettings, lIndex);
}

void QVX_ModePage::slTimeout()
{
    m_poCardLabel->clear();
}
