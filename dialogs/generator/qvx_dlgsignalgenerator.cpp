// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/generator/qvx_dlgsignalgenerator.h"

#include <QApplication>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <QtDebug>

QVX_DlgSignalGenerator* QVX_DlgSignalGenerator::s_poInstance = nullptr;

QVX_DlgSignalGenerator* QVX_DlgSignalGenerator::poGetInstance()
{
    if (!s_poInstance) {
        QWidget* poParent = QApplication::activeWindow();
        while (poParent && poParent->parentWidget())
            poParent = poParent->parentWidget();
        s_poInstance = new QVX_DlgSignalGenerator(poParent);
    }
    return s_poInstance;
}

QVX_DlgSignalGenerator::QVX_DlgSignalGenerator(QWidget* poParent) : QVX_Dialog(poParent)
{
    sHelpDocument = QStringLiteral("easygenerator.html");
    auto* poLayout = new QVBoxLayout(this);
    m_poButtonStartStop = new QPushButton(tr("Start"), this);
    m_poButtonStartStop->setObjectName(QStringLiteral("poButtonStartStop"));
    m_poButtonStartStop->setToolTip(tr("Start data calculation and output."));
    m_poButtonStartStop->setCheckable(true);
    m_poButtonStartStop->setDefault(true);
    m_poButtonStartStop->setFocusPolicy(Qt::StrongFocus);
    poLayout->addWidget(m_poButtonStartStop);
}

QVX_DlgSignalGenerator::~QVX_DlgSignalGenerator()
{
    if (s_poInstance == this)
        s_poInstance = nullptr;
}

void QVX_DlgSignalGenerator::vLoadSetup(const QString& sPath, bool bApplyInUse)
{
    qInfo().noquote() << "Easy-generator setup" << sPath << "not read: the generator has no signals yet"
                      << (bApplyInUse ? "(apply in use)" : "(signals kept by the project)");
}

bool QVX_DlgSignalGenerator::vStoreSetup(const QString& sPath)
{
    QSettings oFile(sPath, QSettings::IniFormat);
    oFile.clear();
    oFile.setValue(QStringLiteral("InUse"), false);
    oFile.sync();
    return oFile.status() == QSettings::NoError;
}

void QVX_DlgSignalGenerator::slUpdateStartButton(int n)
{
    // Only the look changes: no start or stop may follow from it.
    const QSignalBlocker oBlock(m_poButtonStartStop);
    const bool bReleased = n != 0;
    m_poButtonStartStop->setChecked(!bReleased);
    m_poButtonStartStop->setText(bReleased ? tr("Start") : tr("Stop"));
}

void QVX_DlgSignalGenerator::slChNameChanged(QVX_Channel*) {}

void QVX_DlgSignalGenerator::slMainStartButtonClicked() {}

void QVX_DlgSignalGenerator::slMainStopOrAbortButtonClicked() {}
