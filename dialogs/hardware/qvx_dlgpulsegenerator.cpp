// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/hardware/qvx_dlgpulsegenerator.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QWheelEvent>

#include "dialogs/hardware/pulsegendelegate.h"
#include "settings/devices/qvx_device.h"
#include "automation/qvx_documentation.h"
#include "dialogs/hardware/qvx_pulsegenmodel.h"
#include "settings/cardsettings/qvx_settingpulsegenerator.h"
#include "settings/qvx_settings.h"
#include "ui_qvx_dlgpulsegenerator.h"

// Presents one card's pulse generators as an editable table and turns the buttons into start, stop
// and trigger signals. The model's dataChanged is the hub: each such signal is passed on as a
// settings change and then leads to a restart if the generators run. The checked state of the
// start/stop button is the page's only record of running, so the restart, the button text and the
// retranslation all read it. View choice and column copies go to the model, which reports its
// changes back the same way.
QVX_DlgPulseGenerator::QVX_DlgPulseGenerator(QVX_Device *poDevice, QWidget *poParent)
    : QVX_SetupDialog(poParent), m_poUi(new Ui::QVX_DlgPulseGenerator)
{
    sHelpDocument = QStringLiteral("pulsegeneratordialog.html");
    // setupUi names the page after the form; a name given before stays.
    const QString sName = objectName();
    m_poUi->setupUi(this);
    if (!sName.isEmpty())
        setObjectName(sName);

    // A null card becomes index -1 with a null setting. The settings are not asked in that case,
    // so -1 is never converted to an unsigned index.
    const int32_t lDevIdx = poDevice ? poDevice->m_wIndex : -1;
    QVX_SettingPulseGenerator *poSetting =
        poDevice ? QVX_Settings::poGetInstance()->poGetPulseGenSetting(static_cast<uint32_t>(lDevIdx)) : nullptr;
    m_poModel = new QVX_PulseGenModel(lDevIdx, poSetting, this);
    connect(m_poModel, &QVX_PulseGenModel::sigMultiPurposeChanged, this,
            &QVX_DlgPulseGenerator::sigMultiPurposeChanged);
    // A change is announced first, then the running generators restart.
    connect(m_poModel, &QAbstractItemModel::dataChanged, this, &QVX_SetupDialog::sigNotifySettingsChanged);
    // Direct connections to one signal run in the order they were made. Swapping this line with
    // the one before would restart the generators ahead of the announcement.
    connect(m_poModel, &QAbstractItemModel::dataChanged, this, &QVX_DlgPulseGenerator::slRestartIfRunning);

    QTableView *poTable = m_poUi->poTableView;
    poTable->setModel(m_poModel);
    // The view does not own its delegate, so the page is given as parent.
    m_poDelegate = new PulseGenDelegate(this);
    poTable->setItemDelegate(m_poDelegate);

    QHeaderView *poHeader = poTable->horizontalHeader();
    // These calls address single sections, which exist only once the model is set; they must stay
    // below setModel.
    for (int lSection : {QVX_PulseGenModel::ColEnable, QVX_PulseGenModel::ColInvertMux1,
                         QVX_PulseGenModel::ColInvertMux2, QVX_PulseGenModel::ColInvertOutput,
                         QVX_PulseGenModel::ColStartHigh})
        poHeader->setSectionResizeMode(lSection, QHeaderView::ResizeToContents);
    poHeader->setSectionsClickable(true);
    connect(poHeader, &QHeaderView::sectionDoubleClicked, this, &QVX_DlgPulseGenerator::slColumnHeaderClicked);

    // Only "Show as signal" is connected: "Show as samples" reaches the model
    // as this button being unchecked.
    connect(m_poUi->poRadioSignal, &QRadioButton::toggled, m_poModel, &QVX_PulseGenModel::slSetTimeMode);
    // clicked is not emitted by setChecked. Code that checks the button that way starts nothing,
    // yet slRestartIfRunning would then take the generators as running.
    connect(m_poUi->poStartStopButton, &QPushButton::clicked, this, &QVX_DlgPulseGenerator::slStartStopButtonClicked);
    connect(m_poUi->poTriggerButton, &QPushButton::clicked, this, &QVX_DlgPulseGenerator::slTriggerButtonClicked);
}

// Defined here because the unique_ptr needs the complete Ui type to delete it, and the header only
// declares that type.
QVX_DlgPulseGenerator::~QVX_DlgPulseGenerator() = default;

