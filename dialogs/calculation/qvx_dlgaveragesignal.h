// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "widgets/qvx_dialog.h"

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QShowEvent;
class QSpinBox;
class QSplitter;
class QVX_Channel;
class QVX_DlgCalcChannelProperties;
class QVX_DlgCheckedChannelList;
class QVX_JobAverageSignal;
class QVX_LineEditDefaultText;
class QVX_Settings;
struct CalcGroupEntry;

// The settings of a signal averaging: the sources, the result name (left to
// the job while the field shows its default text), the number of records
// averaged (1 … 100000), the display update period (0: at the end of each
// average; never more than the count), add to displays, and where the
// results go (the cache, or always a file in a folder, with autostore).
// While a running job is edited the sources and the name are hidden and the
// result channels' own properties are shown instead.
//
// The job hands pointers to its own fields; Ok writes only what changed and
// closes with 1 when something did, else 0 (as cancelled). A folder picked
// with "..." becomes the settings' calculation folder on Ok. GUI thread; it
// locks nothing.
class QVX_DlgAverageSignal : public QVX_Dialog
{
    Q_OBJECT

public:
    // bEditable: the job has not run yet; the name, add to displays and the
    // folder can be chosen only then.
    QVX_DlgAverageSignal(bool bEditable, const QString& sTitle, QWidget* poParent = nullptr);
    ~QVX_DlgAverageSignal() override;

    // Pointers into the job (not owned; they must outlive the dialog).
    void vSetAddToDisplays(bool* pbAddToDisplays);
    void vSetDestChName(QString* psName);
    void vSetCount(uint32_t* pdwCount);
    void vSetUpdate(uint32_t* pdwUpdate);
    void vSetUseTmpFile(bool* pbUseTmpFile);
    void vSetAutoStore(bool* pbAutoStore);
    // A null selection changes nothing.
    void vSetChannelLists(const std::vector<QVX_Channel*>& vpoAvailable, std::vector<QVX_Channel*>* pvpoSelected,
                          bool bSelectable);
    void vSetJobRunning(bool bRunning);

    QPushButton* poGetOkButton() const { return m_poOk; }

    // The job's dialog as the program registers it.
    static bool bRunForJob(QVX_JobAverageSignal* poJob, CalcGroupEntry* poGroup);
    static void vRegister();

Q_SIGNALS:
    void sigChNameChanged(QVX_Channel* poChannel);
    void sigChColorChanged(QVX_Channel* poChannel);
    void sigSetCustomUnit(QVX_Channel* poChannel);

public Q_SLOTS:
    void slSelectPath();
    void slSetMaxUpdate(int lMaximum);
    void slEnableOKButton();
    void slButtonOk();
    void slSetDestChNameDefault(bool bState);

protected:
    void showEvent(QShowEvent* poEvent) override;

private:
    bool m_bEditable;
    bool* m_pbAddToDisplays = nullptr;
    bool* m_pbUseTmpFile = nullptr;
    bool* m_pbAutoStore = nullptr;
    uint32_t* m_pdwCount = nullptr;
    uint32_t* m_pdwUpdate = nullptr;
    QString* m_psName = nullptr;
    std::vector<QVX_Channel*>* m_pvpoSources = nullptr;
    QVX_Settings* m_poSettings = nullptr;
    QString m_sFolder;
    bool m_bFolderChosen = false;
    QString m_sGroupTitle;
    QString m_sAutomatic;

    QVX_DlgCalcChannelProperties* m_poChannelProperties = nullptr;
    QSplitter* m_poSplitter = nullptr;
    QGroupBox* m_poGroupSource = nullptr;
    QVX_DlgCheckedChannelList* m_poChannels = nullptr;
    QGroupBox* m_poGroupChName = nullptr;
    QVX_LineEditDefaultText* m_poChName = nullptr;
    QSpinBox* m_poCount = nullptr;
    QSpinBox* m_poUpdate = nullptr;
    QCheckBox* m_poAddToDisplays = nullptr;
    QRadioButton* m_poCache = nullptr;
    QRadioButton* m_poFile = nullptr;
    QGroupBox* m_poGroupFileName = nullptr;
    QLineEdit* m_poPath = nullptr;
    QPushButton* m_poPathButton = nullptr;
    QCheckBox* m_poAutoStore = nullptr;
    QPushButton* m_poOk = nullptr;
};
