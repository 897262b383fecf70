// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/display/qvx_dlgcomment.h"

#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>
#include <QVBoxLayout>

#include "settings/qvx_filechannel.h"

// Lets the user write a comment and tie it either to one channel of the list or to the display,
// and hands the choices back through const getters. The constructor builds the form, connects it
// and ends in slButtonClicked, so the controls match the checked mode from the start. Keys typed
// into the text box first pass eventFilter, which enforces the length limit, and each change then
// reaches slTextChanged for the counter and the Ok button. To edit an existing comment, the caller
// uses one of the two comment setters, which also enable deletion. The dialog stores and deletes
// nothing itself: it ends with accept, close or done(Delete), and the caller acts on that result.
QVX_DlgComment::QVX_DlgComment(const QVector<QVX_FileChannel*>& vpoChannels, int lPreselected,
                               QWidget* poParent)
    : QVX_Dialog(poParent)
{
    setObjectName(QStringLiteral("QVX_DlgComment"));
    setWindowTitle(tr("Setup comment"));
    setModal(true);
    resize(418, 442);
    auto* poLayout = new QVBoxLayout(this);
    auto* poModeBox = new QGroupBox(tr("Comment mode"), this);
    auto* poModeLayout = new QVBoxLayout(poModeBox);
    m_poChannel = new QRadioButton(tr("Channel"), poModeBox);
    m_poChannel->setObjectName(QStringLiteral("poRadioButtonChannel"));
    m_poChannel->setToolTip(tr("Comment will be locked to the channel and stored in file together with channel data."));
    m_poList = new QListWidget(poModeBox);
    m_poList->setObjectName(QStringLiteral("poChannelList"));
    m_poList->setToolTip(tr("Select a channel to lock the comment to."));
    m_poDisplay = new QRadioButton(tr("Display"), poModeBox);
    m_poDisplay->setObjectName(QStringLiteral("poRadioButtonDisplay"));
    m_poDisplay->setToolTip(tr("Comment will appear in this display only."));
    auto* poPlacement = new QGroupBox(poModeBox);
    auto* poPlacementLayout = new QVBoxLayout(poPlacement);
    m_poAbsolute = new QRadioButton(tr("Locked to position in X direction"), poPlacement);
    m_poAbsolute->setObjectName(QStringLiteral("poRadioButtonDisplayCommentAbsolute"));
    m_poAbsolute->setToolTip(tr("Comment is locked to a certain X position, e.g. time. The comment will be "
                                "visible if this time position is visible."));
    m_poRelative = new QRadioButton(tr("Relative to visible area"), poPlacement);
    m_poRelative->setObjectName(QStringLiteral("poRadioButtonDisplayCommentRelative"));
    m_poRelative->setToolTip(tr("Comment is always visible, independent of zooming and scrolling."));
    // One placement is checked from the start, so bIsLockedToX answers false until the user or
    // vSetDisplayComment picks the other one.
    m_poRelative->setChecked(true);
    poPlacementLayout->addWidget(m_poAbsolute);
    poPlacementLayout->addWidget(m_poRelative);
    poModeLayout->addWidget(m_poChannel);
    poModeLayout->addWidget(m_poList);
    poModeLayout->addWidget(m_poDisplay);
    poModeLayout->addWidget(poPlacement);
    poLayout->addWidget(poModeBox);
    m_poText = new QTextEdit(this);
    m_poText->setObjectName(QStringLiteral("poTextEdit"));
    m_poText->setToolTip(tr("Enter the comment text."));
    poLayout->addWidget(m_poText);
    auto* poCount = new QHBoxLayout();
    auto* poLabel = new QLabel(tr("Remaining:"), this);
    poLabel->setObjectName(QStringLiteral("poLabelRemaining"));
    m_poRemaining = new QLabel(QString::number(kMaxLength), this);
    m_poRemaining->setObjectName(QStringLiteral("poLabelRemainingNumber"));
    poCount->addWidget(poLabel);
    poCount->addWidget(m_poRemaining);
    poCount->addStretch();
    poLayout->addLayout(poCount);
    auto* poRow = new QHBoxLayout();
    m_poDelete = new QPushButton(tr("Delete comment"), this);
    m_poDelete->setObjectName(QStringLiteral("poButtonDelete"));
    // Only vSetText enables this button, so there is nothing to delete while a new comment is
    // being written.
    m_poDelete->setEnabled(false);
    m_poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_poButtons->setObjectName(QStringLiteral("poButtonBox"));
    m_poButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
    poRow->addWidget(m_poDelete);
    poRow->addStretch();
    poRow->addWidget(m_poButtons);
    poLayout->addLayout(poRow);

    // Rows follow the order of vpoChannels, so the row number that lGetChannelIndex returns is
    // also the index into the caller's vector.
    for (const QVX_FileChannel* po : vpoChannels)
        m_poList->addItem(new QListWidgetItem(po->oGetColorIcon(0), po->sGetName()));
    m_poMode = new QButtonGroup(this);
    m_poMode->addButton(m_poChannel);
    m_poMode->addButton(m_poDisplay);
    // buttonClicked comes from a user's click or from click(), not from setChecked. That is why
    // the code below calls slButtonClicked itself after checking a mode.
    connect(m_poMode, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &QVX_DlgComment::slButtonClicked);
    m_poText->installEventFilter(this);
    connect(m_poButtons, &QDialogButtonBox::rejected, this, &QWidget::close);
    connect(m_poButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_poDelete, &QPushButton::clicked, this, &QVX_DlgComment::slDeleteButtonClicked);
    connect(m_poText, &QTextEdit::textChanged, this, &QVX_DlgComment::slTextChanged);
    if (vpoChannels.isEmpty()) {
        m_poChannel->setEnabled(false);
        m_poDisplay->setChecked(true);
        slButtonClicked(m_poDisplay);
    } else {
        // A preselection outside the list is ignored: with three channels 0 to 2 are taken, while
        // -1 or 3 selects nothing here.
        if (lPreselected >= 0 && lPreselected < m_poList->count())
            m_poList->setCurrentRow(lPreselected);
        m_poChannel->setChecked(true);
        slButtonClicked(m_poChannel);
    }
}