// The start/stop text depends on the checked state, so a language change while running keeps "Stop
// Pulse Generators".
void QVX_DlgPulseGenerator::vRetranslate()
{
    m_poModel->vUpdateHeaderTexts();
    m_poUi->poRadioSamples->setText(tr("Show as samples"));
    m_poUi->poRadioSignal->setText(tr("Show as signal"));
    m_poUi->poStartStopButton->setText(m_poUi->poStartStopButton->isChecked() ? tr("Stop Pulse Generators")
                                                                             : tr("Start Pulse Generators"));
    m_poUi->poTriggerButton->setText(tr("Trigger"));
}

void QVX_DlgPulseGenerator::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}

bool QVX_DlgPulseGenerator::bGetShowAsSignal() const
{
    return m_poUi->poRadioSignal->isChecked();
}

void QVX_DlgPulseGenerator::vSetShowAsSignal(bool bShowAsSignal)
{
    // One of the two buttons is always checked, never unchecked: in an exclusive group, unchecking
    // the active radio button has no effect. Checking the samples button makes the signal button
    // toggle, which tells the model. Setting the view already active emits nothing.
    if (bShowAsSignal)
        m_poUi->poRadioSignal->setChecked(true);
    else
        m_poUi->poRadioSamples->setChecked(true);
}

// A reset makes the view read the model afresh, and it also closes open editors and clears the
// selection. A wheel turn therefore steps nothing until a cell is selected again.
void QVX_DlgPulseGenerator::slUpdate(bool bInitSettings)
{
    Q_UNUSED(bInitSettings)
    m_poUi->poTableView->reset();
}

void QVX_DlgPulseGenerator::slStartStopButtonClicked(bool bChecked)
{
    if (bChecked) {
        Q_EMIT sigStartPulseGen();
        m_poUi->poStartStopButton->setText(tr("Stop Pulse Generators"));
        // The trigger button serves the generators that wait for a manual
        // trigger; it is decided at the start only.
        QAbstractItemModel *poModel = m_poUi->poTableView->model();
        // The search compares displayed text, so this translation has to equal the word the model
        // shows in the Mux2 column.
        const QString sManual = tr("Manual");
        for (int lRow = 0; lRow < poModel->rowCount(); ++lRow) {
            if (poModel->index(lRow, QVX_PulseGenModel::ColMux2).data(Qt::DisplayRole).toString() == sManual) {
                m_poUi->poTriggerButton->setEnabled(true);
                // One generator waiting for a manual trigger is enough to enable the button.
                break;
            }
        }
    } else {
        Q_EMIT sigStopPulseGen();
        m_poUi->poStartStopButton->setText(tr("Start Pulse Generators"));
        // Disabling here gives the next start a clean state, because the start branch only ever
        // enables the button.
        m_poUi->poTriggerButton->setEnabled(false);
    }
}

void QVX_DlgPulseGenerator::slTriggerButtonClicked()
{
    Q_EMIT sigTriggerPulseGen();
}

// Connected to the header's double click, so a single click on a heading changes no values.
void QVX_DlgPulseGenerator::slColumnHeaderClicked(int lSection)
{
    if (auto *poModel = qobject_cast<QVX_PulseGenModel *>(m_poUi->poTableView->model()))
        poModel->vApplyColumnToAll(lSection);
}

// Stop comes before start, and the button stays checked throughout, so its text and the trigger
// button are left alone. Each dataChanged causes its own restart.
void QVX_DlgPulseGenerator::slRestartIfRunning()
{
    if (!m_poUi->poStartStopButton->isChecked())
        return;
    Q_EMIT sigStopPulseGen();
    Q_EMIT sigStartPulseGen();
}

// The key is relayed first, then ignored, which lets Qt offer the event to the parent widget as
// well.
void QVX_DlgPulseGenerator::keyPressEvent(QKeyEvent *poEvent)
{
    Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
    poEvent->ignore();
}

void QVX_DlgPulseGenerator::wheelEvent(QWheelEvent *poEvent)
{
    QTableView *poTable = m_poUi->poTableView;
    // indexAt expects viewport coordinates, while the event's own position is relative to the
    // page. Going through the global position accounts for the headers and the table's place on
    // the page.
    const QPoint oAt = poTable->viewport()->mapFromGlobal(poEvent->globalPosition().toPoint());
    const QModelIndex oIndex = poTable->indexAt(oAt);
    // A point outside the cells gives an invalid index. Requiring the cell to be selected keeps
    // plain scrolling across the table from changing values.
    if (oIndex.isValid() && poTable->selectionModel() &&
        poTable->selectionModel()->selectedIndexes().contains(oIndex)) {
        // The size of the turn is not used: an upward delta of 120 and one of 240 both make a
        // single step.
        if (poEvent->angleDelta().y() > 0)
            m_poModel->vIncrementValue(oIndex);
        else
            m_poModel->vDecrementValue(oIndex);
        poEvent->accept();
        return;
    }
    QVX_SetupDialog::wheelEvent(poEvent);
}
