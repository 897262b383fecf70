// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "widgets/choosers/qvx_lineeditdefaulttext.h"
#include "widgets/choosers/qvx_lineeditnativepath.h"
#include "settings/qvx_projectaccess.h"
#include "settings/qvx_settings.h"

namespace {
// Builds the widget in which the user picks a result channel name, cache or file storage, a file
// path and autostore, and exchanges those choices with its owner through plain setters and
// getters. The child widgets hold the state themselves, so a getter reads what is currently shown,
// whether it came from a setter or the user. Signal connections made at the end of the constructor
// keep dependent controls and the name label in step. The path stays in its placeholder form, is
// expanded just for the file dialog and folded back afterwards; without a settings instance the
// folder used for this is empty.
QString sCalcFolder()
{
    const QVX_Settings* poSettings = QVX_Settings::poGetExistingInstance();
    return poSettings ? poSettings->sGetCalcDir() : QString();
}
}  // namespace

QVX_DlgCalcSignalDest::QVX_DlgCalcSignalDest(QWidget* poParent) : QWidget(poParent)
{
    setObjectName(QStringLiteral("DlgCalcSignalDest"));
    resize(252, 179);
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setContentsMargins(2, 2, 2, 2);
    poLayout->setSpacing(2);
    m_poLabelDestCh = new QLabel(tr("Destination Channel Name"), this);
    m_poLabelDestCh->setObjectName(QStringLiteral("poLabelDestCh"));
    poLayout->addWidget(m_poLabelDestCh);
    m_poDestCh = new QVX_LineEditDefaultText(this);
    m_poDestCh->setObjectName(QStringLiteral("poLineEditDestCh"));
    m_poDestCh->setToolTip(
        tr("The channel name will be automatically generated. Click into the line edit to set your own channel "
           "name.\nIf multiple destination channels will be calculated the inserted text is used as a prefix prior "
           "the name of the source channel.\nThe channel name is used throughout Quvex when showing this signal or "
           "using this signal for calculations"));
    poLayout->addWidget(m_poDestCh);

    m_poDestination = new QGroupBox(tr("Destination File"), this);
    m_poDestination->setObjectName(QStringLiteral("poGroupBoxDestination"));
    auto* poDestLayout = new QVBoxLayout(m_poDestination);
    poDestLayout->setContentsMargins(2, 2, 2, 2);
    poDestLayout->setSpacing(2);
    m_poCache = new QRadioButton(tr("Store to cache if possible (tmp file otherwise)"), m_poDestination);
    m_poCache->setObjectName(QStringLiteral("poRadioButtonCache"));
    m_poCache->setToolTip(tr("Store the results to cache if possible or to file if cache has not enough free space"));
    m_poCache->setChecked(true);
    m_poFile = new QRadioButton(tr("Store always to file"), m_poDestination);
    m_poFile->setObjectName(QStringLiteral("poRadioButtonFile"));
    m_poFile->setToolTip(tr("Always store results to file"));
    poDestLayout->addWidget(m_poCache);
    poDestLayout->addWidget(m_poFile);

    auto* poFileRow = new QHBoxLayout();
    poFileRow->addSpacing(16);
    m_poFileName = new QGroupBox(tr("File name"), m_poDestination);
    m_poFileName->setObjectName(QStringLiteral("poGroupBoxFileName"));
    auto* poNameLayout = new QHBoxLayout(m_poFileName);
    poNameLayout->setContentsMargins(2, 2, 2, 2);
    poNameLayout->setSpacing(2);
    m_poDestFile = new QVX_LineEditNativePath(m_poFileName);
    m_poDestFile->setObjectName(QStringLiteral("poLineEditDestFile"));
    m_poDestFile->setToolTip(tr("Change the file name to which this signal is written"));
    m_poSelectFile = new QPushButton(QStringLiteral("..."), m_poFileName);
    m_poSelectFile->setObjectName(QStringLiteral("poButtonSelectFile"));
    m_poSelectFile->setToolTip(tr("Click button to select file"));
    m_poSelectFile->setFixedSize(22, 20);
    poNameLayout->addWidget(m_poDestFile);
    poNameLayout->addWidget(m_poSelectFile);
    poFileRow->addWidget(m_poFileName);
    poDestLayout->addLayout(poFileRow);
    // Set by hand because the cache button is already checked and the toggled connections are made
    // further down; no signal brings the file name group into this first state. The autostore box
    // below needs the same.
    m_poFileName->setEnabled(false);

    auto* poAutoRow = new QHBoxLayout();
    poAutoRow->addSpacing(16);
    m_poAutoStore = new QCheckBox(tr("Autostore"), m_poDestination);
    m_poAutoStore->setObjectName(QStringLiteral("poCheckBoxAutoStore"));
    m_poAutoStore->setToolTip(tr("Store each result to a file with ascending index."));
    m_poAutoStore->setEnabled(false);
    poAutoRow->addWidget(m_poAutoStore);
    poDestLayout->addLayout(poAutoRow);
    poLayout->addWidget(m_poDestination);

    // Results go to a file of their own only inside a project that may
    // write its files; elsewhere the job's choice is shown but fixed.
    const QVX_Settings* poSettings = QVX_Settings::poGetExistingInstance();
    // A missing settings instance or project counts as not writable, so the widget can also be
    // built before either exists.
    const QVX_ProjectAccess* poProject = poSettings ? poSettings->poGetProject() : nullptr;
    const bool bProjectWritable = poProject && poProject->bIsOpen() && !poProject->bIsFileLock();
    // Disabling the group disables the controls inside it too, whatever their own enabled state.
    // The setters still work, and the toggled connections may go on enabling the file row, which
    // stays inaccessible while the group is off.
    m_poDestination->setEnabled(bProjectWritable);
    if (!bProjectWritable)
        m_poDestination->setTitle(m_poDestination->title() + tr(" (only available in projects)"));

    // The plain label text is kept so that slSetDestChNameDefault can rebuild the label from it
    // each time instead of appending the suffix to a text that may already carry it.
    m_sLabelText = m_poLabelDestCh->text();
    m_sDefaultText = tr("Click here to set name manually");
    m_sSuffixText = tr("(automatically)");

    // Only the file button is watched: the two radio buttons share a parent and exclude each
    // other, so choosing the cache toggles this one off and disables the file name and autostore
    // again.
    connect(m_poFile, &QRadioButton::toggled, m_poFileName, &QWidget::setEnabled);
    connect(m_poFile, &QRadioButton::toggled, m_poAutoStore, &QWidget::setEnabled);
    connect(m_poSelectFile, &QPushButton::clicked, this, &QVX_DlgCalcSignalDest::slSelectFileButton);
    connect(m_poDestCh, &QVX_LineEditDefaultText::sigDefaultModeSet, this,
            &QVX_DlgCalcSignalDest::slSetDestChNameDefault);
}