// Shared by both comment setters. The text is not shortened here, so one longer than kMaxLength
// shows a negative remaining number.
void QVX_DlgComment::vSetText(const QString& sText)
{
    m_poText->setText(sText);
    slTextChanged();
    m_poDelete->setEnabled(true);
}

// The channel is found by name, and the first of several equal names wins. A null channel or an
// unknown name leaves no row selected.
void QVX_DlgComment::vSetChannelComment(const QVX_FileChannel* poChannel, const QString& sText)
{
    vSetText(sText);
    // click() runs slButtonClicked, which enables the list. With no channels the button is
    // disabled, click() does nothing and the dialog stays in display mode.
    m_poChannel->click();
    // Drops the row preselected by the constructor, which would otherwise pass for the comment's
    // channel when no name matches.
    m_poList->setCurrentRow(-1);
    for (int i = 0; poChannel && i < m_poList->count(); ++i)
        if (m_poList->item(i)->text() == poChannel->sGetName()) {
            m_poList->setCurrentRow(i);
            break;
        }
}

// With bLockedToX false the placement is left as it is, which is the relative one unless it was
// changed before.
void QVX_DlgComment::vSetDisplayComment(bool bLockedToX, const QString& sText)
{
    vSetText(sText);
    m_poDisplay->click();
    if (bLockedToX)
        m_poAbsolute->setChecked(true);
}

bool QVX_DlgComment::bIsChannelComment() const { return m_poChannel->isChecked(); }
// Gives -1 without a selected row. The row survives a switch to display mode, so ask
// bIsChannelComment first.
int QVX_DlgComment::lGetChannelIndex() const { return m_poList->currentRow(); }
QString QVX_DlgComment::sGetText() const { return m_poText->toPlainText(); }
bool QVX_DlgComment::bIsLockedToX() const { return m_poAbsolute->isChecked(); }

// Keeps list and placement buttons mutually exclusive: the list is usable in channel mode, the two
// placements in display mode. Disabled controls keep their state, so switching back restores the
// earlier choice.
void QVX_DlgComment::slButtonClicked(QAbstractButton* poButton)
{
    if (poButton != m_poChannel && poButton != m_poDisplay)
        return;
    const bool bChannel = poButton == m_poChannel;
    m_poList->setEnabled(bChannel);
    m_poAbsolute->setEnabled(!bChannel);
    m_poRelative->setEnabled(!bChannel);
}

// The length counts UTF-16 units, line breaks included, so a character outside the basic plane
// takes two. Ok needs at least one unit, and a single blank is enough.
void QVX_DlgComment::slTextChanged()
{
    const int n = m_poText->toPlainText().size();
    m_poRemaining->setText(QString::number(kMaxLength - n));
    m_poButtons->button(QDialogButtonBox::Ok)->setEnabled(n > 0);
}

void QVX_DlgComment::slDeleteButtonClicked()
{
    // No is the default button, so pressing Enter at once keeps the comment. Delete is a result of
    // its own, which lets the caller tell it from Ok and Cancel.
    if (QMessageBox::question(this, tr("Delete comment"), tr("Do you really want to delete this comment?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
        done(Delete);
}

// Returning true swallows the key, returning false lets the text box handle it as usual.
bool QVX_DlgComment::eventFilter(QObject* poObject, QEvent* poEvent)
{
    if (poObject != m_poText || poEvent->type() != QEvent::KeyPress)
        return QVX_Dialog::eventFilter(poObject, poEvent);
    auto* poKey = static_cast<QKeyEvent*>(poEvent);
    const int n = m_poText->toPlainText().size();
    if (poKey->key() == Qt::Key_V && poKey->modifiers() == Qt::ControlModifier) {
        QString sClip = QApplication::clipboard()->text();
        // A paste that reaches the limit is cut and inserted here: with 10 units left and 25 in
        // the clipboard, the first 10 go in. A shorter one is left to the text box. The max()
        // keeps the length from going negative when the text is already over the limit.
        if (n + sClip.size() >= kMaxLength) {
            sClip.truncate(std::max(0, kMaxLength - n));
            m_poText->insertPlainText(sClip);
            return true;
        }
        return false;
    }
    // Keys that remove text or move the cursor pass even at the limit, otherwise a full text could
    // not be shortened from the keyboard.
    switch (poKey->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: return false;
    default: break;
    }
    // At kMaxLength - 1 one more character still passes and fills the text; from then on the key
    // is dropped.
    return n >= kMaxLength;
}
