// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGOUTPUTTEXT_H
#define QVX_DLGOUTPUTTEXT_H

#include "widgets/qvx_setupdialog.h"

class QLabel;
class QLineEdit;
class QTextBrowser;

// Page of the "Output" dock (debug mode): the messages of the acquisition and
// calculation controls and of the direct driver access (rich text: job names
// come in bold) and, while a loop runs, its loop count, elapsed time and loops
// per second. GUI thread only.
class QVX_DlgOutputText : public QVX_SetupDialog
{
    Q_OBJECT

public:
    explicit QVX_DlgOutputText(QWidget *poParent = nullptr);

    // Appends sText as a new paragraph and scrolls to the end.
    void vAppendText(const QString &sText);
    // llLoops in decimal; lTime_s as "hh:mm:ss" (hours take more digits
    // above 99); loops per second with two decimals, left as it was for 0 s.
    void vSetLoopInfo(qlonglong llLoops, int lTime_s);

    QString sGetText() const;
    QString sGetLoopCountText() const;
    QString sGetLoopTimeText() const;
    QString sGetLoopsPerSecondText() const;

public Q_SLOTS:
    // Shows the three loop fields emptied, or hides them with their labels.
    void slShowLoopInfo(bool bState);

protected:
    // Keys the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;

private:
    QTextBrowser *poTextBrowser = nullptr;
    QLabel *poLabelLoops = nullptr;
    QLabel *poLabelTime = nullptr;
    QLabel *poLabelLoopsPerSecond = nullptr;
    QLineEdit *poLineEditLoops = nullptr;
    QLineEdit *poLineEditTime = nullptr;
    QLineEdit *poLineEditLoopsPerSecond = nullptr;
};

#endif
