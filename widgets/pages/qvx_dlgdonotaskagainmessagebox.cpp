// SPDX-License-Identifier: GPL-3.0-or-later
#include "widgets/pages/qvx_dlgdonotaskagainmessagebox.h"

#include <QCheckBox>
#include <QGridLayout>

QVX_DlgDoNotAskAgainMessageBox::QVX_DlgDoNotAskAgainMessageBox(Icon eIcon, QWidget *poParent)
    : QMessageBox(poParent)
{
    setIcon(eIcon);
    vAddCheckBox();
}

QVX_DlgDoNotAskAgainMessageBox::QVX_DlgDoNotAskAgainMessageBox(Icon eIcon, const QString &sTitle,
                                                               const QString &sText,
                                                               StandardButtons oButtons,
                                                               QWidget *poParent,
                                                               Qt::WindowFlags oFlags)
    : QMessageBox(eIcon, sTitle, sText, oButtons, poParent, oFlags)
{
    vAddCheckBox();
}

void QVX_DlgDoNotAskAgainMessageBox::vAddCheckBox()
{
    m_poCheckBoxDoNotAsk = new QCheckBox(tr("Remember and do not ask again"), this);
    m_poCheckBoxDoNotAsk->setObjectName(QStringLiteral("poCheckBoxDoNotAsk"));
    m_poCheckBoxDoNotAsk->setChecked(false);
    // The message box lays itself out in a grid: icon in column 0, text in
    // column 1; the check box goes beside the text, below its first row.
    if (auto *poGrid = qobject_cast<QGridLayout *>(layout()))
        poGrid->addWidget(m_poCheckBoxDoNotAsk, 1, 2, 1, 1);
}

bool QVX_DlgDoNotAskAgainMessageBox::isDoNotAskAgainChecked() const
{
    return m_poCheckBoxDoNotAsk->isChecked();
}

QMessageBox::StandardButton QVX_DlgDoNotAskAgainMessageBox::execMessageBox(
    Icon eIcon, bool *pbDoNotAskAgain, QWidget *poParent, const QString &sTitle,
    const QString &sText, StandardButtons oButtons, StandardButton eDefaultButton)
{
    QVX_DlgDoNotAskAgainMessageBox oBox(eIcon, sTitle, sText, oButtons, poParent,
                                        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint);
    oBox.setDefaultButton(eDefaultButton);
    const int lResult = oBox.exec();
    if (pbDoNotAskAgain)
        *pbDoNotAskAgain = oBox.isDoNotAskAgainChecked();
    return static_cast<StandardButton>(lResult);
}

QMessageBox::StandardButton QVX_DlgDoNotAskAgainMessageBox::question(
    bool *pbDoNotAskAgain, QWidget *poParent, const QString &sTitle, const QString &sText,
    StandardButtons oButtons, StandardButton eDefaultButton)
{
    return execMessageBox(Question, pbDoNotAskAgain, poParent, sTitle, sText, oButtons,
                          eDefaultButton);
}

QMessageBox::StandardButton QVX_DlgDoNotAskAgainMessageBox::warning(
    bool *pbDoNotAskAgain, QWidget *poParent, const QString &sTitle, const QString &sText,
    StandardButtons oButtons, StandardButton eDefaultButton)
{
    return execMessageBox(Warning, pbDoNotAskAgain, poParent, sTitle, sText, oButtons,
                          eDefaultButton);
}
