// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QVX_LineEditDefaultText;
class QVX_LineEditNativePath;

// Where the results of a calculation go and how its result channels are
// named: the cache (a temporary file when the cache is full) or always a
// data file, the file's path, "Autostore" and the base name of the result
// channels (empty: named automatically). Paths may begin with
// "QVX_PRJ_CALC_DIR", which stands for the calculation folder kept in the
// settings. The file settings can only be changed inside an open project
// whose files are not locked. GUI thread.
class QVX_DlgCalcSignalDest : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* kCalcDirPlaceholder = "QVX_PRJ_CALC_DIR";

    explicit QVX_DlgCalcSignalDest(QWidget* poParent = nullptr);
    ~QVX_DlgCalcSignalDest() override;

    void vSetDestChName(const QString& sName);
    void vSetDestChNameDefault();
    void vShowDestChName(bool bShow);
    void vSetDestPath(const QString& sPath);
    void vSetUseTmpFile(bool bUseTmpFile);
    void vSetAutoStore(bool bAutoStore);

    QString sGetDestChName() const;
    bool bIsDestChNameDefault() const;
    QString sGetDestPath() const;
    bool bGetUseTmpFile() const;
    bool bGetAutoStore() const;

public Q_SLOTS:
    void slSelectFileButton();
    void slSetDestChNameDefault(bool bState);

private:
    QLabel* m_poLabelDestCh = nullptr;
    QVX_LineEditDefaultText* m_poDestCh = nullptr;
    QGroupBox* m_poDestination = nullptr;
    QRadioButton* m_poCache = nullptr;
    QRadioButton* m_poFile = nullptr;
    QGroupBox* m_poFileName = nullptr;
    QVX_LineEditNativePath* m_poDestFile = nullptr;
    QPushButton* m_poSelectFile = nullptr;
    QCheckBox* m_poAutoStore = nullptr;
    QString m_sLabelText;
    QString m_sDefaultText;
    QString m_sSuffixText;
};
