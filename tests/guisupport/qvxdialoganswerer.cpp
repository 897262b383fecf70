// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/guisupport/qvxdialoganswerer.h"

#include "widgets/spinboxes/qvx_clockcombospinbox.h"
#include "widgets/spinboxes/qvx_memcombospinbox.h"
#include "widgets/spinboxes/qvx_prefixspinbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <QTextEdit>

namespace {
// The bounds are looked at only in a poll, so running over one is noticed up to about one interval
// late.
const int lPollIntervalMs = 10;
// How long a shown file dialog may take to become the active window.
const int kActiveBoundMs = 10000;

// Every '&' goes, a doubled one too: "&Save" becomes "Save", and "Save && Quit" becomes "Save
// Quit" with two spaces.
QString sWithoutMnemonic(QString sText)
{
    return sText.remove(QLatin1Char('&'));
}
}

// The time allowed for the dialog runs from construction. The timer fires only from an event loop,
// so no search happens in here and a vSkip() called straight afterwards is in force for the first
// poll.
QVX_DialogAnswerer::QVX_DialogAnswerer(const QString &sMatch, Action fnAction, int lBoundMs)
    : m_sMatch(sMatch), m_fnAction(std::move(fnAction)), m_lBoundMs(lBoundMs)
{
    connect(&m_oTimer, &QTimer::timeout, this, &QVX_DialogAnswerer::vPoll);
    m_oClock.start();
    m_oTimer.start(lPollIntervalMs);
}

QVX_DialogAnswerer::~QVX_DialogAnswerer() = default;

// While the action is still running this is false, since m_bActionOk is set only after it returns.
// A dialog closed by vGiveUp() does not count either, because a failure is recorded by then.
// Hidden and deleted both count as closed.
bool QVX_DialogAnswerer::bAnswered() const
{
    return m_bActed && m_bActionOk && m_sFailure.isEmpty()
           && (m_poDialog.isNull() || !m_poDialog->isVisible());
}

// A recorded failure is final and comes first. The two other sentences describe the present state
// and can vanish later: "has appeared yet" turns into "is still open" once the action has begun,
// and into an empty string when the dialog closes.
QString QVX_DialogAnswerer::sGetFailure() const
{
    if (!m_sFailure.isEmpty())
        return m_sFailure;
    if (!m_bActed)
        return QStringLiteral("no dialog matching \"%1\" has appeared yet").arg(m_sMatch);
    if (!bAnswered())
        return QStringLiteral("dialog \"%1\" is still open").arg(m_sMatch);
    return QString();
}

// With the default bound the wait lasts at most 2 * 30000 + 5000 = 65000 ms.
bool QVX_DialogAnswerer::bWaitAnswered()
{
    // The poll stops by itself once the dialog is answered or a bound is
    // over (one for the dialog to come, one for it to close after the
    // action); the wait's own bound only guards against a hung event loop.
    (void)QTest::qWaitFor([this] { return !m_oTimer.isActive(); }, 2 * m_lBoundMs + 5000);
    // A stopped timer only means that polling is over, which is also so after vGiveUp(), hence
    // success is asked for separately.
    return bAnswered();
}

// Stopping the timer first keeps vPoll() from running again while the dialog closes, and also ends
// the claim on the dialog towards the watchdog. The first reason recorded is kept. If no dialog
// was ever found, only the reason is stored.
void QVX_DialogAnswerer::vGiveUp(const QString &sWhy)
{
    m_oTimer.stop();
    if (m_sFailure.isEmpty())
        m_sFailure = sWhy;
    // Release a caller blocked in exec() so that the test can report.
    if (m_poDialog && m_poDialog->isVisible()) {
        if (auto *poDialog = qobject_cast<QDialog *>(m_poDialog.data()))
            poDialog->reject();
        // The pointer is tested again because rejecting may have deleted the dialog. close()
        // serves widgets that are no QDialog, and dialogs still visible after reject().
        if (m_poDialog && m_poDialog->isVisible())
            m_poDialog->close();
    }
}

