// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGSELECTFILE_H
#define QVX_DLGSELECTFILE_H

#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QVX_LineEditNativePath;
class QVX_Project;
class QVX_Settings;

// Chooser of the data file the next acquisition is stored in while the
// storage location is "Store always to file": the widget of the "File Select
// Toolbar". It shows the data file path of the settings (with a project open,
// the project's data folder as fixed text and the file name to edit), stores
// a typed path 250 ms after the last keystroke once its folder exists
// (creating it on request), and hands the target to the desktop to open.
// It hides itself, and the tool bar it sits in, whenever acquisitions do not
// go to the one data file. Settings and project are borrowed and outlive the
// widget. GUI thread only.
class QVX_DlgSelectFile : public QWidget
{
    Q_OBJECT

public:
    QVX_DlgSelectFile(QVX_Settings *poSettings, QVX_Project *poProject, QWidget *poParent = nullptr);

    QVX_LineEditNativePath *poLineEditPath;
    QPushButton *poButtonSelectFile;
    QLabel *poLabelDir;
    QLineEdit *poLineEditFileName;
    QPushButton *poButtonOpenPath;

Q_SIGNALS:
    // After a new data file path was stored; the path as the user gave it,
    // before the settings added a missing extension.
    void sigFilePathChanged(const QString &sPath);

public Q_SLOTS:
    // Shows or hides the chooser (and its tool bar) and fills it from the
    // settings or the open project.
    void slUpdate();
    void slSelectFileButton();
    // Checks the folder of the typed path and stores the path.
    void slFilePathChanged();
    void slOpenPathInFileBrowser();

private:
    // The open project's data folder ("/" separators, with a trailing "/").
    QString sProjectDataFolder() const;

    QVX_Settings *m_poSettings;
    QVX_Project *m_poProject;
    QTimer *m_poTimer;
};

#endif
