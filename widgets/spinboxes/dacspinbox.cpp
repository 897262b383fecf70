// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/spinboxes/dacspinbox.h"

#include <QKeyEvent>

// Edits an integer as hexadecimal or decimal text and handles the stepping keys itself. bHexMode
// selects the branch in textFromValue, valueFromText and validate, which have to agree so that a
// shown text reads back to its value. setHexMode derives the step counts that eventFilter later
// hands to stepBy, and the tool tip is built from the same numbers.
DACSpinBox::DACSpinBox(QWidget *poParent)
    : QSpinBox(poParent)
{
    // The box filters its own events, so eventFilter sees a key before QSpinBox's key handling
    // does.
    installEventFilter(this);
    setHexMode(true);
    setButtonSymbols(QAbstractSpinBox::NoButtons);
}

void DACSpinBox::setHexMode(bool bHex)
{
    bHexMode = bHex;
    const int lStep = singleStep();
    // With a single step of 1 the hexadecimal counts are 0x10, 0x100 and 0x1000, so each key moves
    // one digit further left.
    lShiftArrowSteps = lStep * (bHex ? 16 : 10);
    lPageSteps = lStep * (bHex ? 256 : 100);
    lShiftPageSteps = lStep * (bHex ? 4096 : 1000);
    updateToolTip();
}

void DACSpinBox::updateToolTip()
{
    const int lBase = bHexMode ? 16 : 10;
    const QString sPattern = bHexMode
        ? QStringLiteral("Arrows: 0x%1, Shift+Arrows: 0x%2, PageUp/Down: 0x%3, Shift+PageUp/Down: 0x%4, "
                         "Home/End: Min/Max")
        : QStringLiteral("Arrows: %1, Shift+Arrows: %2, PageUp/Down: %3, Shift+PageUp/Down: %4, "
                         "Home/End: Min/Max");
    setToolTip(sPattern.arg(QString::number(singleStep(), lBase), QString::number(lShiftArrowSteps, lBase),
                            QString::number(lPageSteps, lBase), QString::number(lShiftPageSteps, lBase)));
}

QString DACSpinBox::textFromValue(int lValue) const
{
    // A negative value as sign and magnitude, which reads back (the toolkit would write
    // the digits of its 64-bit two's complement).
    if (bHexMode && lValue < 0)
        return QLatin1Char('-') + QString::number(-static_cast<qint64>(lValue), 16);
    if (bHexMode)
        return QString::number(lValue, 16);
    return QSpinBox::textFromValue(lValue);
}

int DACSpinBox::valueFromText(const QString &sText) const
{
    if (!bHexMode)
        return QSpinBox::valueFromText(sText);
    bool bOk = false;
    const int lValue = sText.toInt(&bOk, 16);
    // Unreadable text, including the empty text that validate lets through, counts as 0 moved into
    // the range: 10 for a range of 10 to 100.
    if (!bOk)
        return qBound(minimum(), 0, maximum());
    return qBound(minimum(), lValue, maximum());
}

QValidator::State DACSpinBox::validate(QString &sText, int &lPos) const
{
    if (!bHexMode)
        return QSpinBox::validate(sText, lPos);
    // Lets the user clear the field before typing a new number.
    if (sText.isEmpty())
        return QValidator::Acceptable;
    bool bOk = false;
    sText.toInt(&bOk, 16);
    // Only the syntax and the int range are checked here. A number outside the box's own range
    // passes and is bounded in valueFromText: 1000 with a maximum of 0xfff becomes fff.
    return bOk ? QValidator::Acceptable : QValidator::Invalid;
}

bool DACSpinBox::eventFilter(QObject *poObject, QEvent *poEvent)
{
    if (poObject != this || (poEvent->type() != QEvent::KeyPress && poEvent->type() != QEvent::KeyRelease))
        return QSpinBox::eventFilter(poObject, poEvent);

    QKeyEvent *poKey = static_cast<QKeyEvent *>(poEvent);
    if (poEvent->type() == QEvent::KeyRelease) {
        if (poKey->key() != Qt::Key_Shift)
            return QSpinBox::eventFilter(poObject, poEvent);
        // Shift is tracked through its own press and release, and the arrow and page keys below
        // read this flag.
        bShiftDown = false;
        poKey->accept();
        return true;
    }

    switch (poKey->key()) {
    case Qt::Key_Shift:
        bShiftDown = true;
        break;
    case Qt::Key_Up:
        stepBy(bShiftDown ? lShiftArrowSteps : 1);
        break;
    case Qt::Key_Down:
        stepBy(bShiftDown ? -lShiftArrowSteps : -1);
        break;
    case Qt::Key_PageUp:
        stepBy(bShiftDown ? lShiftPageSteps : lPageSteps);
        break;
    case Qt::Key_PageDown:
        stepBy(bShiftDown ? -lShiftPageSteps : -lPageSteps);
        break;
    // Straight to the bound, as the tool tip says: a huge step count times a single
    // step above 1 would leave the int range inside the toolkit's stepping.
    case Qt::Key_Home:
        setValue(minimum());
        selectAll();
        break;
    case Qt::Key_End:
        setValue(maximum());
        selectAll();
        break;
    default:
        return QSpinBox::eventFilter(poObject, poEvent);
    }
    // Returning true ends the handling here; otherwise QSpinBox would get the same key and step a
    // second time.
    poKey->accept();
    return true;
}
