// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGCARDMONITOR_H
#define QVX_DLGCARDMONITOR_H

#include <QList>

#include <memory>
#include <mutex>

#include "dialogs/panels/qvx_cardmonitorworker.h"
#include "widgets/qvx_setupdialog.h"

class QPushButton;
class QThread;
class QTreeWidget;
class QTreeWidgetItem;

// Page of the "Card Monitor" dock: the health sensors of the cards in use
// (temperatures, supplies, fans) in one tree with one column per card, read
// about once a second while monitoring runs.
//
// The panel lives on the GUI thread and owns the card monitor thread and its
// worker for its whole life; the two talk only through signals. The columns
// are those of the in-use device list at construction.
class QVX_DlgCardMonitor : public QVX_SetupDialog
{
    Q_OBJECT

public:
    // After this long the destructor logs that it still waits for the
    // card monitor thread.
    static constexpr unsigned long kThreadWaitMs = 2000;

    // poEngineCallLock: the engine interface's engine-call lock, which every
    // register read of the worker takes (not owned; it outlives the panel).
    explicit QVX_DlgCardMonitor(QWidget *poParent = nullptr, std::mutex *poEngineCallLock = nullptr);
    ~QVX_DlgCardMonitor() override;

    // Stops a run and ends the monitor thread (waits for its end); the main window
    // calls it before the engine goes. Idempotent; the destructor calls it.
    void vShutDown();
    bool eventFilter(QObject *poWatched, QEvent *poEvent) override;
    // For tests: the worker, to see whether a run is under way.
    const QVX_CardMonitorWorker *poGetWorker() const { return m_poWorker; }

Q_SIGNALS:
    void sigStart(QList<QVX_Device *> listpoDevices);
    void sigStop();

public Q_SLOTS:
    // The button: checked starts monitoring the in-use cards, unchecked stops.
    void slStartStop(bool bChecked);
    // Stops a run and unchecks the button (a hardware reset); idle: nothing.
    void slStopMonitoring();
    // One card's values (the worker's sigUpdate).
    void slUpdate(int lCard, CardMonitorValues lBase, CardMonitorValues lModuleA, CardMonitorValues lModuleB,
                  CardMonitorValues lLinkar);

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;

private:
    void vSetupColumns();

    QTreeWidget *m_poTree = nullptr;
    QPushButton *m_poButton = nullptr;
    std::unique_ptr<QThread> m_poThread;
    QVX_CardMonitorWorker *m_poWorker = nullptr;  // deleted once its thread has ended
};

#endif
