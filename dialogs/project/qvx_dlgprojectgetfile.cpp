// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/project/qvx_dlgprojectgetfile.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "project/projectdata.h"

// Lists the project's templates and puts the path of the picked one in sResult. The names are read
// once, in the constructor, so files added later do not show up. OK, a double click and the
// preselected first row all work on the list's current item, which accept joins to m_sFolder. As
// no separator is added, the record's folder has to end with a slash.
QVX_DlgProjectGetFile::QVX_DlgProjectGetFile(int32_t lKind, const ProjectData& oRecord, QWidget* poParent)
    : QVX_Dialog(poParent), m_sFolder(oRecord.sGetFolder() + QStringLiteral("templates/"))
{
    Q_UNUSED(lKind)
    setObjectName(QStringLiteral("QVX_DlgProjectGetFile"));
    setWindowTitle(tr("Select Template"));
    auto* poLayout = new QVBoxLayout(this);
    m_poList = new QListWidget(this);
    m_poList->setObjectName(QStringLiteral("lwFiles"));
    // Without a project folder there is nothing of the project to list.
    if (!oRecord.sGetFolder().isEmpty()) {
        // Names come without a path, sorted regardless of case; a missing "templates/" folder
        // simply yields an empty list.
        const QStringList lsNames =
            QDir(m_sFolder).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name | QDir::IgnoreCase);
        m_poList->addItems(lsNames);
    }
    poLayout->addWidget(m_poList);
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_poOk = poButtons->button(QDialogButtonBox::Ok);
    // Stays disabled for an empty list, since no row then becomes current.
    m_poOk->setEnabled(false);
    connect(poButtons, &QDialogButtonBox::accepted, this, &QVX_DlgProjectGetFile::accept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_poList, &QListWidget::currentRowChanged, this, [this](int iRow) { m_poOk->setEnabled(iRow >= 0); });
    connect(m_poList, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    poLayout->addWidget(poButtons);
    // Has to follow the connection above: the change from row -1 to 0 is what enables OK.
    if (m_poList->count() > 0)
        m_poList->setCurrentRow(0);
}

void QVX_DlgProjectGetFile::accept()
{
    const QListWidgetItem* poItem = m_poList->currentItem();
    // With no current item the dialog stays open and sResult keeps its value.
    if (!poItem)
        return;
    sResult = m_sFolder + poItem->text();
    QVX_Dialog::accept();
}
