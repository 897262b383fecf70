// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QRect>
#include <QString>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QPainter;
class QTimer;
class QValidator;

/// The common base of the value entries that look like a spin box: an entry
/// field on the left (an editable drop-down list of presets or a plain line
/// edit, one of them shown at a time) and a 21 pixel wide strip with an up
/// and a down button on the right. Holding a button steps once at once, again
/// after 500 ms, then every 50 ms, faster from 1 s on, down to every 1 ms.
///
/// The base knows nothing about values: derived entries read the shown text
/// in vApplyText, step in vIncrease/vDecrease and react to focus loss in
/// vFocusLost. The children and the timers are owned by the widget.
/// GUI thread only.
class ComboSpinBox : public QWidget
{
    Q_OBJECT

public:
    /// bComboMode: start with the drop-down list (true) or the line edit.
    ComboSpinBox(QWidget *poParent, bool bComboMode);
    ~ComboSpinBox() override;

    /// Shows the drop-down list; the line edit's text goes with it.
    void vSetComboMode();
    /// Shows the line edit; the drop-down's current text goes with it.
    void vSetLineEditMode();
    /// Installs one validator on both edits; the caller keeps ownership
    /// (the derived entries parent it to themselves).
    void vSetValidator(const QValidator *poValidator);
    /// Shows sText and remembers it. In combo mode an item whose text equals
    /// sText exactly (case-sensitive) becomes current; otherwise sText becomes
    /// the edit text and the current item stays.
    void vSetText(const QString &sText);
    /// The text of the visible edit.
    QString sCurrentText() const;
    /// bActive false disables the entry; with bShowInactiveText it then shows
    /// "not used". bActive true enables it and shows the remembered text.
    void setActive(bool bActive, bool bShowInactiveText);
    /// The text setActive(false, true) shows ("not used" until set; may be
    /// empty). Takes effect at the next setActive.
    void vSetInactiveText(const QString &sText) { m_sInactiveText = sText; }

    bool bIsComboMode() const { return m_bComboMode; }
    bool bIsInactive() const { return m_bInactive; }

    /// Draws an up/down button strip: the raised (or, while held, sunken)
    /// halves above and below lSplitLine and the style's arrows.
    /// Shared with the prefix entry, which repeats the strip.
    static void vPaintButtonStrip(QPainter &oPainter, const QWidget *poWidget,
                                  const QRect &oStrip, int lSplitLine, bool bUpHeld,
                                  bool bDownHeld);

Q_SIGNALS:
    /// A list item was activated (after its text was read).
    void sigComboElementSelected();

protected:
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;
    void mousePressEvent(QMouseEvent *poEvent) override;
    void mouseReleaseEvent(QMouseEvent *poEvent) override;
    void focusInEvent(QFocusEvent *poEvent) override;
    void paintEvent(QPaintEvent *poEvent) override;
    void resizeEvent(QResizeEvent *poEvent) override;

    /// Reads the shown text into the value; bFromList: the text was chosen
    /// from the drop-down list.
    virtual void vApplyText(bool bFromList);
    virtual void vIncrease();
    virtual void vDecrease();
    /// The drop-down or the line edit lost the keyboard focus.
    virtual void vFocusLost();

    /// vApplyText, unless a read is already running (switching the shown
    /// edit while reading moves the focus, which would read again).
    void vReadText(bool bFromList);
    bool bIsReading() const { return m_bReading; }
    /// The text last given to vSetText.
    const QString &sShownText() const { return m_sText; }
    /// True when sText is complete input for the installed validator.
    bool bIsAcceptable(const QString &sText) const;

    QComboBox *poComboBox() const { return m_poComboBox; }
    QLineEdit *poLineEdit() const { return m_poLineEdit; }

private Q_SLOTS:
    void slEditingFinishedComboBox();
    void slEditingFinishedLineEdit();
    void slTimeoutScroll();
    void slTimeoutScrollSpeed();

private:
    int m_lSplitLine = 0;
    int m_lRepeatInterval = 50;
    bool m_bUpHeld = false;
    bool m_bDownHeld = false;
    bool m_bComboMode = false;
    bool m_bInactive = false;
    bool m_bReading = false;
    QString m_sText;
    QString m_sInactiveText;
    QRect m_oButtonRect;
    QComboBox *m_poComboBox;
    QLineEdit *m_poLineEdit;
    QTimer *m_poScrollTimer;
    QTimer *m_poSpeedTimer;
    const QValidator *m_poValidator = nullptr;
    // Connections of the combo mode, made once however often it is entered.
    QMetaObject::Connection m_oConnActivatedRead;
    QMetaObject::Connection m_oConnComboEditFinished;
    QMetaObject::Connection m_oConnActivatedSignal;
    QMetaObject::Connection m_oConnLineEditFinished;
};
