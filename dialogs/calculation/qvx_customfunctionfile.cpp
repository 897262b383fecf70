// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_customfunctionfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextStream>
#include <QVBoxLayout>

#include "automation/qvx_outputfile.h"
#include "settings/qvx_settings.h"
#include "widgets/pages/qvx_dlgdonotaskagainmessagebox.h"

namespace {
QString sFunctionTr(const char* pszContext, const char* pszText)
{
    return QCoreApplication::translate(pszContext, pszText);
}

void vFunctionFileError(QWidget* poDialog, const char* pszContext, const char* pszText)
{
    QMessageBox::critical(poDialog, sFunctionTr(pszContext, "Could not open file"), sFunctionTr(pszContext, pszText),
                          QMessageBox::Ok);
}
}  // namespace

namespace QVX_CustomFunctionFile
{
void vStore(QWidget* poDialog, const QPlainTextEdit* poEditor, const char* pszContext)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    // The chooser itself asks before an existing file is replaced.
    const QString sFile = QFileDialog::getSaveFileName(poDialog, sFunctionTr(pszContext, "Save function to file"),
                                                       poSettings->sGetFunctionDir(),
                                                       sFunctionTr(pszContext, "Text files (*.txt)"));
    if (sFile.isEmpty())
        return;
    QVX_OutputFile oFile(sFile);
    if (!oFile.bOpen()) {
        vFunctionFileError(poDialog, pszContext, "Could not open file to store function");
        return;
    }
    bool bWritten = true;
    {
        QTextStream oStream(oFile.poDevice());
        oStream << poEditor->toPlainText();
        oStream.flush();
        bWritten = oStream.status() == QTextStream::Ok;
    }
    // A full disk or a vanished folder shows here: the old file stays.
    if (!bWritten || !oFile.bCommit()) {
        vFunctionFileError(poDialog, pszContext, "Could not open file to store function");
        return;
    }
    poSettings->vSetFunctionDir(QFileInfo(sFile).absolutePath());
}

void vLoad(QWidget* poDialog, QPlainTextEdit* poEditor, const char* pszContext)
{
    QVX_Settings* poSettings = QVX_Settings::poGetInstance();
    const QString sFile =
        QFileDialog::getOpenFileName(poDialog, sFunctionTr(pszContext, "Load function from file"),
                                     poSettings->sGetFunctionDir(), sFunctionTr(pszContext, "Text files (*.txt)"));
    if (sFile.isEmpty())
        return;
    QFile oFile(sFile);
    if (!oFile.open(QIODevice::ReadOnly) || oFile.size() > kMaxLoadBytes) {
        vFunctionFileError(poDialog, pszContext, "Could not open file to load function");
        return;
    }
    QTextStream oStream(&oFile);
    const QString sText = oStream.readAll();
    oFile.close();

    if (!poEditor->toPlainText().isEmpty() && poSettings->m_bAskForFunctionReplace) {
        QVX_DlgDoNotAskAgainMessageBox oBox(QMessageBox::Question, poDialog);
        oBox.setText(sFunctionTr(pszContext,
                               "Replace the current function or append loaded function to current function?"));
        QPushButton* poReplace = oBox.addButton(sFunctionTr(pszContext, "Replace"), QMessageBox::AcceptRole);
        QPushButton* poAppend = oBox.addButton(sFunctionTr(pszContext, "Append"), QMessageBox::ActionRole);
        QPushButton* poCancel = oBox.addButton(sFunctionTr(pszContext, "Cancel"), QMessageBox::RejectRole);
        oBox.setEscapeButton(poCancel);
        oBox.exec();
        if (oBox.clickedButton() == poReplace)
            poEditor->setPlainText(sText);
        else if (oBox.clickedButton() == poAppend)
            poEditor->appendPlainText(sText);
        else
            return;
        poSettings->m_bAskForFunctionReplace = !oBox.isDoNotAskAgainChecked();
    } else {
        poEditor->setPlainText(sText);
    }
    poSettings->vSetFunctionDir(QFileInfo(sFile).absolutePath());
}
EditorRows oAddEditorRows(QWidget* poGroup, QVBoxLayout* poLayout, const char* pszContext)
{
    EditorRows oRows{};
    oRows.poError = new QLabel(poGroup);
    oRows.poError->setObjectName(QStringLiteral("poLabelSyntaxError"));
    oRows.poError->setStyleSheet(QStringLiteral("color: red"));
    oRows.poError->setWordWrap(true);
    poLayout->addWidget(oRows.poError);
    auto* poButtons = new QHBoxLayout();
    poButtons->addStretch();
    oRows.poLoad = new QPushButton(sFunctionTr(pszContext, "Load function"), poGroup);
    oRows.poLoad->setObjectName(QStringLiteral("poPushButtonLoadCustomFunction"));
    oRows.poLoad->setAutoDefault(false);
    poButtons->addWidget(oRows.poLoad);
    oRows.poStore = new QPushButton(sFunctionTr(pszContext, "Store function"), poGroup);
    oRows.poStore->setObjectName(QStringLiteral("poPushButtonStoreCustomFunction"));
    oRows.poStore->setAutoDefault(false);
    poButtons->addWidget(oRows.poStore);
    poLayout->addLayout(poButtons);
    return oRows;
}
}  // namespace QVX_CustomFunctionFile
