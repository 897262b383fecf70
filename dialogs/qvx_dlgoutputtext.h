// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGOUTPUTTEXT_H
#define QVX_DLGOUTPUTTEXT_H

#include <QWidget>

// Page of the "Output" dock (debug mode): the text output of the expert register access.
// The page is empty until its subsystem is built: the dock shows it without
// any setting, and its slots change nothing.
class QVX_DlgOutputText : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_DlgOutputText(QWidget *poParent = nullptr);

public Q_SLOTS:
    void slShowLoopInfo(bool bShow);
};

#endif
