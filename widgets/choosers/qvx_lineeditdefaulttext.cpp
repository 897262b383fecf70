// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/choosers/qvx_lineeditdefaulttext.h"

QVX_LineEditDefaultText::QVX_LineEditDefaultText(QWidget *poParent)
    : QLineEdit(poParent)
{
    connect(this, &QLineEdit::textChanged, this, &QVX_LineEditDefaultText::slTextChanged);
}

void QVX_LineEditDefaultText::slSetDefaultText(const QString &sText)
{
    sDefaultText = sText;
    bHasDefault = true;
    setDefaultMode(true);
}

void QVX_LineEditDefaultText::vSetTextColour(const QColor &oColour)
{
    QPalette oPalette = palette();
    oPalette.setColor(QPalette::Active, QPalette::Text, oColour);
    oPalette.setColor(QPalette::Inactive, QPalette::Text, oColour);
    setPalette(oPalette);
}

void QVX_LineEditDefaultText::setDefaultMode(bool bOn)
{
    if (bOn) {
        vSetTextColour(Qt::lightGray);
        // Shown while bDefaultMode is still false: slTextChanged sees a non-empty text
        // and leaves it alone.
        setText(sDefaultText);
        bDefaultMode = true;
        Q_EMIT sigDefaultModeSet(true);
        return;
    }
    m_bIgnoreTextChange = true;
    clear();
    vSetTextColour(Qt::black);
    bDefaultMode = false;
    Q_EMIT sigDefaultModeSet(false);
    m_bIgnoreTextChange = false;
}

void QVX_LineEditDefaultText::slTextChanged(const QString &sText)
{
    if (m_bIgnoreTextChange)
        return;
    if (bDefaultMode)
        setDefaultMode(false);
    else if (bHasDefault && sText.isEmpty())
        setDefaultMode(true);
}

void QVX_LineEditDefaultText::mousePressEvent(QMouseEvent *poEvent)
{
    if (bDefaultMode)
        setDefaultMode(false);
    QLineEdit::mousePressEvent(poEvent);
}

void QVX_LineEditDefaultText::focusOutEvent(QFocusEvent *poEvent)
{
    // The toolkit's handling first, so editingFinished reports the text the user left
    // and not the default text.
    QLineEdit::focusOutEvent(poEvent);
    // A field without a default text stays a plain line edit: entering the default
    // mode there would grey it and drop the next keystroke.
    if (bHasDefault && !bDefaultMode && text().isEmpty())
        setDefaultMode(true);
}
