// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/combospinbox.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QValidator>

ComboSpinBox::ComboSpinBox(QWidget *poParent, bool bComboMode)
    : QVX_StepEntry(poParent), m_sInactiveText(tr("not used")),
      m_poComboBox(new QComboBox(this)), m_poLineEdit(new QLineEdit(this))
{
    m_poComboBox->setObjectName(QStringLiteral("comboBox"));
    m_poLineEdit->setObjectName(QStringLiteral("lineEdit"));

    // Editable through its own line edit rather than setEditable(true): under
    // the Fusion style that call also builds the drop-down's list window at
    // once, which made the combo entries of the docks a third of the start
    // of the main window. The list is built the first time it opens and ends
    // up with the same settings.
    auto *poComboEdit = new QLineEdit(m_poComboBox);
    poComboEdit->setPalette(m_poComboBox->palette());
    m_poComboBox->setLineEdit(poComboEdit);
    m_poComboBox->setCompleter(nullptr);
    m_poComboBox->setInsertPolicy(QComboBox::NoInsert);
    m_poComboBox->installEventFilter(this);
    m_poComboBox->lineEdit()->installEventFilter(this);
    m_poLineEdit->installEventFilter(this);

    if (bComboMode)
        vSetComboMode();
    else
        vSetLineEditMode();
}

ComboSpinBox::~ComboSpinBox()
{
    // Deleting a focused child emits its editingFinished and a focus-out;
    // neither may reach this half-destroyed entry.
    for (QObject *poChild : {static_cast<QObject *>(m_poComboBox),
                             static_cast<QObject *>(m_poComboBox->lineEdit()),
                             static_cast<QObject *>(m_poLineEdit)}) {
        poChild->removeEventFilter(this);
        disconnect(poChild, nullptr, this, nullptr);
    }
}

void ComboSpinBox::vSetComboMode()
{
    m_bComboMode = true;
    if (m_oConnLineEditFinished) {
        disconnect(m_oConnLineEditFinished);
        m_oConnLineEditFinished = QMetaObject::Connection();
    }
    m_poComboBox->setEditText(m_poLineEdit->text());
    // Connected once: entering combo mode again must not read a chosen item
    // twice nor announce it twice.
    if (!m_oConnActivatedRead) {
        m_oConnActivatedRead = connect(m_poComboBox, QOverload<int>::of(&QComboBox::activated),
                                       this, &ComboSpinBox::slEditingFinishedComboBox);
        m_oConnComboEditFinished = connect(m_poComboBox->lineEdit(), &QLineEdit::editingFinished,
                                           this, &ComboSpinBox::slEditingFinishedLineEdit);
        m_oConnActivatedSignal = connect(m_poComboBox, QOverload<int>::of(&QComboBox::activated),
                                         this, &ComboSpinBox::sigComboElementSelected);
    }
    m_poComboBox->show();
    m_poLineEdit->hide();
}

void ComboSpinBox::vSetLineEditMode()
{
    m_bComboMode = false;
    for (QMetaObject::Connection *poConn :
         {&m_oConnActivatedRead, &m_oConnComboEditFinished, &m_oConnActivatedSignal}) {
        if (*poConn)
            disconnect(*poConn);
        *poConn = QMetaObject::Connection();
    }
    m_poLineEdit->setText(m_poComboBox->currentText());
    if (!m_oConnLineEditFinished)
        m_oConnLineEditFinished = connect(m_poLineEdit, &QLineEdit::editingFinished, this,
                                          &ComboSpinBox::slEditingFinishedLineEdit);
    m_poComboBox->hide();
    m_poLineEdit->show();
}

void ComboSpinBox::vSetValidator(const QValidator *poValidator)
{
    m_poValidator = poValidator;
    m_poComboBox->setValidator(poValidator);
    m_poLineEdit->setValidator(poValidator);
}

