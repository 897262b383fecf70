// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QString>

#include <functional>

#include "widgets/qvx_stepentry.h"

class QComboBox;
class QLineEdit;
class QValidator;

/// The common base of the value entries with presets: an entry field on the
/// left (an editable drop-down list of presets or a plain line edit, one of
/// them shown at a time) and the up/down button strip of QVX_StepEntry on
/// the right.
///
/// The base knows nothing about values: derived entries read the shown text
/// in vApplyText, step in vIncrease/vDecrease and react to focus loss in
/// vFocusLost. The children and the timers are owned by the widget.
/// GUI thread only.
class ComboSpinBox : public QVX_StepEntry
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

Q_SIGNALS:
    /// A list item was activated (after its text was read).
    void sigComboElementSelected();

protected:
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;
    QWidget *poFocusWidget() const override;
    QLineEdit *poTextEdit() const override;
    void vPlaceEdits(int lWidth, int lHeight) override;

    /// Reads the shown text into the value; bFromList: the text was chosen
    /// from the drop-down list.
    virtual void vApplyText(bool bFromList);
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
    /// A typed number with a point, else with a comma as decimal separator
    /// (no group separators); 0 when it reads as neither.
    static double dReadNumber(const QString &sNumber);
    /// What the value entries do with events of their drop-down: a press
    /// makes the item of the value current when the list shows values
    /// (bListShown; fnValueText gives the value's list text), Tab reads the
    /// typed text, Enter reads it (then, with bEnterSelects, announces
    /// sigComboElementSelected) and goes no further, Escape calls fnRestore.
    /// True when the event goes no further.
    bool bFilterComboEvent(QObject *poWatched, QEvent *poEvent, bool bListShown,
                           const std::function<QString()> &fnValueText, bool bEnterSelects,
                           const std::function<void()> &fnRestore);

    QComboBox *poComboBox() const { return m_poComboBox; }
    QLineEdit *poLineEdit() const { return m_poLineEdit; }

private Q_SLOTS:
    void slEditingFinishedComboBox();
    void slEditingFinishedLineEdit();

private:
    bool m_bComboMode = false;
    bool m_bInactive = false;
    bool m_bReading = false;
    QString m_sText;
    QString m_sInactiveText;
    QComboBox *m_poComboBox;
    QLineEdit *m_poLineEdit;
    const QValidator *m_poValidator = nullptr;
    // Connections of the combo mode, made once however often it is entered.
    QMetaObject::Connection m_oConnActivatedRead;
    QMetaObject::Connection m_oConnComboEditFinished;
    QMetaObject::Connection m_oConnActivatedSignal;
    QMetaObject::Connection m_oConnLineEditFinished;
};
