// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/project/qvx_dlgprojectzip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Serves two tasks with one set of widgets: choosing an archive to write and choosing a folder to
// unpack into. The two mode setters switch the title, labels and visible rows, and m_bZipMode
// tells vBrowse which file dialog to open. The caller picks a mode, runs the dialog and then reads
// the getters; nothing is packed or unpacked here.
QVX_DlgProjectZip::QVX_DlgProjectZip(QWidget* poParent) : QVX_Dialog(poParent)
{
    setObjectName(QStringLiteral("QVX_DlgProjectZip"));
    auto* poLayout = new QGridLayout(this);
    m_poArchive = new QLabel(this);
    m_poArchive->setObjectName(QStringLiteral("lbArchive"));
    m_poArchive->hide();
    poLayout->addWidget(m_poArchive, 0, 0, 1, 3);
    m_poPathLabel = new QLabel(this);
    poLayout->addWidget(m_poPathLabel, 1, 0);
    m_poPath = new QLineEdit(this);
    m_poPath->setObjectName(QStringLiteral("lePath"));
    m_poPath->setMinimumWidth(360);
    poLayout->addWidget(m_poPath, 1, 1);
    m_poBrowse = new QPushButton(tr("Browse..."), this);
    m_poBrowse->setObjectName(QStringLiteral("pbBrowse"));
    poLayout->addWidget(m_poBrowse, 1, 2);
    m_poIncludeData = new QCheckBox(tr("Include data files"), this);
    m_poIncludeData->setObjectName(QStringLiteral("cbIncludeData"));
    poLayout->addWidget(m_poIncludeData, 2, 1, 1, 2);
    m_poCompressionLabel = new QLabel(tr("Compression:"), this);
    poLayout->addWidget(m_poCompressionLabel, 3, 0);
    m_poCompression = new QComboBox(this);
    m_poCompression->setObjectName(QStringLiteral("cbCompression"));
    // QT_TR_NOOP only marks the texts for translation; the tr() call in the loop looks them up
    // when the dialog is built.
    const char* const apszLevels[] = {QT_TR_NOOP("Auto"), QT_TR_NOOP("None"),  QT_TR_NOOP("Very low"),
                                      QT_TR_NOOP("Low"),  QT_TR_NOOP("Medium"), QT_TR_NOOP("High"),
                                      QT_TR_NOOP("Very High")};
    // The index is stored as item data and is what lGetCompression returns, so a new level in the
    // middle would shift the values after it. The count must match the table.
    for (int i = 0; i < 7; ++i)
        m_poCompression->addItem(tr(apszLevels[i]), i);
    poLayout->addWidget(m_poCompression, 3, 1, 1, 2);
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(poButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    poLayout->addWidget(poButtons, 4, 0, 1, 3);
    connect(m_poBrowse, &QPushButton::clicked, this, &QVX_DlgProjectZip::vBrowse);
    // Starts in a complete state with an empty path, even if the caller sets no mode.
    vSetZipMode(QString(), true);
}

void QVX_DlgProjectZip::vSetZipMode(const QString& sArchive, bool bShowIncludeData)
{
    m_bZipMode = true;
    setWindowTitle(tr("Zip Project"));
    m_poArchive->hide();
    m_poPathLabel->setText(tr("Zip file:"));
    m_poPath->setText(QDir::toNativeSeparators(sArchive));
    // Ticked even when the box is hidden, so bIncludeData() answers true unless the user could see
    // the box and cleared it.
    m_poIncludeData->setChecked(true);
    m_poIncludeData->setVisible(bShowIncludeData);
    m_poCompressionLabel->show();
    m_poCompression->show();
}

// Reverses what vSetZipMode shows and hides, so either setter may follow the other on the same
// dialog. The compression choice is kept, merely out of sight.
void QVX_DlgProjectZip::vSetUnzipMode(const QString& sArchive)
{
    m_bZipMode = false;
    setWindowTitle(tr("Unzip Project"));
    m_poArchive->setText(tr("Zip file: %1").arg(QDir::toNativeSeparators(sArchive)));
    m_poArchive->show();
    m_poPathLabel->setText(tr("Unzip to folder:"));
    // The archive "/data/run1.qvxprz" suggests the folder "/data".
    m_poPath->setText(QDir::toNativeSeparators(QFileInfo(sArchive).absolutePath()));
    m_poIncludeData->hide();
    m_poCompressionLabel->hide();
    m_poCompression->hide();
}

QString QVX_DlgProjectZip::sGetPath() const
{
    return m_poPath->text();
}

bool QVX_DlgProjectZip::bIncludeData() const
{
    return m_poIncludeData->isChecked();
}

// Reads the item data, not the translated text: "Medium" gives 4 in any language.
int32_t QVX_DlgProjectZip::lGetCompression() const
{
    return m_poCompression->currentData().toInt();
}

void QVX_DlgProjectZip::vBrowse()
{
    const QString sCurrent = QDir::fromNativeSeparators(m_poPath->text());
    // Zip mode asks for a file that need not exist yet, unzip mode for an existing folder.
    const QString sChosen =
        m_bZipMode ? QFileDialog::getSaveFileName(this, tr("Select zip project file name"), sCurrent,
                                                  tr("Zip Project (*%1)").arg(QStringLiteral(".qvxprz")))
                   : QFileDialog::getExistingDirectory(this, tr("Select folder to unzip to"), sCurrent);
    // A cancelled file dialog returns an empty string, and the typed path then stays.
    if (!sChosen.isEmpty())
        m_poPath->setText(QDir::toNativeSeparators(sChosen));
}