QVX_DlgCalcSignalDest::~QVX_DlgCalcSignalDest() = default;

void QVX_DlgCalcSignalDest::vSetDestChName(const QString& sName)
{
    m_poDestCh->setText(sName);
}

void QVX_DlgCalcSignalDest::vSetDestChNameDefault()
{
    m_poDestCh->slSetDefaultText(m_sDefaultText);
}

void QVX_DlgCalcSignalDest::vShowDestChName(bool bShow)
{
    m_poLabelDestCh->setVisible(bShow);
    m_poDestCh->setVisible(bShow);
}

void QVX_DlgCalcSignalDest::vSetDestPath(const QString& sPath)
{
    m_poDestFile->setPath(sPath);
}

void QVX_DlgCalcSignalDest::vSetUseTmpFile(bool bUseTmpFile)
{
    // Both calls are needed. Qt ignores unchecking the checked button of an exclusive pair, so
    // with bUseTmpFile false and the cache selected this line changes nothing, and checking the
    // file button below is what clears the cache. With true, this line does the switch and the
    // next has nothing left to do.
    m_poCache->setChecked(bUseTmpFile);
    m_poFile->setChecked(!bUseTmpFile);
}

void QVX_DlgCalcSignalDest::vSetAutoStore(bool bAutoStore)
{
    m_poAutoStore->setChecked(bAutoStore);
}

QString QVX_DlgCalcSignalDest::sGetDestChName() const
{
    return m_poDestCh->text();
}

bool QVX_DlgCalcSignalDest::bIsDestChNameDefault() const
{
    return m_poDestCh->bIsDefaultMode();
}

QString QVX_DlgCalcSignalDest::sGetDestPath() const
{
    return m_poDestFile->path();
}

bool QVX_DlgCalcSignalDest::bGetUseTmpFile() const
{
    return m_poCache->isChecked();
}

bool QVX_DlgCalcSignalDest::bGetAutoStore() const
{
    // The check mark survives disabling, so this can return true while the cache is selected; read
    // it together with bGetUseTmpFile.
    return m_poAutoStore->isChecked();
}

void QVX_DlgCalcSignalDest::slSelectFileButton()
{
    const QString sPlaceholder = QLatin1String(kCalcDirPlaceholder);
    const QString sFolder = sCalcFolder();
    QString sPath = m_poDestFile->path();
    // The leading placeholder stands for the calculation folder (which ends
    // in "/"); nothing else in the path is expanded.
    if (sPath.startsWith(sPlaceholder)) {
        QString sRest = sPath.mid(sPlaceholder.size());
        // Avoids a doubled slash at the joint: with the folder "/p/calc/", the path
        // "QVX_PRJ_CALC_DIR/run/a" leaves "/run/a", which becomes "run/a" and then
        // "/p/calc/run/a".
        if (sFolder.endsWith(QLatin1Char('/')) && sRest.startsWith(QLatin1Char('/')))
            sRest.remove(0, 1);
        sPath = sFolder + sRest;
    }
    QString sFile = QFileDialog::getSaveFileName(this, tr("Choose a filename to save under"), sPath);
    // A cancelled file dialog returns an empty string; the path shown before is kept.
    if (sFile.isEmpty())
        return;
    // The prefix comparison below works on forward slashes, the form in which Qt handles paths
    // internally.
    sFile = QDir::fromNativeSeparators(sFile);
    // The empty check matters because every string starts with the empty string; without it any
    // chosen file would get the placeholder.
    if (!sFolder.isEmpty() && sFile.startsWith(sFolder)) {
        QString sRest = sFile.mid(sFolder.size());
        if (sRest.startsWith(QLatin1Char('/')))
            sRest.remove(0, 1);
        // Reverses the expansion above: "/p/calc/run/a" is stored as "QVX_PRJ_CALC_DIR/run/a",
        // with one slash whether or not the folder ends in one. A file outside the folder keeps
        // its full path.
        sFile = sPlaceholder + QLatin1Char('/') + sRest;
    }
    m_poDestFile->setPath(sFile);
}

void QVX_DlgCalcSignalDest::slSetDestChNameDefault(bool bState)
{
    // Driven by the line edit's sigDefaultModeSet: true gives "Destination Channel Name
    // (automatically)", false the plain label again.
    m_poLabelDestCh->setText(bState ? m_sLabelText + QLatin1Char(' ') + m_sSuffixText : m_sLabelText);
}
