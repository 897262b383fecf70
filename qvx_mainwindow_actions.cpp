// SPDX-License-Identifier: GPL-3.0-or-later
// The action catalogue of the main window: building the actions from the catalogue
// table, the language actions, the card-dependent actions and the table of pending
// commands (actions whose command is not built yet).
#include "qvx_mainwindow.h"
#include "settings/qvx_iconcache.h"
#include "calculation/qvx_jobcontrol.h"

#include <QActionGroup>
#include <QIcon>
#include <QToolButton>

#include "widgets/toolbars/qvx_action.h"
#include "qvx_actioncatalogue.h"
#include "settings/devices/qvx_device.h"
#include "automation/qvx_documentation.h"
#include "widgets/qvx_mdiarea.h"
#include "settings/cardsettings/qvx_settingmode.h"
#include "settings/qvx_settings.h"

// The action icons live in the library's resource file, which a static library has
// to register itself.
static void vInitActionIcons()
{
    static const bool bDone = [] {
        Q_INIT_RESOURCE(qvx_actionicons);
        return true;
    }();
    (void)bDone;
}

namespace {
// The enabled state later code asked for while the action was held back as pending.
const char *const pszWantedEnabled = "qvxPendingWantedEnabled";
} // namespace

// Many actions share a picture (every display type has its own zoom, undo and
// sync actions): the icons come from the program's icon cache.
QIcon QVX_MainWindow::oCatalogueIcon(const char *pszIcon)
{
    return pszIcon ? QVX_IconCache::oIcon(QString::fromLatin1(pszIcon)) : QIcon();
}

void QVX_MainWindow::createActions()
{
    vInitActionIcons();
    for (const QVX_ActionCatalogue::ST_MainRow &roRow : QVX_ActionCatalogue::voGetMainRows()) {
        const QIcon oIcon = oCatalogueIcon(roRow.pszIcon);
        QAction *poAction = nullptr;
        if (roRow.ppoAction) {
            QVX_Action *poOwn = new QVX_Action(oIcon, this, roRow.bShowInToolBar, roRow.bConfigurable);
            this->*roRow.ppoAction = poOwn;
            poAction = poOwn;
        } else {
            poAction = new QAction(oIcon, QString(), this);
            this->*roRow.ppoPlain = poAction;
        }
        if (roRow.pfnConnect)
            roRow.pfnConnect(this, poAction);
        poAction->setCheckable(roRow.bCheckable);
        if (roRow.dwInitial & QVX_ActionCatalogue::dwDisabled)
            poAction->setEnabled(false);
        if (roRow.dwInitial & QVX_ActionCatalogue::dwHidden)
            poAction->setVisible(false);
        if (roRow.ppoAction == &QVX_MainWindow::poActCalibration)
            vCreateLanguageActions();
    }

    // Help entries follow what the installed documentation offers.
    QVX_Documentation *poDocumentation = QVX_Documentation::poGetInstance();
    poActGettingStarted->setVisible(false);
    poActHelpOpenManual->setVisible(poDocumentation->bIsManualAvailable());
    if (!poDocumentation->bIsHelpContentsAvailable()) {
        poActHelpContents->setVisible(false);
        poActGettingStarted->setVisible(false);
    }

    // "Trigger Enable" exists for cards that can switch their trigger on and off; any
    // change of the action (text, state, check mark) counts as a settings change.
    QVX_SettingMode *poMode = poSettings->poGetSettingMode();
    const bool bTriggerEnable = poMode && poMode->bCanEnableDisableTrigger();
    poActToggleTriggerEnable->bConfigurable = bTriggerEnable;
    poActToggleTriggerEnable->bShowInToolBar = false;
    poActToggleTriggerEnable->setVisible(bTriggerEnable);
    poActToggleTriggerEnable->setEnabled(true);
    connect(poActToggleTriggerEnable, &QAction::changed, this, &QVX_MainWindow::slAppSettingsChanged);

    poActGenerateQuickReport->setEnabled(false);
    connect(poSettings, &QVX_Settings::sigTemplateFilePathSet, this, &QVX_MainWindow::slEnableQuickReport);

    poActSequenceStart->setVisible(bStartSequence);

    vCreateDisplayActions();
    vSetUpPendingCommands();
}

void QVX_MainWindow::vCreateLanguageActions()
{
    poActGroupLanguage = new QActionGroup(this);
    const int32_t lIndex = poSettings->lGetLanguageIdx();
    poActLanguageEnglish = new QAction(QStringLiteral("English"), this);
    poActLanguageEnglish->setData(-1);
    poActLanguageEnglish->setCheckable(true);
    poActLanguageEnglish->setChecked(lIndex == -1);
    poActGroupLanguage->addAction(poActLanguageEnglish);
    const QStringList &lsLanguages = poSettings->lsGetLanguageFiles();
    for (int i = 0; i < lsLanguages.size(); ++i) {
        QAction *poAction = new QAction(poSettings->sGetLanguageFile(i), this);
        vpoActLanguages.push_back(poAction);
        poAction->setData(i);
        poAction->setCheckable(true);
        poActGroupLanguage->addAction(poAction);
        poAction->setChecked(i == lIndex);
    }
    connect(poActGroupLanguage, &QActionGroup::triggered, this, &QVX_MainWindow::slSetLanguage);
}

