// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/qvx_prefixspinbox.h"

#include "settings/qvx_commoncalc.h"

#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegExpValidator>
#include <QRegularExpression>

namespace {
// Keeps a physical value as a double in its base unit and shows it in a line edit with a decimal
// prefix. Typed text is split into number and prefix, multiplied out and passed to slSetValue,
// where the steps arrive too; that clamps, redraws and signals. The factors here serve both
// reading and stepping, and an unknown character counts as 1. The shown text is state as well,
// because the step size is taken from the prefix visible in it.
double dPrefixFactor(QChar cPrefix)
{
    switch (cPrefix.unicode()) {
    case 'E': return 1e18;
    case 'P': return 1e15;
    case 'T': return 1e12;
    case 'G': return 1e9;
    case 'M': return 1e6;
    case 'k': return 1e3;
    case 'm': return 1e-3;
    case 'u': return 1e-6;
    case 'n': return 1e-9;
    case 'p': return 1e-12;
    default: return 1.0;
    }
}
}

QVX_PrefixSpinBox::QVX_PrefixSpinBox(QWidget *poParent)
    : QVX_StepEntry(poParent), m_poLineEdit(new QLineEdit(this))
{
    m_poLineEdit->setObjectName(QStringLiteral("lineEdit"));
    // Lets eventFilter see the step keys before the line edit handles them.
    m_poLineEdit->installEventFilter(this);
    connect(m_poLineEdit, &QLineEdit::editingFinished, this,
            &QVX_PrefixSpinBox::slEditingFinishedLineEdit);
}

QVX_PrefixSpinBox::~QVX_PrefixSpinBox()
{
    // Deleting the focused line edit emits its editingFinished; it must not
    // reach this half-destroyed entry.
    m_poLineEdit->removeEventFilter(this);
    disconnect(m_poLineEdit, nullptr, this, nullptr);
}

void QVX_PrefixSpinBox::setUnit(const QString &sUnit)
{
    m_sUnit = sUnit;
    // The unit is literal text: its characters must not act as pattern
    // syntax ("m/s(2)"). Only its last character is optional.
    QString sPattern = QStringLiteral("[-]?\\d+(\\.\\d+)?[ ]*([pnumkMGTPE]?");
    // For "Hz" the pattern takes "5 kH" and "5 kHz" but not "5 k"; for a one-letter unit such as
    // "V" it takes "5 k" too.
    if (!sUnit.isEmpty())
        sPattern += QRegExp::escape(sUnit.left(sUnit.size() - 1)) +
                    QStringLiteral("(?:") + QRegExp::escape(sUnit.right(1)) +
                    QStringLiteral(")?");
    sPattern += QStringLiteral(")?");
    QRegExpValidator *poOld = m_poValidator;
    m_poValidator =
        new QRegExpValidator(QRegExp(sPattern, Qt::CaseSensitive, QRegExp::RegExp), this);
    m_poLineEdit->setValidator(m_poValidator);
    delete poOld;  // a plain QObject child, no longer installed
    vShowValue();
}

void QVX_PrefixSpinBox::vShowValue()
{
    double dScaled = m_dValue;
    QString sScaledUnit;
    QVX_CommonCalc::bScaleSI(m_sUnit, dScaled, sScaledUnit, m_dValue);
    // Only the text is rounded to six digits; m_dValue keeps its full precision.
    m_poLineEdit->setText(QString::number(dScaled, 'g', 6) + QLatin1Char(' ') + sScaledUnit);
}

void QVX_PrefixSpinBox::slSetValue(double dNewValue)
{
    // Compares the request before clamping. With a maximum of 99 already stored, a typed 120 still
    // gets through, so the text returns to 99 and the signal is sent again.
    if (dNewValue == m_dValue)
        return;
    m_dValue = dNewValue;
    if (m_dValue > dMax)
        m_dValue = dMax;
    else if (m_dValue < dMin)
        m_dValue = dMin;
    vShowValue();
    Q_EMIT sigValueChanged(m_dValue);
}

void QVX_PrefixSpinBox::slEditingFinishedLineEdit()
{
    QString sText = m_poLineEdit->text().simplified();
    // The unit goes first, since it may itself contain prefix letters such as "m". "1.5 kV"
    // becomes "1.5 k", which splits into 1.5 and "k" and gives 1500.
    if (!m_sUnit.isEmpty() && sText.endsWith(m_sUnit))
        sText.chop(m_sUnit.size());
    static const QRegularExpression oSplit(QStringLiteral("[ pnumkMGTPE]"));
    const QString sNumber = sText.split(oSplit).first();
    bool bOk = false;
    double dNumber = QLocale::c().toDouble(sNumber, &bOk);
    // An unreadable number counts as 0, which slSetValue then clamps to the range.
    if (!bOk)
        dNumber = 0.0;
    const QString sPrefix = sText.mid(sNumber.size()).trimmed();
    const double dFactor = sPrefix.size() == 1 ? dPrefixFactor(sPrefix.at(0)) : 1.0;
    slSetValue(dNumber * dFactor);
}

double QVX_PrefixSpinBox::dStep() const
{
    if (m_sUnit.isEmpty())
        return 1.0;
    const QString sText = m_poLineEdit->text();
    const int lAt = sText.indexOf(m_sUnit);
    if (lAt <= 0)
        return 1.0;
    // The character before the unit is the prefix: "1.5 kV" steps by 1000, while in "5 V" it is
    // the space, which gives 1.
    return dPrefixFactor(sText.at(lAt - 1));
}

void QVX_PrefixSpinBox::vIncrease()
{
    slSetValue(m_dValue + dStep());
}

void QVX_PrefixSpinBox::vDecrease()
{
    slSetValue(m_dValue - dStep());
}

bool QVX_PrefixSpinBox::eventFilter(QObject *poWatched, QEvent *poEvent)
{
    if (poWatched == m_poLineEdit && bStepKey(poEvent))
        return true;
    return QWidget::eventFilter(poWatched, poEvent);
}

QWidget *QVX_PrefixSpinBox::poFocusWidget() const
{
    return m_poLineEdit;
}

QLineEdit *QVX_PrefixSpinBox::poTextEdit() const
{
    return m_poLineEdit;
}

void QVX_PrefixSpinBox::vPlaceEdits(int lWidth, int lHeight)
{
    // Keeps the rightmost 23 pixels clear of the line edit.
    m_poLineEdit->setGeometry(0, 0, lWidth - 23, lHeight);
}