// Works in two phases told apart by m_bActed: looking for the dialog, then waiting for it to
// close. Each phase has the full bound, as the clock restarts in between.
void QVX_DialogAnswerer::vPoll()
{
    const bool bOverBound = m_oClock.elapsed() > m_lBoundMs;

    if (m_bActed) {
        if (m_poDialog.isNull() || !m_poDialog->isVisible())
            m_oTimer.stop();
        else if (bOverBound)
            vGiveUp(QStringLiteral("dialog \"%1\" still open %2 ms after the action; rejected it")
                        .arg(m_sMatch)
                        .arg(m_lBoundMs));
        return;
    }

    // The search comes before the bound is considered, so a dialog first seen by a late poll still
    // gets its action; the bound matters only when nothing is found.
    QWidget *poFound = poFindDialog();
    if (!poFound) {
        if (bOverBound)
            vGiveUp(QStringLiteral("no dialog matching \"%1\" appeared within %2 ms")
                        .arg(m_sMatch)
                        .arg(m_lBoundMs));
        return;
    }

    m_poDialog = poFound;
    m_sTitle = poFound->windowTitle();
    if (auto *poBox = qobject_cast<QMessageBox *>(poFound)) {
        m_sText = poBox->text();
        m_eIcon = poBox->icon();
    }
    // Set before the action runs, since an action may spin the event loop itself (actSelectFile()
    // waits for activation, a click may open another dialog). A poll arriving meanwhile then takes
    // the waiting branch instead of running the action a second time. The time the action takes
    // counts towards the second bound.
    m_bActed = true;
    m_oClock.restart();
    // An empty action counts as failed; calling it would throw std::bad_function_call.
    m_bActionOk = m_fnAction ? m_fnAction(poFound) : false;
    if (!m_bActionOk)
        vGiveUp(QStringLiteral("the action failed on dialog \"%1\" (%2); rejected it")
                    .arg(m_sMatch, QString::fromLatin1(poFound->metaObject()->className())));
}

// Null is accepted because activeModalWidget() returns it when no modal widget is open. The name
// to skip is tested before the match, so it also holds for an empty m_sMatch.
bool QVX_DialogAnswerer::bMatches(QWidget *poWidget) const
{
    if (!poWidget || !poWidget->isVisible())
        return false;
    if (!m_sSkip.isEmpty() && poWidget->objectName() == m_sSkip)
        return false;
    if (m_sMatch.isEmpty())
        return poWidget->isModal() || poWidget == QApplication::activeModalWidget();
    // inherits() looks at base classes too, so "QDialog" also takes a QMessageBox.
    return poWidget->inherits(m_sMatch.toLatin1().constData())
           || poWidget->objectName() == m_sMatch;
}

// The active modal widget goes first, so among nested dialogs that match, the one now taking input
// wins. The order of topLevelWidgets() is not defined, so a test with several matching windows
// should not rely on which one is taken.
QWidget *QVX_DialogAnswerer::poFindDialog() const
{
    QWidget *poModal = QApplication::activeModalWidget();
    if (bMatches(poModal))
        return poModal;
    const auto loTopLevels = QApplication::topLevelWidgets();
    for (QWidget *poWidget : loTopLevels)
        if (bMatches(poWidget))
            return poWidget;
    return nullptr;
}

bool QVX_DialogAnswerer::bClick(QWidget *poDialog, QDialogButtonBox::StandardButton eButton)
{
    QAbstractButton *poButton = nullptr;
    if (auto *poBox = qobject_cast<QMessageBox *>(poDialog))
        poButton = poBox->button(static_cast<QMessageBox::StandardButton>(eButton));
    // Reached for dialogs that are no message box, and for a message box without that standard
    // button.
    if (!poButton) {
        const auto loBoxes = poDialog->findChildren<QDialogButtonBox *>();
        for (QDialogButtonBox *poBox : loBoxes)
            if ((poButton = poBox->button(eButton)))
                break;
    }
    // click() does nothing on a disabled button, so that is reported as a failure instead of
    // passing for a click.
    if (!poButton || !poButton->isEnabled())
        return false;
    poButton->click();
    return true;
}

