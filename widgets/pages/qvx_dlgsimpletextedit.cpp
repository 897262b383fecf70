// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/pages/qvx_dlgsimpletextedit.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

QVX_DlgSimpleTextEdit::QVX_DlgSimpleTextEdit(QString *psText, const QString &sTitle,
                                             int lMaxLength, QWidget *poParent)
    : QDialog(poParent), m_psText(psText), m_lMaxLength(lMaxLength)
{
    vBuildForm();
    setWindowTitle(sTitle);

    if (m_lMaxLength < 1) {
        m_poLabelRemaining->hide();
        m_poLabelRemainingNumber->hide();
    } else {
        m_poTextEdit->installEventFilter(this);
        connect(m_poTextEdit, &QTextEdit::textChanged, this, &QVX_DlgSimpleTextEdit::slTextChanged);
    }
    connect(m_poButtonBox, &QDialogButtonBox::accepted, this, &QVX_DlgSimpleTextEdit::slButtonOk);
    connect(m_poButtonBox, &QDialogButtonBox::rejected, this, &QDialog::close);

    m_poTextEdit->setPlainText(m_psText ? *m_psText : QString());
}

void QVX_DlgSimpleTextEdit::vBuildForm()
{
    setObjectName(QStringLiteral("DlgSimpleTextEdit"));
    resize(312, 299);
    setSizeGripEnabled(true);

    auto *poVertical = new QVBoxLayout(this);
    poVertical->setObjectName(QStringLiteral("verticalLayout"));

    m_poTextEdit = new QTextEdit(this);
    m_poTextEdit->setObjectName(QStringLiteral("poTextEdit"));
    poVertical->addWidget(m_poTextEdit);

    auto *poHorizontal = new QHBoxLayout();
    poHorizontal->setObjectName(QStringLiteral("horizontalLayout"));
    m_poLabelRemaining = new QLabel(QCoreApplication::translate("DlgSimpleTextEdit", "Remaining:"),
                                    this);
    m_poLabelRemaining->setObjectName(QStringLiteral("poLabelRemaining"));
    m_poLabelRemaining->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    poHorizontal->addWidget(m_poLabelRemaining);
    m_poLabelRemainingNumber = new QLabel(this);
    m_poLabelRemainingNumber->setObjectName(QStringLiteral("poLabelRemainingNumber"));
    poHorizontal->addWidget(m_poLabelRemainingNumber);
    poVertical->addLayout(poHorizontal);

    m_poButtonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_poButtonBox->setObjectName(QStringLiteral("poButtonBox"));
    poVertical->addWidget(m_poButtonBox);
}

void QVX_DlgSimpleTextEdit::slButtonOk()
{
    if (m_psText)
        *m_psText = m_poTextEdit->toPlainText();
    accept();
}

void QVX_DlgSimpleTextEdit::slTextChanged()
{
    const int lLength = m_poTextEdit->toPlainText().length();
    m_poLabelRemainingNumber->setText(QString::number(m_lMaxLength - lLength));
    m_poButtonBox->button(QDialogButtonBox::Ok)->setEnabled(lLength > 0);
}

bool QVX_DlgSimpleTextEdit::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    if (poWatched == m_poTextEdit && poEvent->type() == QEvent::KeyPress)
        return bFilterKey(static_cast<QKeyEvent *>(poEvent));
    return QDialog::eventFilter(poWatched, poEvent);
}

// Returns true when the key press is swallowed.
bool QVX_DlgSimpleTextEdit::bFilterKey(QKeyEvent *poKey)
{
    const int lLength = m_poTextEdit->toPlainText().length();

    if (poKey->key() == Qt::Key_V && poKey->modifiers() == Qt::ControlModifier) {
        const QString sClip = QApplication::clipboard()->text();
        if (lLength + sClip.length() < m_lMaxLength)
            return false;
        // The limit counts the whole text, so a selection the paste replaces
        // is not subtracted.
        const int lRoom = qMax(0, m_lMaxLength - lLength);
        // Inserting nothing would still replace a selection.
        if (lRoom > 0)
            m_poTextEdit->insertPlainText(sClip.left(lRoom));
        return true;
    }

    switch (poKey->key()) {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return false;
    default:
        return lLength >= m_lMaxLength;
    }
}
