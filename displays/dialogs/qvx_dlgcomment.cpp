// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/dialogs/qvx_dlgcomment.h"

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
#include <QSpacerItem>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

#include "settings/devices/qvx_filechannel.h"

#include <algorithm>

QVX_DlgComment::QVX_DlgComment(const QVector<QVX_FileChannel*>& vpoChannels, int lPreselected,
                               QWidget* poParent)
    : QVX_Dialog(poParent)
{
    setObjectName(QStringLiteral("QVX_DlgComment"));
    setWindowTitle(tr("Setup comment"));
    setModal(true);
    resize(418, 442);
    auto vSpaced = [](QLayout* po, int lMargin) {
        po->setSpacing(6);
        po->setContentsMargins(lMargin, lMargin, lMargin, lMargin);
    };
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setObjectName(QStringLiteral("verticalLayout"));
    vSpaced(poLayout, 11);
    auto* poModeBox = new QGroupBox(tr("Comment mode"), this);
    poModeBox->setObjectName(QStringLiteral("groupBox"));
    auto* poModeLayout = new QVBoxLayout(poModeBox);
    poModeLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    vSpaced(poModeLayout, 11);
    m_poChannel = new QRadioButton(tr("Channel"), poModeBox);
    m_poChannel->setObjectName(QStringLiteral("poRadioButtonChannel"));
    m_poChannel->setToolTip(tr("Comment will be locked to the channel and stored in file together with channel data."));
    auto* poChannelRow = new QHBoxLayout();
    poChannelRow->setObjectName(QStringLiteral("horizontalLayout"));
    poChannelRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto* poChannelBox = new QGroupBox(poModeBox);
    poChannelBox->setObjectName(QStringLiteral("groupBox_2"));
    auto* poChannelBoxLayout = new QVBoxLayout(poChannelBox);
    poChannelBoxLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    poChannelBoxLayout->setContentsMargins(6, 6, 6, 6);
    m_poList = new QListWidget(poChannelBox);
    m_poList->setObjectName(QStringLiteral("poChannelList"));
    m_poList->setToolTip(tr("Select a channel to lock the comment to."));
    poChannelBoxLayout->addWidget(m_poList);
    poChannelRow->addWidget(poChannelBox);
    m_poDisplay = new QRadioButton(tr("Display"), poModeBox);
    m_poDisplay->setObjectName(QStringLiteral("poRadioButtonDisplay"));
    m_poDisplay->setToolTip(tr("Comment will appear in this display only."));
    auto* poDisplayRow = new QHBoxLayout();
    poDisplayRow->setObjectName(QStringLiteral("horizontalLayout_2"));
    poDisplayRow->addItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    auto* poPlacement = new QGroupBox(poModeBox);
    poPlacement->setObjectName(QStringLiteral("groupBox_3"));
    auto* poPlacementLayout = new QVBoxLayout(poPlacement);
    poPlacementLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    poPlacementLayout->setContentsMargins(6, 6, 6, 6);
    m_poAbsolute = new QRadioButton(tr("Locked to position in X direction"), poPlacement);
    m_poAbsolute->setObjectName(QStringLiteral("poRadioButtonDisplayCommentAbsolute"));
    m_poAbsolute->setToolTip(tr("Comment is locked to a certain X position, e.g. time. The comment will be "
                                "visible if this time position is visible."));
    m_poRelative = new QRadioButton(tr("Relative to visible area"), poPlacement);
    m_poRelative->setObjectName(QStringLiteral("poRadioButtonDisplayCommentRelative"));
    m_poRelative->setToolTip(tr("Comment is always visible, independent of zooming and scrolling."));
    m_poRelative->setChecked(true);
    poPlacementLayout->addWidget(m_poAbsolute);
    poPlacementLayout->addWidget(m_poRelative);
    poDisplayRow->addWidget(poPlacement);
    poModeLayout->addWidget(m_poChannel);
    poModeLayout->addLayout(poChannelRow);
    poModeLayout->addWidget(m_poDisplay);
    poModeLayout->addLayout(poDisplayRow);
    poLayout->addWidget(poModeBox);
    m_poText = new QTextEdit(this);
    m_poText->setObjectName(QStringLiteral("poTextEdit"));
    m_poText->setToolTip(tr("Enter the comment text."));
    m_poText->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    poLayout->addWidget(m_poText);
    auto* poCount = new QHBoxLayout();
    poCount->setObjectName(QStringLiteral("horizontalLayout_4"));
    auto* poLabel = new QLabel(tr("Remaining:"), this);
    poLabel->setObjectName(QStringLiteral("poLabelRemaining"));
    poLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_poRemaining = new QLabel(QString::number(kMaxLength), this);
    m_poRemaining->setObjectName(QStringLiteral("poLabelRemainingNumber"));
    poCount->addWidget(poLabel);
    poCount->addWidget(m_poRemaining);
    poLayout->addLayout(poCount);
    auto* poRow = new QHBoxLayout();
    poRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    m_poDelete = new QPushButton(tr("Delete comment"), this);
    m_poDelete->setObjectName(QStringLiteral("poButtonDelete"));
    m_poDelete->setEnabled(false);
    m_poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_poButtons->setObjectName(QStringLiteral("poButtonBox"));
    m_poButtons->button(QDialogButtonBox::Ok)->setEnabled(false);
    poRow->addWidget(m_poDelete);
    poRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    poRow->addWidget(m_poButtons);
    poLayout->addLayout(poRow);

    for (const QVX_FileChannel* po : vpoChannels)
        m_poList->addItem(new QListWidgetItem(po->oGetColorIcon(0), po->sGetName()));
    m_poMode = new QButtonGroup(this);
    m_poMode->addButton(m_poChannel);
    m_poMode->addButton(m_poDisplay);
    connect(m_poMode, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &QVX_DlgComment::slButtonClicked);
    m_poText->installEventFilter(this);
    connect(m_poButtons, &QDialogButtonBox::rejected, this, &QWidget::close);
    connect(m_poButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_poDelete, &QPushButton::clicked, this, &QVX_DlgComment::slDeleteButtonClicked);
    connect(m_poText, &QTextEdit::textChanged, this, &QVX_DlgComment::slTextChanged);
    connect(m_poList, &QListWidget::currentRowChanged, this, &QVX_DlgComment::vUpdateOk);
    if (vpoChannels.isEmpty()) {
        m_poChannel->setEnabled(false);
        m_poDisplay->setChecked(true);
        slButtonClicked(m_poDisplay);
    } else {
        if (lPreselected >= 0 && lPreselected < m_poList->count())
            m_poList->setCurrentRow(lPreselected);
        m_poChannel->setChecked(true);
        slButtonClicked(m_poChannel);
    }
    sHelpDocument = QStringLiteral("setupcomment.html");
}