// The text must match exactly, including case: "Cancel" finds "&Cancel" but not "Cancel...". A
// disabled button with the right text is passed over and the search goes on.
bool QVX_DialogAnswerer::bClickText(QWidget *poDialog, const QString &sText)
{
    const auto loButtons = poDialog->findChildren<QAbstractButton *>();
    for (QAbstractButton *poButton : loButtons) {
        if (sWithoutMnemonic(poButton->text()) == sText && poButton->isEnabled()) {
            poButton->click();
            return true;
        }
    }
    return false;
}

// qobject_cast gives null for a null pointer, so a missing field falls through every branch to the
// last one and returns false there.
bool QVX_DialogAnswerer::bSetField(QWidget *poDialog, const QString &sObjectName,
                                   const QVariant &oValue)
{
    QWidget *poField = poDialog->findChild<QWidget *>(sObjectName);
    if (auto *poEdit = qobject_cast<QLineEdit *>(poField)) {
        poEdit->setText(oValue.toString());
    } else if (auto *poText = qobject_cast<QTextEdit *>(poField)) {
        poText->setPlainText(oValue.toString());
    } else if (auto *poPlain = qobject_cast<QPlainTextEdit *>(poField)) {
        poPlain->setPlainText(oValue.toString());
    } else if (auto *poCombo = qobject_cast<QComboBox *>(poField)) {
        // An editable combo box takes any text; a fixed one selects the matching entry and keeps
        // its current one if there is none.
        poCombo->setCurrentText(oValue.toString());
    } else if (auto *poSpin = qobject_cast<QSpinBox *>(poField)) {
        // The spin box limits the number to its range: 150 in a box of 0 to 99 becomes 99.
        poSpin->setValue(oValue.toInt());
    } else if (auto *poDouble = qobject_cast<QDoubleSpinBox *>(poField)) {
        poDouble->setValue(oValue.toDouble());
    } else if (auto *poClock = qobject_cast<QVX_ClockComboSpinBox *>(poField)) {
        poClock->slSetClockValue(oValue.toDouble());
    } else if (auto *poCount = qobject_cast<QVX_MemComboSpinBox *>(poField)) {
        poCount->slSetSampleValue(oValue.toLongLong());
    } else if (auto *poPrefix = qobject_cast<QVX_PrefixSpinBox *>(poField)) {
        poPrefix->slSetValue(oValue.toDouble());
    } else {
        auto *poButton = qobject_cast<QAbstractButton *>(poField);
        // An ordinary push button has no checked state to set and is refused.
        if (!poButton || !poButton->isCheckable())
            return false;
        poButton->setChecked(oValue.toBool());
    }
    return true;
}

bool QVX_DialogAnswerer::bTypeField(QWidget *poDialog, const QString &sObjectName, const QString &sText)
{
    QWidget *poField = poDialog->findChild<QWidget *>(sObjectName);
    if (!poField)
        return false;
    auto *poEdit = qobject_cast<QLineEdit *>(poField);
    if (!poEdit) {
        // A composed entry may hold several line edits. isVisibleTo() passes over those hidden
        // inside the entry, whether or not the dialog itself is on screen.
        for (QLineEdit *po : poField->findChildren<QLineEdit *>()) {
            if (po->isVisibleTo(poField) && po->isEnabled()) {
                poEdit = po;
                break;
            }
        }
    }
    if (!poEdit)
        return false;
    poEdit->setFocus();
    poEdit->selectAll();
    // Key events pass through the validator and input mask and emit textEdited(), which setText()
    // does not. The Return after them commits the entry, and if the entry lets that key through,
    // the dialog may click its default button.
    QTest::keyClicks(poEdit, sText);
    QTest::keyClick(poEdit, Qt::Key_Return);
    return true;
}

QVX_DialogAnswerer::Action QVX_DialogAnswerer::actTypeField(const QString &sObjectName, const QString &sText)
{
    // Captured by value, as in the other factories, because the action runs from a later poll,
    // when the caller's arguments may be gone.
    return [sObjectName, sText](QWidget *poDialog) { return bTypeField(poDialog, sObjectName, sText); };
}

QVX_DialogAnswerer::Action QVX_DialogAnswerer::actClick(QDialogButtonBox::StandardButton eButton)
{
    return [eButton](QWidget *poDialog) { return bClick(poDialog, eButton); };
}

