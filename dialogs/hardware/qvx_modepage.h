// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_helpdocumentavailable.h"
#include "widgets/qvx_setupdialog.h"

class QEvent;
class QKeyEvent;
class QObject;
class QWidget;

// What the acquisition and the replay mode pages do alike with keys: F1
// opens the page's help, over the mode list too (whose own F1 would do
// nothing), and the keys the page does not use go to the main window
// (sigRelayKeyEvent). GUI thread only.
class QVX_ModePage : public QVX_SetupDialog, public QVX_HelpDocumentAvailable
{
    Q_OBJECT

public:
    explicit QVX_ModePage(QWidget *poParent = nullptr);

protected:
    // The mode list whose F1 is the page's; its event filter is this page.
    void vTakeF1From(QWidget *poModeList);

    void keyPressEvent(QKeyEvent *poEvent) override;
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;

private:
    QObject *m_poModeList = nullptr;
};
