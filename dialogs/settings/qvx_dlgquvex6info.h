// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "widgets/qvx_dialog.h"

class QLineEdit;
class QVX_Settings;

// The program's information box: logo, the maker's web and support links,
// the versions of the program, the data engine, the kernel driver and the
// driver library (copied to the clipboard as four plain lines), and the
// licence notice of the FFT library the program links. The web link opens
// in the desktop's browser; the support link only asks, by
// sigCreateSupportEmail, for the support e-mail to be composed. GUI
// thread; the texts are read from the settings when built and copied.
class QVX_DlgQuvex6Info : public QVX_Dialog
{
    Q_OBJECT

public:
    explicit QVX_DlgQuvex6Info(QWidget* poParent = nullptr);

Q_SIGNALS:
    void sigCreateSupportEmail();

public Q_SLOTS:
    void slCopyInfosToClipboard();

private:
    QVX_Settings* m_poSettings;
};