void ComboSpinBox::vSetText(const QString &sText)
{
    m_sText = sText;
    if (!m_bComboMode) {
        m_poLineEdit->setText(sText);
        return;
    }
    const int lIndex = m_poComboBox->findText(sText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (lIndex >= 0)
        m_poComboBox->setCurrentIndex(lIndex);
    // The edit text may differ from the current item's text after typing.
    if (m_poComboBox->currentText() != sText)
        m_poComboBox->setEditText(sText);
}

QString ComboSpinBox::sCurrentText() const
{
    return m_bComboMode ? m_poComboBox->currentText() : m_poLineEdit->text();
}

void ComboSpinBox::setActive(bool bActive, bool bShowInactiveText)
{
    m_bInactive = !bActive;
    const QString &sShow = (!bActive && bShowInactiveText) ? m_sInactiveText : m_sText;
    if (m_bComboMode)
        m_poComboBox->setEditText(sShow);
    else
        m_poLineEdit->setText(sShow);
    setEnabled(bActive);
}

bool ComboSpinBox::bIsAcceptable(const QString &sText) const
{
    if (!m_poValidator)
        return true;
    QString sCopy = sText;
    int lPos = 0;
    return m_poValidator->validate(sCopy, lPos) == QValidator::Acceptable;
}

double ComboSpinBox::dReadNumber(const QString &sNumber)
{
    QLocale oC = QLocale::c();
    oC.setNumberOptions(QLocale::RejectGroupSeparator);
    bool bOk = false;
    double dNumber = oC.toDouble(sNumber, &bOk);
    if (bOk)
        return dNumber;
    QLocale oGerman(QLocale::German);
    oGerman.setNumberOptions(QLocale::RejectGroupSeparator);
    dNumber = oGerman.toDouble(sNumber, &bOk);
    return bOk ? dNumber : 0.0;
}

bool ComboSpinBox::bFilterComboEvent(QObject *poWatched, QEvent *poEvent, bool bListShown,
                                     const std::function<QString()> &fnValueText, bool bEnterSelects,
                                     const std::function<void()> &fnRestore)
{
    if (poWatched != m_poComboBox)
        return false;
    if (poEvent->type() == QEvent::MouseButtonPress) {
        if (bListShown) {
            const int lIndex = m_poComboBox->findText(fnValueText(), Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (lIndex >= 0)
                m_poComboBox->setCurrentIndex(lIndex);
        }
    } else if (poEvent->type() == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(poEvent)->key()) {
        case Qt::Key_Tab:
            vReadText(false);
            break;
        case Qt::Key_Enter:
            vReadText(false);
            if (bEnterSelects)
                Q_EMIT sigComboElementSelected();
            return true;
        case Qt::Key_Escape:
            fnRestore();
            break;
        default:
            break;
        }
    }
    return false;
}

void ComboSpinBox::vReadText(bool bFromList)
{
    if (m_bReading)
        return;
    m_bReading = true;
    vApplyText(bFromList);
    m_bReading = false;
}

void ComboSpinBox::vApplyText(bool) {}
void ComboSpinBox::vFocusLost() {}

void ComboSpinBox::slEditingFinishedComboBox()
{
    vReadText(true);
}

void ComboSpinBox::slEditingFinishedLineEdit()
{
    vReadText(false);
}

bool ComboSpinBox::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    QLineEdit *poComboEdit = m_poComboBox->lineEdit();
    const bool bEntry = poWatched == m_poComboBox || poWatched == m_poLineEdit;
    switch (poEvent->type()) {
    case QEvent::KeyPress:
        if (bEntry && bStepKey(poEvent))
            return true;
        break;
    case QEvent::FocusOut:
        if (bEntry && !m_bReading)
            vFocusLost();
        break;
    case QEvent::MouseButtonDblClick:
        if (poWatched == m_poLineEdit) {
            m_poLineEdit->selectAll();
            return true;
        }
        if (poComboEdit && poWatched == poComboEdit) {
            poComboEdit->selectAll();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(poWatched, poEvent);
}

QWidget *ComboSpinBox::poFocusWidget() const
{
    return m_bComboMode ? static_cast<QWidget *>(m_poComboBox) : m_poLineEdit;
}

QLineEdit *ComboSpinBox::poTextEdit() const
{
    return m_bComboMode ? m_poComboBox->lineEdit() : m_poLineEdit;
}

void ComboSpinBox::vPlaceEdits(int lWidth, int lHeight)
{
    m_poComboBox->setGeometry(0, 0, lWidth - kStripWidth, lHeight);
    m_poLineEdit->setGeometry(0, 0, lWidth - 23, lHeight);
}
