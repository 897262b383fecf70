// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DOCKWIDGET_H
#define QVX_DOCKWIDGET_H

#include <QDockWidget>

#include "widgets/qvx_helpdocumentavailable.h"

// Dock window of a page: F1 opens its help page, a close event is announced by
// sigClose() and the dock then closes (hides) as usual.
class QVX_DockWidget : public QDockWidget, public QVX_HelpDocumentAvailable
{
    Q_OBJECT

public:
    QVX_DockWidget(const QString &sTitle, const QString &sHelpPage, QWidget *poParent = nullptr,
                   Qt::WindowFlags oFlags = Qt::WindowFlags());

    void showHelpDocument() override;

Q_SIGNALS:
    // Once per close event the dock window receives.
    void sigClose();

protected:
    void keyPressEvent(QKeyEvent *poEvent) override;
    void closeEvent(QCloseEvent *poEvent) override;
};

#endif