QVX_DialogAnswerer::Action QVX_DialogAnswerer::actClick(QMessageBox::StandardButton eButton)
{
    // Both enumerations share their values.
    return actClick(static_cast<QDialogButtonBox::StandardButton>(eButton));
}

QVX_DialogAnswerer::Action QVX_DialogAnswerer::actClickText(const QString &sText)
{
    return [sText](QWidget *poDialog) { return bClickText(poDialog, sText); };
}

QVX_DialogAnswerer::Action QVX_DialogAnswerer::actSetField(const QString &sObjectName,
                                                           const QVariant &oValue)
{
    return [sObjectName, oValue](QWidget *poDialog) {
        return bSetField(poDialog, sObjectName, oValue);
    };
}

QVX_DialogAnswerer::Action QVX_DialogAnswerer::actAccept()
{
    return [](QWidget *poDialog) {
        auto *poBox = qobject_cast<QDialog *>(poDialog);
        if (poBox)
            poBox->accept();
        // Only tells whether there was a QDialog to accept. If accept() leaves it open, vPoll()
        // reports that once the bound is over.
        return poBox != nullptr;
    };
}

QVX_DialogAnswerer::Action QVX_DialogAnswerer::actReject()
{
    return [](QWidget *poDialog) {
        auto *poBox = qobject_cast<QDialog *>(poDialog);
        if (poBox)
            poBox->reject();
        return poBox != nullptr;
    };
}

QVX_DialogAnswerer::Action QVX_DialogAnswerer::actSelectFile(const QString &sPath)
{
    return [sPath](QWidget *poDialog) {
        // The wait below runs the event loop, in which the dialog may be deleted, so it is held by
        // a QPointer and tested again afterwards.
        QPointer<QFileDialog> poFileDialog = qobject_cast<QFileDialog *>(poDialog);
        if (!poFileDialog)
            return false;
        // Typed as a user would, into the name field of the dialog the
        // window system made the active window (the offscreen platform has
        // no window manager: a dialog of the program is not active yet when
        // it is first looked at, so that is done here). Typed without the
        // focus, the path in the field is replaced by the bare name of the
        // entry the dialog selects in its list, and that name is read
        // against the folder the dialog shows (the last one used) once the
        // list, loaded in the background, drops the entry.
        if (!poFileDialog->isActiveWindow())
            QApplication::setActiveWindow(poFileDialog);
        if (!QTest::qWaitForWindowActive(poFileDialog, kActiveBoundMs) || !poFileDialog ||
            !poFileDialog->isActiveWindow())
            return false;
        if (auto *poName = poFileDialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"))) {
            poName->setFocus(Qt::OtherFocusReason);
            if (!poName->hasFocus())
                return false;
            poName->setText(sPath);
        } else {
            poFileDialog->selectFile(sPath);
        }
        // QFileDialog declares accept() protected while QDialog has it public; the virtual call
        // still runs the file dialog's version.
        static_cast<QDialog *>(poFileDialog)->accept();
        return true;
    };
}

QVX_DialogAnswerer::Action QVX_DialogAnswerer::actAll(std::initializer_list<Action> loActions)
{
    // The array behind an initializer_list ends with the caller's expression, so the actions are
    // copied for the later run.
    const QVector<Action> voActions(loActions);
    return [voActions](QWidget *poDialog) {
        // All actions get the same plain pointer, so one that closes the dialog belongs last, as
        // in setting a field and then clicking OK.
        for (const Action &fnAction : voActions)
            if (!fnAction || !fnAction(poDialog))
                return false;
        return true;
    };
}

QVX_DialogAnswerer::Action QVX_DialogAnswerer::actPickRow(const QString &sObjectName, int lRow)
{
    return [sObjectName, lRow](QWidget *poDialog) {
        auto *poView = poDialog->findChild<QAbstractItemView *>(sObjectName);
        // Rows count from 0 at the top level of the model: with three rows, 0 to 2 are accepted
        // and 3 fails. In a tree, child rows cannot be reached this way.
        if (!poView || !poView->model() || lRow < 0 || lRow >= poView->model()->rowCount())
            return false;
        poView->setCurrentIndex(poView->model()->index(lRow, 0));
        return true;
    };
}
