// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_dialog.h"

class QPushButton;

// The easy generator: a modeless dialog with exactly one instance. For now
// only its Start/Stop button, which the acquisition control releases when a
// run ends in an abort or an error.
class QVX_DlgSignalGenerator : public QVX_Dialog
{
    Q_OBJECT

public:
    // The one instance; the first call creates it with the topmost ancestor
    // of the application's active window as parent (none without one). It
    // lives until that parent is deleted. GUI thread.
    static QVX_DlgSignalGenerator* poGetInstance();
    // The instance when it exists, without creating one.
    static QVX_DlgSignalGenerator* poGetExistingInstance() { return s_poInstance; }

    QPushButton* poGetStartButton() const { return m_poButtonStartStop; }

public Q_SLOTS:
    // n != 0: the button is released and reads "Start"; n = 0: pressed,
    // reading "Stop". Starts or stops nothing.
    void slUpdateStartButton(int n);

private:
    explicit QVX_DlgSignalGenerator(QWidget* poParent);
    ~QVX_DlgSignalGenerator() override;

    static QVX_DlgSignalGenerator* s_poInstance;
    QPushButton* m_poButtonStartStop = nullptr;
};
