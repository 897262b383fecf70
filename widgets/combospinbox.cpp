// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/combospinbox.h"

#include <QComboBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>
#include <QValidator>

namespace {
constexpr int lStripWidth = 21;
constexpr int lFirstRepeatMs = 500;
constexpr int lSpeedUpStartMs = 1000;
constexpr int lSpeedUpEveryMs = 50;
constexpr int lStartInterval = 50;
}

ComboSpinBox::ComboSpinBox(QWidget *poParent, bool bComboMode)
    : QWidget(poParent), m_sInactiveText(tr("not used")),
      m_poComboBox(new QComboBox(this)), m_poLineEdit(new QLineEdit(this)),
      m_poScrollTimer(new QTimer(this)), m_poSpeedTimer(new QTimer(this))
{
    m_poComboBox->setObjectName(QStringLiteral("comboBox"));
    m_poLineEdit->setObjectName(QStringLiteral("lineEdit"));
    m_poScrollTimer->setObjectName(QStringLiteral("scrollTimer"));
    m_poSpeedTimer->setObjectName(QStringLiteral("speedTimer"));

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

    m_poScrollTimer->setSingleShot(true);
    m_poSpeedTimer->setSingleShot(true);
    connect(m_poScrollTimer, &QTimer::timeout, this, &ComboSpinBox::slTimeoutScroll);
    connect(m_poSpeedTimer, &QTimer::timeout, this, &ComboSpinBox::slTimeoutScrollSpeed);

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

void ComboSpinBox::vReadText(bool bFromList)
{
    if (m_bReading)
        return;
    m_bReading = true;
    vApplyText(bFromList);
    m_bReading = false;
}

void ComboSpinBox::vApplyText(bool) {}
void ComboSpinBox::vIncrease() {}
void ComboSpinBox::vDecrease() {}
void ComboSpinBox::vFocusLost() {}

void ComboSpinBox::slEditingFinishedComboBox()
{
    vReadText(true);
}

void ComboSpinBox::slEditingFinishedLineEdit()
{
    vReadText(false);
}

void ComboSpinBox::slTimeoutScroll()
{
    if (m_bUpHeld)
        vIncrease();
    if (m_bDownHeld)
        vDecrease();
    m_poScrollTimer->start(m_lRepeatInterval);
}

void ComboSpinBox::slTimeoutScrollSpeed()
{
    if (m_lRepeatInterval < 2) {
        m_poSpeedTimer->stop();
        return;
    }
    --m_lRepeatInterval;
    m_poSpeedTimer->start(lSpeedUpEveryMs);
}

bool ComboSpinBox::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    QLineEdit *poComboEdit = m_poComboBox->lineEdit();
    const bool bEntry = poWatched == m_poComboBox || poWatched == m_poLineEdit;
    switch (poEvent->type()) {
    case QEvent::KeyPress:
        if (bEntry) {
            const int lKey = static_cast<QKeyEvent *>(poEvent)->key();
            if (lKey == Qt::Key_Up) {
                vIncrease();
                return true;
            }
            if (lKey == Qt::Key_Down) {
                vDecrease();
                return true;
            }
        }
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

void ComboSpinBox::mousePressEvent(QMouseEvent *poEvent)
{
    if (poEvent->button() != Qt::LeftButton || !m_oButtonRect.contains(poEvent->pos())) {
        QWidget::mousePressEvent(poEvent);
        return;
    }
    const int lY = poEvent->pos().y();
    if (lY != m_lSplitLine) {
        const bool bUp = lY < m_lSplitLine;
        m_bUpHeld = bUp;
        m_bDownHeld = !bUp;
        m_lRepeatInterval = lStartInterval;
        m_poScrollTimer->start(lFirstRepeatMs);
        m_poSpeedTimer->start(lSpeedUpStartMs);
        update();
        if (bUp)
            vIncrease();
        else
            vDecrease();
    }
    if (m_bComboMode) {
        m_poComboBox->setFocus(Qt::OtherFocusReason);
        m_poComboBox->lineEdit()->selectAll();
    } else {
        m_poLineEdit->setFocus(Qt::OtherFocusReason);
        m_poLineEdit->selectAll();
    }
}

void ComboSpinBox::mouseReleaseEvent(QMouseEvent *poEvent)
{
    if (!m_bUpHeld && !m_bDownHeld) {
        QWidget::mouseReleaseEvent(poEvent);
        return;
    }
    m_bUpHeld = false;
    m_bDownHeld = false;
    m_poScrollTimer->stop();
    m_poSpeedTimer->stop();
    update();
}

void ComboSpinBox::focusInEvent(QFocusEvent *)
{
    if (m_bComboMode)
        m_poComboBox->setFocus(Qt::OtherFocusReason);
    else
        m_poLineEdit->setFocus(Qt::OtherFocusReason);
}

void ComboSpinBox::paintEvent(QPaintEvent *)
{
    if (m_oButtonRect.isNull())
        return;
    QPainter oPainter(this);
    vPaintButtonStrip(oPainter, this, m_oButtonRect, m_lSplitLine, m_bUpHeld, m_bDownHeld);
}

void ComboSpinBox::resizeEvent(QResizeEvent *)
{
    const int lW = width();
    const int lH = height();
    m_poComboBox->setGeometry(0, 0, lW - lStripWidth, lH);
    m_poLineEdit->setGeometry(0, 0, lW - 23, lH);
    m_oButtonRect = QRect(QPoint(lW - lStripWidth, 0), QPoint(lW - 1, lH - 1));
    m_lSplitLine = lH / 2 - 1;
}

void ComboSpinBox::vPaintButtonStrip(QPainter &oPainter, const QWidget *poWidget,
                                     const QRect &oStrip, int lSplitLine, bool bUpHeld,
                                     bool bDownHeld)
{
    const int x1 = oStrip.left();
    const int x2 = oStrip.right();
    const int y1 = oStrip.top();
    const int y2 = oStrip.bottom();
    const int m = lSplitLine;
    oPainter.fillRect(oStrip, QBrush(Qt::lightGray, Qt::SolidPattern));

    // Raised: light on the top and left edges, dark on the bottom and right;
    // a held button swaps them and looks sunken.
    const QColor oUpLight = bUpHeld ? Qt::black : Qt::white;
    const QColor oUpDark = bUpHeld ? Qt::white : Qt::black;
    oPainter.setPen(oUpLight);
    oPainter.drawLine(x1, y1, x2, y1);
    oPainter.drawLine(x1, m - 1, x1, y1);
    oPainter.setPen(oUpDark);
    oPainter.drawLine(x1, m - 1, x2, m - 1);
    oPainter.drawLine(x2, m - 1, x2, y1);

    const QColor oDownLight = bDownHeld ? Qt::black : Qt::white;
    const QColor oDownDark = bDownHeld ? Qt::white : Qt::black;
    oPainter.setPen(oDownLight);
    oPainter.drawLine(x1, y2 - 1, x1, m + 1);
    oPainter.drawLine(x1, m + 1, x2, m + 1);
    oPainter.setPen(oDownDark);
    oPainter.drawLine(x2, m + 1, x2, y2 - 1);
    oPainter.drawLine(x1, y2 - 1, x2, y2 - 1);

    QStyleOption oOption;
    oOption.initFrom(poWidget);
    oOption.rect = QRect(QPoint(x1, y1), QPoint(x2, m));
    poWidget->style()->drawPrimitive(QStyle::PE_IndicatorArrowUp, &oOption, &oPainter, poWidget);
    oOption.rect = QRect(QPoint(x1, m), QPoint(x2, y2));
    poWidget->style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &oOption, &oPainter,
                                     poWidget);
}
