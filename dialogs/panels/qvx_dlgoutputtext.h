// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGOUTPUTTEXT_H
#define QVX_DLGOUTPUTTEXT_H

#include <QWidget>

class QLabel;
class QPlainTextEdit;

// Page of the "Output" dock (debug mode): the acquisition control's output
// lines (run times, loop counts, overruns, expert register access) and, while
// a loop runs, its loop count and elapsed time. GUI thread only.
class QVX_DlgOutputText : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_DlgOutputText(QWidget *poParent = nullptr);

    // Appends sText as a line and scrolls to the end.
    void vAppendText(const QString &sText);
    // llLoops in decimal; lTime_s as "hh:mm:ss" (hours take more digits
    // above 99).
    void vShowLoopInfo(qlonglong llLoops, int lTime_s);

    QString sGetText() const;
    QString sGetLoopCountText() const;
    QString sGetLoopTimeText() const;

public Q_SLOTS:
    // Shows or hides the loop count and time line.
    void slShowLoopInfo(bool bShow);

private:
    QPlainTextEdit *m_poText = nullptr;
    QWidget *m_poLoopInfo = nullptr;
    QLabel *m_poLoopCount = nullptr;
    QLabel *m_poLoopTime = nullptr;
};

#endif
