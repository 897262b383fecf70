// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgsignalcalcbase.h"

#include <QBoxLayout>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QShowEvent>
#include <QSplitter>
#include <QWindow>

#include "dialogs/calculation/qvx_dlgcalcchannelproperties.h"
#include "dialogs/calculation/qvx_dlgcalccommonsettings.h"
#include "dialogs/channels/qvx_dlgcheckedchannellist.h"
#include "dialogs/calculation/qvx_dlgcalcsignaldest.h"
#include "dialogs/calculation/qvx_dlgcalcsourcegroup.h"
#include "settings/qvx_settings.h"

namespace {
const QString& sPlaceholder()
{
    static const QString s = QLatin1String(QVX_DlgCalcSignalDest::kCalcDirPlaceholder);
    return s;
}

QScreen* poScreenOf(const QWidget* poWidget)
{
    if (const QWindow* poWindow = poWidget->windowHandle())
        if (QScreen* poScreen = poWindow->screen())
            return poScreen;
    return QGuiApplication::primaryScreen();
}
}  // namespace

QVX_DlgSignalCalcBase::QVX_DlgSignalCalcBase(const QString& sTitle, QWidget* poParent)
    : QVX_DlgCalcBase(sTitle, poParent)
{
    m_poSettings = QVX_Settings::poGetExistingInstance();
    m_poDest = new QVX_DlgCalcSignalDest(poGetFormArea());
    m_poDest->setObjectName(QStringLiteral("poDlgCalcSignalDest"));
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->addWidget(m_poDest);
}

QVX_DlgSignalCalcBase::~QVX_DlgSignalCalcBase() = default;

void QVX_DlgSignalCalcBase::vSetDestPath(QString* psDestPath)
{
    m_psDestPath = psDestPath;
    if (psDestPath)
        m_poDest->vSetDestPath(*psDestPath);
}

void QVX_DlgSignalCalcBase::vSetDestChBaseName(QString* psBaseName)
{
    m_psBaseName = psBaseName;
    if (!psBaseName)
        return;
    if (psBaseName->isEmpty())
        m_poDest->vSetDestChNameDefault();
    else
        m_poDest->vSetDestChName(*psBaseName);
}

void QVX_DlgSignalCalcBase::vSetUseTmpFile(bool* pbUseTmpFile)
{
    m_pbUseTmpFile = pbUseTmpFile;
    if (pbUseTmpFile)
        m_poDest->vSetUseTmpFile(*pbUseTmpFile);
}

void QVX_DlgSignalCalcBase::vSetAutoStore(bool* pbAutoStore)
{
    m_pbAutoStore = pbAutoStore;
    if (pbAutoStore)
        m_poDest->vSetAutoStore(*pbAutoStore);
}

bool QVX_DlgSignalCalcBase::bApplyDestSettings(bool* pbChanged)
{
    if (!m_poDest)
        return false;
    const bool bUseTmpFile = m_poDest->bGetUseTmpFile();
    const QString sPath = m_poDest->sGetDestPath();
    // Kept so that a Cancel after a failed check restores them.
    const bool bOldUseTmpFile = m_pbUseTmpFile ? *m_pbUseTmpFile : false;
    const QString sOldPath = m_psDestPath ? *m_psDestPath : QString();
    if (m_pbUseTmpFile && *m_pbUseTmpFile != bUseTmpFile) {
        *m_pbUseTmpFile = bUseTmpFile;
        *pbChanged = true;
    }
    if (m_psDestPath && *m_psDestPath != sPath) {
        *m_psDestPath = sPath;
        *pbChanged = true;
    }
    if (!sPath.startsWith(sPlaceholder())) {
        // Only checked, never created.
        QString sFolder = QFileInfo(sPath).path();
        if (sFolder.isEmpty())
            sFolder = QStringLiteral(".");
        if (!QFileInfo(sFolder).isDir()) {
            vKeepForCancel(bOldUseTmpFile, sOldPath);
            QMessageBox::critical(this, tr("Error"),
                                  tr("The selected Destination Path") + QLatin1Char('"') + sFolder +
                                      QLatin1String("\" ") + tr("does not exist.\nPlease select an existing path."),
                                  QMessageBox::Ok);
            return false;
        }
    }
    if (!bUseTmpFile && sPath != sOldPath && !bConfirmOverwrite(sPath)) {
        vKeepForCancel(bOldUseTmpFile, sOldPath);
        return false;
    }
    m_bRestorePending = false;
    const QString sBaseName = m_poDest->bIsDestChNameDefault() ? QString() : m_poDest->sGetDestChName();
    if (m_psBaseName && *m_psBaseName != sBaseName) {
        *m_psBaseName = sBaseName;
        *pbChanged = true;
    }
    const bool bAutoStore = m_poDest->bGetAutoStore();
    if (m_pbAutoStore && *m_pbAutoStore != bAutoStore) {
        *m_pbAutoStore = bAutoStore;
        *pbChanged = true;
    }
    return bApplyCommonSettings(pbChanged);
}

