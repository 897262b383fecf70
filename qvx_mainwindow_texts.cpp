// SPDX-License-Identifier: GPL-3.0-or-later
// Language selection, the window title, the status label and the
// retranslation of the window's texts.
#include "qvx_mainwindow.h"

#include "qvx_project.h"
#include "qvx_settings.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLibraryInfo>

namespace {
// The translator adds ".qm" and its fall-backs itself.
const QString ksLanguagesFolderNoSlash = QStringLiteral("/usr/share/Quvex6/languages");
} // namespace

void QVX_MainWindow::retranslateTexts()
{
    // 1. Window title: the open project's name beside the program title.
    if (poProject && poProject->bIsOpen())
        setWindowTitle(poSettings->sGetProgramTitle() + QStringLiteral("     [")
                       + QFileInfo(poProject->oGetData().sFilePath).completeBaseName() + QStringLiteral("]"));
    else
        setWindowTitle(poSettings->sGetProgramTitle());
}

void QVX_MainWindow::slSetLanguage(QAction *poAction)
{
    if (!poAction)
        return;
    const int32_t lIndex = poAction->data().toInt();
    poSettings->vSetLanguageIdx(lIndex);
    oAppTranslator.load(QStringLiteral("qvx_") + poAction->text().toLower(), ksLanguagesFolderNoSlash);
    loadToolkitTranslation(lIndex);
    retranslateTexts();
}

void QVX_MainWindow::loadToolkitTranslation(int32_t lLanguageIdx)
{
    // A failed load leaves the translator empty: the toolkit's own texts.
    oToolkitTranslator.load(sToolkitTranslationPath(poSettings->sGetLanguageFile(lLanguageIdx)));
}

QString QVX_MainWindow::sToolkitTranslationPath(const QString &sLanguageName)
{
    QString sPath = QLibraryInfo::location(QLibraryInfo::TranslationsPath);
    const QString sLanguage = sLanguageName.toLower();
    if (sLanguage == QLatin1String("english"))
        sPath += QStringLiteral("/qt_en.qm");
    else if (sLanguage == QLatin1String("german"))
        sPath += QStringLiteral("/qt_de.qm");
    return sPath;
}

void QVX_MainWindow::slAppSettingsChanged()
{
    if (!(bMarkChanges && bSetupFileCurrent && bSetupUnchanged))
        return;
    setWindowTitle(poSettings->sGetProgramTitle() + QStringLiteral("     [") + poSettings->sGetSetupFileName()
                   + QStringLiteral("*]"));
    if (poActFileSetupSave)
        poActFileSetupSave->setEnabled(true);
    if (poActFileProjectSave)
        poActFileProjectSave->setEnabled(true);
    bSetupUnchanged = false;
}

void QVX_MainWindow::slShowStatusBarMessage(const QString &sMessage)
{
    if (poStatusLabel)
        poStatusLabel->setText(sMessage);
}