void QVX_MainWindow::vCreateDisplayActions()
{
    poActGroupADispZoomRect = new QActionGroup(this);
    poActGroupADispZoomRect->setExclusive(false);
    poActGroupFFTDispZoomRect = new QActionGroup(this);
    poActGroupFFTDispZoomRect->setExclusive(false);
    poActGroupHistDispZoomRect = new QActionGroup(this);
    poActGroupHistDispZoomRect->setExclusive(false);

    for (const QVX_ActionCatalogue::ST_DisplayRow &roRow : QVX_ActionCatalogue::voGetDisplayRows()) {
        QVX_Action *poAction =
            new QVX_Action(oCatalogueIcon(roRow.pszIcon), this, roRow.bShowInToolBar, roRow.bConfigurable);
        this->*roRow.ppoAction = poAction;
        if (roRow.dwInitial & QVX_ActionCatalogue::dwNoSettingsNotify)
            poAction->bNotifySettingsChange = false;
        poAction->setCheckable(roRow.bCheckable);
        if (roRow.dwInitial & QVX_ActionCatalogue::dwDisabled)
            poAction->setEnabled(false);
        if (roRow.dwInitial & QVX_ActionCatalogue::dwHidden)
            poAction->setVisible(false);
        if (roRow.dwInitial & QVX_ActionCatalogue::dwZoomGroup) {
            QActionGroup *poGroup = roRow.lDisplayType == 0   ? poActGroupADispZoomRect
                                    : roRow.lDisplayType == 2 ? poActGroupFFTDispZoomRect
                                                              : poActGroupHistDispZoomRect;
            poGroup->addAction(poAction);
        }
    }
}

// Card-dependent actions: the easy generator needs a card with analog outputs; the
// channel input preview is offered while no card is a generator, a digital I/O card
// or of family 0x72 (so with no cards at all it is offered, the generator is not).
void QVX_MainWindow::updateCardDependentActions()
{
    bool bAnalogOutput = false;
    bool bNoPreview = false;
    for (uint32_t i = 0; i < poSettings->dwGetDeviceCount(); ++i) {
        const QVX_Device *poDevice = poSettings->poGetDevice(i);
        if (!poDevice)
            continue;
        if (poDevice->bHasAnalogOutput())
            bAnalogOutput = true;
        if (poDevice->bHasAnalogOutput() || poDevice->bIsDigitalCard() || poDevice->bIsFamily72())
            bNoPreview = true;
    }
    poActStartEasyGenerator->setVisible(bAnalogOutput);
    poSettings->vSetAnalogOutput(bAnalogOutput);
    poActStartBarChartMode->setVisible(!bNoPreview);
}

void QVX_MainWindow::slAppActionChanged(QAction *poAction)
{
    if (!poAction)
        return;
    QVX_Action *poOwn = qobject_cast<QVX_Action *>(poAction);
    if (poOwn && poOwn->bNotifySettingsChange)
        slAppSettingsChanged();
}

// --- Pending commands ---

void QVX_MainWindow::vSetUpPendingCommands()
{
    for (const QVX_ActionCatalogue::ST_MainRow &roRow : QVX_ActionCatalogue::voGetMainRows()) {
        if (roRow.pszPending)
            vAddPendingAction(QString::fromLatin1(roRow.pszPending), QVX_ActionCatalogue::poGetAction(this, roRow));
    }
#if !__has_include("interface/qvx_control.h")
    // Without the acquisition control in the build its commands cannot be reached.
    for (QAction *poAction :
         std::initializer_list<QAction *>{poActStopHardware, poActAbortHardware, poActForceTrigger, poActResetHardware,
                                          poActToggleTriggerEnable, poActCreateSupportEmail})
        vAddPendingAction(QStringLiteral("acquisition control"), poAction);
#endif
}

void QVX_MainWindow::vAddPendingAction(const QString &sEntry, QAction *poAction)
{
    if (!poAction || bAllPendingReleased || setReleasedPending.contains(sEntry))
        return;
    QList<QPointer<QAction>> &loActions = mapPendingCommands[sEntry];
    // Entries of rebuilt menus come and go; forget the deleted ones.
    loActions.removeAll(QPointer<QAction>());
    for (const QPointer<QAction> &poKnown : loActions) {
        if (poKnown == poAction)
            return;
    }
    loActions.append(poAction);
    poAction->setProperty(pszWantedEnabled, poAction->isEnabled());
    poAction->setEnabled(false);
    // One guard holds the action back, whatever later code enables.
    connect(poAction, &QAction::changed, this, [this, poAction] {
        if (!poAction->isEnabled() || !bIsPendingAction(poAction))
            return;
        poAction->setProperty(pszWantedEnabled, true);
        poAction->setEnabled(false);
    });
}

bool QVX_MainWindow::bIsPendingAction(const QAction *poAction) const
{
    for (const QList<QPointer<QAction>> &loActions : mapPendingCommands) {
        for (const QPointer<QAction> &poKnown : loActions) {
            if (poKnown == poAction)
                return true;
        }
    }
    return false;
}

void QVX_MainWindow::vClearPendingCommands(const QString &sEntry)
{
    QList<QPointer<QAction>> loReleased;
    if (sEntry.isEmpty()) {
        for (const QList<QPointer<QAction>> &loActions : mapPendingCommands)
            loReleased += loActions;
        mapPendingCommands.clear();
        bAllPendingReleased = true;
    } else {
        loReleased = mapPendingCommands.take(sEntry);
        setReleasedPending.insert(sEntry);
    }
    for (const QPointer<QAction> &poAction : loReleased) {
        if (poAction && !bIsPendingAction(poAction))
            poAction->setEnabled(poAction->property(pszWantedEnabled).toBool());
    }
}
