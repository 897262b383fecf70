// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

#include <QList>
#include <QTimer>

class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTextEdit;
class QVX_Device;
class QVX_Interface;

// "Select card for calibration": runs the automatic calibration the driver
// offers (offset, or offset and gain) on one card in use or on all of them,
// one after the other. Each card is started through the engine interface and
// its state polled every 50 ms; the view shows the driver's texts (each
// change once), one bar follows the card and, with several cards in use, a
// second one the whole queue. Closing the window while a card calibrates
// aborts it first. Modal, GUI thread only; the interface is not owned.
class QVX_DlgCalibration : public QVX_Dialog
{
    Q_OBJECT

public:
    QVX_DlgCalibration(QVX_Interface *poInterface, QWidget *poParent = nullptr);

Q_SIGNALS:
    // true: idle (Start, Close and the card choice enabled, Abort disabled);
    // false: a calibration runs.
    void sigToggleUIState(bool bIdle);
    // The first card of the queue is next.
    void sigStartNextCalibration();

public Q_SLOTS:
    void slStart();
    void slAbort();
    void slStartNextCalibration();
    void slUpdateStatus();
    // Escape, the window's close and "Close": a running calibration is
    // aborted before the dialog closes.
    void reject() override;

private:
    // The text view gets sText as a new paragraph.
    void vAppend(const QString &sText);
    // The first card of the queue is done (or has nothing to calibrate):
    // the overall bar takes its share, the card leaves the queue, and the
    // next card starts or the dialog goes idle.
    void vFinishFirst();

    QVX_Interface *m_poInterface = nullptr;
    QLabel *poLabel = nullptr;
    QComboBox *poCardCombo = nullptr;
    QTextEdit *poTextDisplay = nullptr;
    QProgressBar *poProgressSingleCard = nullptr;
    QProgressBar *poProgressOverall = nullptr;
    QPushButton *poStartButton = nullptr;
    QPushButton *poAbortButton = nullptr;
    QPushButton *poCloseButton = nullptr;

    // Cards still to calibrate; the first is the one running.
    QList<QVX_Device *> m_loQueue;
    // The driver text appended last, so that a text polled again is not repeated.
    QString m_sLastText;
    QTimer m_oTimer;
};