void QVX_DlgSignalCalcBase::vKeepForCancel(bool bUseTmpFile, const QString& sPath)
{
    if (m_bRestorePending)
        return;
    m_bRestorePending = true;
    m_bSavedUseTmpFile = bUseTmpFile;
    m_sSavedDestPath = sPath;
}

bool QVX_DlgSignalCalcBase::bConfirmOverwrite(const QString& sPath)
{
    // A data file the user names anew that exists already is only
    // overwritten after a Yes.
    QString sFile = sPath;
    if (sFile.startsWith(sPlaceholder())) {
        QString sRest = sFile.mid(sPlaceholder().size());
        const QString sFolder = m_poSettings ? m_poSettings->sGetCalcDir() : QString();
        if (sFolder.endsWith(QLatin1Char('/')) && sRest.startsWith(QLatin1Char('/')))
            sRest.remove(0, 1);
        sFile = sFolder + sRest;
    }
    if (!QFileInfo(sFile).isFile())
        return true;
    return QMessageBox::question(this, windowTitle(),
                                 tr("The file \"%1\" exists. Overwrite it with the results?").arg(sFile),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
}

void QVX_DlgSignalCalcBase::reject()
{
    if (m_bRestorePending) {
        if (m_pbUseTmpFile)
            *m_pbUseTmpFile = m_bSavedUseTmpFile;
        if (m_psDestPath)
            *m_psDestPath = m_sSavedDestPath;
        m_bRestorePending = false;
    }
    QVX_DlgCalcBase::reject();
}

void QVX_DlgSignalCalcBase::slStartButton()
{
    if (!bCanConfirm())
        return;
    const bool bPropertiesShown = m_poChannelProperties && !m_poChannelProperties->isHidden();
    if (bPropertiesShown)
        m_poChannelProperties->vApplySettings();
    bool bChanged = !bPropertiesShown;
    vApplyOwnSettings(&bChanged);
    if (m_pbAddToDisplays) {
        const bool bAdd = bGetAddToDisplaysChoice();
        if (*m_pbAddToDisplays != bAdd) {
            *m_pbAddToDisplays = bAdd;
            bChanged = true;
        }
    }
    if (!bApplyDestSettings(&bChanged))
        return;
    vApplyOwnSettingsAfterDest(&bChanged);
    // The folder of the path becomes the calculation folder, unless the
    // path already refers to it.
    const QString sPath = m_poDest->sGetDestPath();
    const int iSlash = sPath.lastIndexOf(QLatin1Char('/'));
    const QString sFolder = iSlash < 0 ? QString() : sPath.left(iSlash + 1);
    if (!sFolder.startsWith(sPlaceholder()) && m_poSettings)
        m_poSettings->vSetCalcDir(sFolder);
    int iResult = QDialog::Rejected;
    if (bChanged) {
        vEmitCommonSettings();
        vEmitOwnSettings();
        iResult = QDialog::Accepted;
        Q_EMIT sigStart();
    }
    done(iResult);
}

void QVX_DlgSignalCalcBase::showEvent(QShowEvent* poEvent)
{
    QDialog::showEvent(poEvent);
    const int iMaxHeight = int(0.75 * poScreenOf(this)->geometry().height());
    if (height() > iMaxHeight)
        resize(width(), iMaxHeight);
}

void QVX_DlgSignalCalcBase::vFitToContent(QScrollArea* poScrollArea)
{
    if (!poScrollArea || !poScrollArea->widget())
        return;
    if (!poScrollArea->verticalScrollBar()->isVisible() && !poScrollArea->horizontalScrollBar()->isVisible())
        return;
    QWidget* poContent = poScrollArea->widget();
    const QMargins oMargins = poContent->layout() ? poContent->layout()->contentsMargins() : QMargins();
    const QRect oAvailable = poScreenOf(this)->availableGeometry();
    int iHeight = height() + poContent->sizeHint().height() - poScrollArea->height() + oMargins.top() +
                  oMargins.bottom();
    int iWidth = width() + poContent->sizeHint().width() - poScrollArea->width() + oMargins.left() + oMargins.right();
    // A capped height keeps the vertical bar: leave room for it.
    if (poScrollArea->verticalScrollBar()->isVisible())
        iWidth += poScrollArea->verticalScrollBar()->sizeHint().width();
    iHeight = qMin(iHeight, int(0.9 * oAvailable.height()));
    iWidth = qMin(iWidth, int(0.9 * oAvailable.width()));
    resize(iWidth, iHeight);
    // Centred on the size the dialog took: its minimum may exceed the
    // computed one.
    move(oAvailable.left() + (oAvailable.width() - width()) / 2, oAvailable.top() + (oAvailable.height() - height()) / 2);
}

QSplitter* QVX_DlgSignalCalcBase::poAddSourceSplitter(const SourcePaneStyle& oStyle,
                                                      QVX_DlgCheckedChannelList** ppoList, QGroupBox** ppoGroup)
{
    QWidget* poForm = poGetFormArea();
    m_poChannelProperties = new QVX_DlgCalcChannelProperties(poForm);
    m_poChannelProperties->setObjectName(QStringLiteral("poDlgCalcChannelProperties"));
    static_cast<QBoxLayout*>(poForm->layout())->insertWidget(0, m_poChannelProperties);

    auto* poSplitter = new QSplitter(Qt::Horizontal, poForm);
    poSplitter->setObjectName(QLatin1String(oStyle.pszSplitterName));
    *ppoGroup = nullptr;
    if (!oStyle.bInGroup) {
        *ppoList = new QVX_DlgCheckedChannelList(poSplitter);
        (*ppoList)->setObjectName(QStringLiteral("poDlgCheckedChannelList"));
        poSplitter->addWidget(*ppoList);
        return poSplitter;
    }
    if (oStyle.bScrolled)
        poSplitter->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    else
        poSplitter->setChildrenCollapsible(false);
    auto* poGroup = new QGroupBox(poSplitter);
    poGroup->setObjectName(QStringLiteral("poGroupSource"));
    if (oStyle.bScrolled)
        poGroup->setMinimumWidth(120);
    auto* poSourceLayout = new QVBoxLayout(poGroup);
    if (oStyle.bScrolled)
        poSourceLayout->setSpacing(2);
    poSourceLayout->setContentsMargins(2, 2, 2, 2);
    *ppoList = new QVX_DlgCheckedChannelList(poGroup);
    (*ppoList)->setObjectName(QStringLiteral("poDlgCheckedChannelList"));
    poSourceLayout->addWidget(*ppoList);
    poSplitter->addWidget(poGroup);
    *ppoGroup = poGroup;
    return poSplitter;
}

QScrollArea* QVX_DlgSignalCalcBase::poAddScrollPane(QSplitter* poSplitter, QWidget** ppoPane,
                                                    QVBoxLayout** ppoPaneLayout)
{
    auto* poPane = new QWidget(poSplitter);
    poPane->setObjectName(QStringLiteral("poWidgetSplitterRightSide"));
    auto* poPaneLayout = new QVBoxLayout(poPane);
    poPaneLayout->setContentsMargins(0, 0, 0, 0);
    auto* poScrollArea = new QScrollArea(poPane);
    poScrollArea->setObjectName(QStringLiteral("poScrollArea"));
    poScrollArea->setFrameShape(QFrame::NoFrame);
    poScrollArea->setWidgetResizable(true);
    poScrollArea->setMinimumWidth(100);
    poPaneLayout->addWidget(poScrollArea);
    *ppoPane = poPane;
    *ppoPaneLayout = poPaneLayout;
    return poScrollArea;
}

QWidget* QVX_DlgSignalCalcBase::poAddDestPane(QSplitter* poSplitter, QVBoxLayout** ppoPaneLayout, bool bSpaced,
                                              bool bStretch)
{
    auto* poPane = new QWidget(poSplitter);
    poPane->setObjectName(QStringLiteral("layoutWidget"));
    auto* poPaneLayout = new QVBoxLayout(poPane);
    poPaneLayout->setSpacing(6);
    poPaneLayout->setContentsMargins(0, 0, 0, 0);
    poAddDestGroup(poPane, poPaneLayout, bSpaced, bStretch);
    *ppoPaneLayout = poPaneLayout;
    return poPane;
}

QGroupBox* QVX_DlgSignalCalcBase::poAddDestGroup(QWidget* poParent, QBoxLayout* poLayout, bool bSpaced, bool bStretch)
{
    auto* poGroupDest = new QGroupBox(poParent);
    poGroupDest->setObjectName(QStringLiteral("poGroupDest"));
    auto* poDestLayout = new QVBoxLayout(poGroupDest);
    if (bSpaced)
        poDestLayout->setSpacing(2);
    poDestLayout->setContentsMargins(2, 2, 2, 2);
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->removeWidget(poGetDestWidget());
    poDestLayout->addWidget(poGetDestWidget());
    if (bStretch)
        poDestLayout->addStretch();
    poLayout->addWidget(poGroupDest);
    return poGroupDest;
}

QWidget* QVX_DlgSignalCalcBase::poAddSourceGroupForm(QVX_DlgCheckedChannelList** ppoList, QGroupBox** ppoGroup)
{
    QWidget* poForm = poGetFormArea();
    QWidget* poRight = nullptr;
    *ppoList = poAddSourceGroup(poForm, ppoGroup, &poRight);
    m_poChannelProperties = new QVX_DlgCalcChannelProperties(poForm);
    m_poChannelProperties->setObjectName(QStringLiteral("poDlgCalcChannelProperties"));
    static_cast<QBoxLayout*>(poForm->layout())->insertWidget(0, m_poChannelProperties);
    poMoveToPane(poRight, poGetDestWidget(), "poGroupDest");
    return poRight;
}

void QVX_DlgSignalCalcBase::vPlaceSplitter(QSplitter* poSplitter, const QList<int>& llSizes)
{
    static_cast<QBoxLayout*>(poGetFormArea()->layout())->insertWidget(1, poSplitter, 1);
    poSplitter->setStretchFactor(1, 1);
    if (!llSizes.isEmpty())
        poSplitter->setSizes(llSizes);
}

void QVX_DlgSignalCalcBase::vConnectSourceList(QVX_DlgCheckedChannelList* poList, const std::function<void()>& fnUpdate)
{
    m_poSourceList = poList;
    m_fnSourcesChanged = fnUpdate;
    connect(poList, &QVX_DlgCheckedChannelList::sigSelectedChannelsChanged, this, fnUpdate);
    vRelayChannelEdits(m_poChannelProperties);
    // After the base's own connection, which the verdict alone would set.
    connect(poGetCommonSettings(), &QVX_DlgCalcCommonSettings::sigSetupOK, this, [this, fnUpdate](bool bOk) {
        m_bSourcesSetupOk = bOk;
        fnUpdate();
    });
    poGetOkButton()->setEnabled(false);
}

void QVX_DlgSignalCalcBase::vSetSourceChannels(const std::vector<QVX_Channel*>& vpoAvailable,
                                               std::vector<QVX_Channel*>* pvpoSelected, bool bSelectable)
{
    if (!pvpoSelected || !m_poSourceList)
        return;
    m_pvpoSources = pvpoSelected;
    m_poSourceList->vSetChannelLists(vpoAvailable, pvpoSelected, bSelectable);
    if (m_fnSourcesChanged)
        m_fnSourcesChanged();
}

void QVX_DlgSignalCalcBase::vShowSourcesForRun(bool bRunning, QWidget* poSourcePane,
                                               const std::vector<QVX_Channel*>* pvpoSelection)
{
    if (!bRunning) {
        m_poChannelProperties->hide();
        return;
    }
    poSourcePane->hide();
    m_poDest->vShowDestChName(false);
    m_poChannelProperties->vSetFileChannelsOf(pvpoSelection ? pvpoSelection : m_pvpoSources);
}

bool QVX_DlgSignalCalcBase::bSourcesReady() const
{
    return m_bSourcesSetupOk && m_pvpoSources && !m_pvpoSources->empty();
}
