// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_LINEEDITDEFAULTTEXT_H
#define QVX_LINEEDITDEFAULTTEXT_H

#include <QLineEdit>

// Line edit that shows a grey default text while it is empty. A click or a
// keystroke leaves the default (the keystroke itself is dropped with it); the
// default comes back when the field is emptied or left empty.
class QVX_LineEditDefaultText : public QLineEdit
{
    Q_OBJECT

public:
    explicit QVX_LineEditDefaultText(QWidget *poParent = nullptr);

    // true: grey text, the default shown; false: black text, the field emptied.
    void setDefaultMode(bool bOn);
    // The default text is shown (no text of the user's own).
    bool bIsDefaultMode() const { return bDefaultMode; }

Q_SIGNALS:
    void sigDefaultModeSet(bool bOn);

public Q_SLOTS:
    void slSetDefaultText(const QString &sText);
    void slTextChanged(const QString &sText);

protected:
    void mousePressEvent(QMouseEvent *poEvent) override;
    void focusOutEvent(QFocusEvent *poEvent) override;

private:
    void vSetTextColour(const QColor &oColour);

    bool bHasDefault = false;
    bool bDefaultMode = false;
    QString sDefaultText;
    bool m_bIgnoreTextChange = false;
};

#endif
