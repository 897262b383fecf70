// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/project/qvx_dlgprojectaddfile.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

#include "project/projectdata.h"

// Asks for a template name and turns it into a path in sResult. sChosenName is the single place
// that checks and completes the name; vUpdateOk uses it on every edit to enable OK, and accept
// uses it again to form the result. The folder is joined without adding a separator, so the
// record's folder has to end with a slash: "/p/" gives "/p/templates/".
QVX_DlgProjectAddFile::QVX_DlgProjectAddFile(int32_t lKind, const ProjectData& oRecord, QWidget* poParent)
    : QVX_Dialog(poParent), m_sFolder(oRecord.sGetFolder() + QStringLiteral("templates/")),
      m_bHasFolder(!oRecord.sGetFolder().isEmpty())
{
    Q_UNUSED(lKind)
    setObjectName(QStringLiteral("QVX_DlgProjectAddFile"));
    setWindowTitle(tr("Save Template to Project"));
    auto* poLayout = new QFormLayout(this);
    m_poName = new QLineEdit(this);
    m_poName->setObjectName(QStringLiteral("leName"));
    m_poName->setText(oRecord.sGetName());
    poLayout->addRow(tr("Template name:"), m_poName);
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    m_poOk = poButtons->button(QDialogButtonBox::Ok);
    connect(poButtons, &QDialogButtonBox::accepted, this, &QVX_DlgProjectAddFile::accept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    poLayout->addRow(poButtons);
    connect(m_poName, &QLineEdit::textChanged, this, &QVX_DlgProjectAddFile::vUpdateOk);
    // The initial text was set before the signal was connected, so the button state is computed
    // once here.
    vUpdateOk();
}

// Returns the file name to use, or an empty string for a name that is not allowed: " report "
// becomes "report.xml", "a/b" becomes empty.
QString QVX_DlgProjectAddFile::sChosenName() const
{
    QString sName = m_poName->text().trimmed();
    if (sName.isEmpty() || sName == QLatin1String(".") || sName == QLatin1String("..") ||
        sName.contains(QLatin1Char('/')) || sName.contains(QLatin1Char('\\')))
        return QString();
    // The comparison is case-sensitive, so "a.XML" becomes "a.XML.xml".
    if (!sName.endsWith(QLatin1String(".xml")))
        sName += QLatin1String(".xml");
    return sName;
}

void QVX_DlgProjectAddFile::vUpdateOk()
{
    m_poOk->setEnabled(m_bHasFolder && !sChosenName().isEmpty());
}

void QVX_DlgProjectAddFile::accept()
{
    const QString sName = sChosenName();
    // Returning without calling the base class keeps the dialog open and sResult unchanged.
    if (sName.isEmpty())
        return;
    sResult = m_sFolder + sName;
    QVX_Dialog::accept();
}