void QVX_DlgComment::vSetText(const QString& sText)
{
    // A stored comment is shown whole, even when longer than a user may
    // type; only what the user adds is held to the limit.
    m_bSettingText = true;
    m_poText->setText(sText);
    m_bSettingText = false;
    m_lAllowedLength = std::max<int>(kMaxLength, m_poText->toPlainText().size());
    slTextChanged();
    m_poDelete->setEnabled(true);
}

void QVX_DlgComment::vSetChannelComment(const QVX_FileChannel* poChannel, const QString& sText)
{
    vSetText(sText);
    m_poChannel->click();
    m_poList->setCurrentRow(-1);
    for (int i = 0; poChannel && i < m_poList->count(); ++i)
        if (m_poList->item(i)->text() == poChannel->sGetName()) {
            m_poList->setCurrentRow(i);
            break;
        }
}

void QVX_DlgComment::vSetDisplayComment(bool bLockedToX, const QString& sText)
{
    vSetText(sText);
    m_poDisplay->click();
    if (bLockedToX)
        m_poAbsolute->setChecked(true);
}

bool QVX_DlgComment::bIsChannelComment() const { return m_poChannel->isChecked(); }
int QVX_DlgComment::lGetChannelIndex() const { return m_poList->currentRow(); }
QString QVX_DlgComment::sGetText() const { return m_poText->toPlainText(); }
bool QVX_DlgComment::bIsLockedToX() const { return m_poAbsolute->isChecked(); }

void QVX_DlgComment::slButtonClicked(QAbstractButton* poButton)
{
    if (poButton != m_poChannel && poButton != m_poDisplay)
        return;
    const bool bChannel = poButton == m_poChannel;
    m_poList->setEnabled(bChannel);
    m_poAbsolute->setEnabled(!bChannel);
    m_poRelative->setEnabled(!bChannel);
    vUpdateOk();
}

void QVX_DlgComment::slTextChanged()
{
    int n = m_poText->toPlainText().size();
    if (!m_bSettingText && n > m_lAllowedLength) {
        // Text that came by the context menu's paste or a drop: what does
        // not fit is cut from the end of the inserted piece, which ends at
        // the cursor.
        QTextCursor oCursor = m_poText->textCursor();
        oCursor.clearSelection();
        oCursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, n - m_lAllowedLength);
        m_bSettingText = true;
        oCursor.removeSelectedText();
        m_bSettingText = false;
        m_poText->setTextCursor(oCursor);
        n = m_poText->toPlainText().size();
    }
    // Deleting from an over-long stored comment lowers what it may hold.
    m_lAllowedLength = std::max<int>(kMaxLength, std::min(n, m_lAllowedLength));
    const QString sRemaining = QString::number(kMaxLength - n);
    if (m_poRemaining->text() != sRemaining)
        m_poRemaining->setText(sRemaining);
    vUpdateOk();
}

void QVX_DlgComment::vUpdateOk()
{
    // A channel comment needs its channel: the caller never gets row -1.
    const bool bOk = !m_poText->toPlainText().isEmpty() && (!m_poChannel->isChecked() || m_poList->currentRow() >= 0);
    m_poButtons->button(QDialogButtonBox::Ok)->setEnabled(bOk);
}

void QVX_DlgComment::slDeleteButtonClicked()
{
    if (QMessageBox::question(this, tr("Delete comment"), tr("Do you really want to delete this comment?"),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
        done(Delete);
}

bool QVX_DlgComment::eventFilter(QObject* poObject, QEvent* poEvent)
{
    if (poObject != m_poText || poEvent->type() != QEvent::KeyPress)
        return QVX_Dialog::eventFilter(poObject, poEvent);
    auto* poKey = static_cast<QKeyEvent*>(poEvent);
    const int n = m_poText->toPlainText().size();
    if (poKey->key() == Qt::Key_V && poKey->modifiers() == Qt::ControlModifier) {
        QString sClip = QApplication::clipboard()->text();
        if (n + sClip.size() >= kMaxLength) {
            sClip.truncate(std::max(0, kMaxLength - n));
            m_poText->insertPlainText(sClip);
            return true;
        }
        return false;
    }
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
    return n >= kMaxLength;
}
