// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "qvx_dlgcalcbase.h"

class QLineEdit;

// The common part of the dialogs of jobs that make result channels: where
// the results go (temporary file, or a data file, optionally numbered anew
// for every calculation) and the base name of the result channels. The
// fields are the job's, edited in place when the dialog is accepted.
class QVX_DlgSignalCalcBase : public QVX_DlgCalcBase
{
    Q_OBJECT

public:
    explicit QVX_DlgSignalCalcBase(const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgSignalCalcBase() override;

    void vSetDestPath(QString* psDestPath);
    void vSetDestChBaseName(QString* psBaseName);
    void vSetUseTmpFile(bool* pbUseTmpFile);
    void vSetAutoStore(bool* pbAutoStore);

protected:
    // A data file the user named that exists already is only overwritten
    // after a Yes; otherwise the dialog stays open.
    void slStartButton() override;

private:
    QLineEdit* m_poDestPath = nullptr;
    QLineEdit* m_poBaseName = nullptr;
    QCheckBox* m_poUseTmp = nullptr;
    QCheckBox* m_poAutoStore = nullptr;
    QString* m_psDestPath = nullptr;
    QString* m_psBaseName = nullptr;
    bool* m_pbUseTmpFile = nullptr;
    bool* m_pbAutoStore = nullptr;
};
