// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGSELECTFILE_H
#define QVX_DLGSELECTFILE_H

#include <QWidget>

class QVX_Settings;
class QVX_Project;

// Chooser of the target data file of the next recording, the widget of the "File Select Toolbar".
// The page is empty until its subsystem is built: the dock shows it without
// any setting, and its slots change nothing.
class QVX_DlgSelectFile : public QWidget
{
    Q_OBJECT

public:
    QVX_DlgSelectFile(QVX_Settings *poSettings, QVX_Project *poProject, QWidget *poParent = nullptr);

Q_SIGNALS:
    void sigFilePathChanged(const QString &sPath);

public Q_SLOTS:
    void slUpdate();
};

#endif
