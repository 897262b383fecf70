// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/display/qvx_dlgdisplaycolors.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

// Edits colour lists on private copies and hands them back only on OK. Each setter stores the
// caller's pointer and loads the matching control; a row's list is copied into m_avoEdit. The
// palette combo picks the entry of every copy that the buttons show and change, and vShowPalette
// redraws them after a switch, a new list or a picked colour. accept() then writes copies, flags
// and index through the pointers that are set, so Cancel leaves the caller's data untouched.
QVX_DlgDisplayColors::QVX_DlgDisplayColors(int lPaletteCount, QWidget* poParent)
    : QVX_Dialog(poParent), m_lPaletteCount(std::max(0, lPaletteCount))
{
    setObjectName(QStringLiteral("QVX_DlgDisplayColors"));
    setWindowTitle(tr("Setup display colors"));
    setModal(true);
    auto* poLayout = new QVBoxLayout(this);
    auto* poForm = new QFormLayout();
    m_poForm = poForm;
    poLayout->addLayout(poForm);
    m_poPalette = new QComboBox(this);
    m_poPalette->setObjectName(QStringLiteral("PaletteCombo"));
    for (int i = 0; i < m_lPaletteCount; ++i)
        m_poPalette->addItem(tr("Palette %1").arg(i + 1));
    poForm->addRow(tr("Color palette"), m_poPalette);
    // The loop index links label, button, list and copy, so this order must match enum Row.
    // QT_TR_NOOP only marks the texts for translation; tr() looks them up when the row is added.
    const char* const apszRows[ROW_COUNT] = {
        QT_TR_NOOP("Background"),     QT_TR_NOOP("Grid"),          QT_TR_NOOP("Small grid"),
        QT_TR_NOOP("Trigger line"),   QT_TR_NOOP("Zero line"),     QT_TR_NOOP("Cursor A"),
        QT_TR_NOOP("Cursor B"),       QT_TR_NOOP("X axis text"),   QT_TR_NOOP("Y axis text"),
        QT_TR_NOOP("Timestamp"),      QT_TR_NOOP("Comment text")};
    for (int i = 0; i < ROW_COUNT; ++i) {
        m_apoButtons[i] = new QPushButton(this);
        m_apoButtons[i]->setObjectName(QStringLiteral("ColorButton%1").arg(i));
        m_apoButtons[i]->setEnabled(false);
        poForm->addRow(tr(apszRows[i]), m_apoButtons[i]);
        connect(m_apoButtons[i], &QPushButton::clicked, this, [this, i] {
            const QColor oColor = QColorDialog::getColor(oGetShownColor(i), this);
            // Cancelling the colour chooser returns an invalid colour, which must not overwrite
            // the entry.
            if (oColor.isValid())
                vPickColor(i, oColor);
        });
    }
    m_poApplyToAll = new QCheckBox(tr("Apply to all displays"), this);
    m_poApplyToAll->setObjectName(QStringLiteral("ApplyToAllCheck"));
    m_poApplyToAll->hide();
    m_poSaveAsDefault = new QCheckBox(tr("Save as default"), this);
    m_poSaveAsDefault->setObjectName(QStringLiteral("SaveAsDefaultCheck"));
    m_poSaveAsDefault->hide();
    poLayout->addWidget(m_poApplyToAll);
    poLayout->addWidget(m_poSaveAsDefault);
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtons->setObjectName(QStringLiteral("buttonBox"));
    connect(poButtons, &QDialogButtonBox::accepted, this, &QVX_DlgDisplayColors::accept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    poLayout->addWidget(poButtons);
    // Connected after the combo is filled and the buttons exist: adding the first item already
    // changes the current index, and vShowPalette would then use null buttons.
    connect(m_poPalette, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { vShowPalette(); });
}

void QVX_DlgDisplayColors::vSetApplyToAll(bool* pb)
{
    // A null pointer hides and unticks the box, and accept() then writes nothing for it.
    m_pbApplyToAll = pb;
    m_poApplyToAll->setVisible(pb != nullptr);
    m_poApplyToAll->setChecked(pb && *pb);
}

void QVX_DlgDisplayColors::vSetSaveAsDefault(bool* pb)
{
    m_pbSaveAsDefault = pb;
    m_poSaveAsDefault->setVisible(pb != nullptr);
    m_poSaveAsDefault->setChecked(pb && *pb);
}

void QVX_DlgDisplayColors::vSetPaletteIndex(int* pl)
{
    m_plPalette = pl;
    // An index outside the palettes is ignored and the combo keeps its selection.
    if (pl && *pl >= 0 && *pl < m_lPaletteCount)
        m_poPalette->setCurrentIndex(*pl);
    // Needed even after setCurrentIndex, which emits no signal when the index stays the same, for
    // instance 0 on a fresh dialog.
    vShowPalette();
}

void QVX_DlgDisplayColors::vSetRow(int lRow, QVector<QColor>* pvo)
{
    m_apvoLists[lRow] = pvo;
    // Setting a row again replaces its copy and drops colours picked in it so far.
    m_avoEdit[lRow] = pvo ? *pvo : QVector<QColor>();
    vShowPalette();
}

QColor QVX_DlgDisplayColors::oGetShownColor(int lRow) const
{
    if (lRow < 0 || lRow >= ROW_COUNT)
        return QColor();
    // value() yields an invalid colour when the list has no entry for the palette or the combo is
    // empty (index -1).
    return m_avoEdit[lRow].value(m_poPalette->currentIndex());
}

void QVX_DlgDisplayColors::vPickColor(int lRow, const QColor& oColor)
{
    const int p = m_poPalette->currentIndex();
    if (lRow < 0 || lRow >= ROW_COUNT || p < 0 || p >= m_avoEdit[lRow].size())
        return;
    m_avoEdit[lRow][p] = oColor;
    vShowPalette();
}

void QVX_DlgDisplayColors::vShowPalette()
{
    const int p = m_poPalette->currentIndex();
    for (int i = 0; i < ROW_COUNT; ++i) {
        // A row with a list that is too short stays visible but disabled: with 4 palettes and 2
        // colours, palettes 3 and 4 show a transparent swatch and no name.
        const bool bHas = m_apvoLists[i] && p >= 0 && p < m_avoEdit[i].size();
        m_apoButtons[i]->setEnabled(bHas);
        // A display without a colour role offers no row for it.
        m_apoButtons[i]->setVisible(m_apvoLists[i] != nullptr);
        if (QWidget* poLabel = m_poForm->labelForField(m_apoButtons[i]))
            poLabel->setVisible(m_apvoLists[i] != nullptr);
        QPixmap oSwatch(40, 14);
        oSwatch.fill(bHas ? m_avoEdit[i][p] : QColor(Qt::transparent));
        m_apoButtons[i]->setIcon(QIcon(oSwatch));
        m_apoButtons[i]->setText(bHas ? m_avoEdit[i][p].name() : QString());
    }
}

void QVX_DlgDisplayColors::accept()
{
    // Lists go back whole, including colours changed under palettes no longer shown, and keep
    // their length.
    for (int i = 0; i < ROW_COUNT; ++i)
        if (m_apvoLists[i])
            *m_apvoLists[i] = m_avoEdit[i];
    if (m_pbApplyToAll)
        *m_pbApplyToAll = m_poApplyToAll->isChecked();
    if (m_pbSaveAsDefault)
        *m_pbSaveAsDefault = m_poSaveAsDefault->isChecked();
    if (m_plPalette)
        *m_plPalette = m_poPalette->currentIndex();
    // Comes last, so the caller's data is complete before the dialog closes.
    QVX_Dialog::accept();
}
