// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/dialogs/qvx_dlgdefineprojectfield.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextEdit>
#include <QVBoxLayout>

#include "project/projectinfofield.h"

namespace {
// Texts of the form; those the class sets in code use tr().
QString sForm(const char* pcText)
{
    // Looked up under a context that is not the class name, unlike tr(), so a translation needs
    // the texts of this dialog under two contexts.
    return QCoreApplication::translate("DlgDefineProjectField", pcText);
}

template <typename T>
T* poNamed(T* po, const char* pszName)
{
    po->setObjectName(QLatin1String(pszName));
    return po;
}

QSpinBox* poNumberBox(QWidget* poParent, const char* pszName, int lMin, int lValue)
{
    auto* po = poNamed(new QSpinBox(poParent), pszName);
    // Set before the value: a new QSpinBox allows 0 to 99 and would cut 999999999 down to 99.
    po->setRange(lMin, 999999999);
    po->setSingleStep(1);
    po->setValue(lValue);
    return po;
}
}  // namespace

// Loads the record before connecting any slot, so half-loaded values trigger nothing, then calls
// the slots for visibility and button state by hand.
QVX_DlgDefineProjectField::QVX_DlgDefineProjectField(ProjectInfoField* poField, QWidget* poParent)
    : QVX_Dialog(poParent), m_poField(poField)
{
    vBuildForm();
    // Kept because slCheckFormSettings overwrites the label's text; building from this copy keeps
    // the stars from piling up.
    m_sLabelCaption = poLabel->text();
    vLoad();

    connect(poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(poButtonAdd, &QPushButton::clicked, this, &QVX_DlgDefineProjectField::slButtonAdd);
    connect(poComboBoxType, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &QVX_DlgDefineProjectField::slTypeChanged);
    connect(poLineEditLabel, &QLineEdit::textChanged, this, &QVX_DlgDefineProjectField::slCheckFormSettings);
    for (QSpinBox* po : {poSpinBoxMin, poSpinBoxMax, poSpinBoxStep})
        connect(po, qOverload<int>(&QSpinBox::valueChanged), this, &QVX_DlgDefineProjectField::slUpdateDefaultSpinBox);
    connect(poTextEditItems, &QTextEdit::textChanged, this, &QVX_DlgDefineProjectField::slUpdateDefaultComboBox);

    // Must match the early returns in vLoad, or "Ok" would be offered for a record that was not
    // put into the widgets.
    const bool bLoaded = m_poField && !m_poField->sLabelText.isEmpty() && m_poField->lTypeId >= 0 &&
                         m_poField->lTypeId <= ProjectInfoField::kComboBox;
    if (bLoaded) {
        poComboBoxType->setCurrentIndex(m_poField->lTypeId);
        poButtonAdd->setText(QStringLiteral("Ok"));
    } else {
        poComboBoxType->setCurrentIndex(0);
    }
    // No signal comes when the index stays at 0, which is current since the first addItem; without
    // this call the rows of all types would show.
    slTypeChanged(poComboBoxType->currentIndex());
    slCheckFormSettings();
}

void QVX_DlgDefineProjectField::vBuildForm()
{
    setObjectName(QStringLiteral("DlgDefineProjectField"));
    setWindowTitle(sForm("Add Element"));
    setSizeGripEnabled(true);
    auto* poMain = new QVBoxLayout(this);
    auto* poForm = new QFormLayout();
    poForm->setLabelAlignment(Qt::AlignRight);
    poMain->addLayout(poForm);

    poComboBoxType = poNamed(new QComboBox(this), "poComboBoxType");
    const char* const apszKinds[] = {"Text Line", "Text Area", "Spinbox", "Combobox"};
    // The position is also the item's data and serves as the type id: the constructor selects by
    // it, slTypeChanged and slButtonAdd read it back. A new kind therefore also needs a row set
    // and cases there and in vLoad.
    for (int i = 0; i < 4; ++i)
        poComboBoxType->addItem(QLatin1String(apszKinds[i]), i);
    poForm->addRow(poNamed(new QLabel(sForm("Type:"), this), "poLabelType"), poComboBoxType);
    poCheckBoxMandatory = poNamed(new QCheckBox(sForm("Mandatory"), this), "poCheckBoxMandatory");
    poForm->addRow(poCheckBoxMandatory);
    poLabel = poNamed(new QLabel(sForm("Label:"), this), "poLabel");
    poLineEditLabel = poNamed(new QLineEdit(this), "poLineEditLabel");
    poForm->addRow(poLabel, poLineEditLabel);
    poLabelDefaultField = poNamed(new QLabel(sForm("Default Text:"), this), "poLabelDefaultField");
    poLineEditDefaultField = poNamed(new QLineEdit(this), "poLineEditDefaultField");
    poForm->addRow(poLabelDefaultField, poLineEditDefaultField);
    poLabelDefaultArea = poNamed(new QLabel(sForm("Default Text:"), this), "poLabelDefaultArea");
    poTextEditDefaultArea = poNamed(new QTextEdit(this), "poTextEditDefaultArea");
    poTextEditDefaultArea->setAcceptRichText(false);
    poForm->addRow(poLabelDefaultArea, poTextEditDefaultArea);
    poLabelItems = poNamed(new QLabel(sForm("Items:"), this), "poLabelItems");
    poTextEditItems = poNamed(new QTextEdit(this), "poTextEditItems");
    poTextEditItems->setAcceptRichText(false);
    poForm->addRow(poLabelItems, poTextEditItems);
    poTextEditToolTip = poNamed(new QTextEdit(this), "poTextEditToolTip");
    poTextEditToolTip->setAcceptRichText(false);
    poForm->addRow(poNamed(new QLabel(sForm("ToolTip:"), this), "poLabelToolTip"), poTextEditToolTip);
    poLabelMin = poNamed(new QLabel(sForm("Minimum:"), this), "poLabelMin");
    poSpinBoxMin = poNumberBox(this, "poSpinBoxMin", -999999998, 0);
    poForm->addRow(poLabelMin, poSpinBoxMin);
    poLabelMax = poNamed(new QLabel(sForm("Maximum:"), this), "poLabelMax");
    poSpinBoxMax = poNumberBox(this, "poSpinBoxMax", -999999998, 999999999);
    poForm->addRow(poLabelMax, poSpinBoxMax);
    poLabelStep = poNamed(new QLabel(sForm("Stepsize:"), this), "poLabelStep");
    // The lower limit of 1 keeps slUpdateDefaultSpinBox from dividing by zero.
    poSpinBoxStep = poNumberBox(this, "poSpinBoxStep", 1, 1);
    poForm->addRow(poLabelStep, poSpinBoxStep);
    poLabelDefault = poNamed(new QLabel(sForm("Default Value:"), this), "poLabelDefault");
    poSpinBoxDefault = poNumberBox(this, "poSpinBoxDefault", -999999998, 0);
    poForm->addRow(poLabelDefault, poSpinBoxDefault);
    poLabelDefaultItem = poNamed(new QLabel(sForm("Default Item:"), this), "poLabelDefaultItem");
    poComboBoxDefaultItem = poNamed(new QComboBox(this), "poComboBoxDefaultItem");
    poForm->addRow(poLabelDefaultItem, poComboBoxDefaultItem);

    auto* poButtons = new QHBoxLayout();
    poButtons->addStretch();
    poButtonAdd = poNamed(new QPushButton(sForm("Add"), this), "poButtonAdd");
    poButtonCancel = poNamed(new QPushButton(sForm("Cancel"), this), "poButtonCancel");
    poButtons->addWidget(poButtonAdd);
    poButtons->addWidget(poButtonCancel);
    poMain->addLayout(poButtons);

    QWidget* const apoOrder[] = {poLineEditLabel, poTextEditDefaultArea, poLineEditDefaultField,
                                       poTextEditToolTip, poButtonAdd, poButtonCancel, poComboBoxType,
                                       poCheckBoxMandatory};
    for (size_t i = 1; i < sizeof(apoOrder) / sizeof(apoOrder[0]); ++i)
        setTabOrder(apoOrder[i - 1], apoOrder[i]);
}

// Leaves the initial values in place when there is no record, no label or an unknown type id.
void QVX_DlgDefineProjectField::vLoad()
{
    if (!m_poField || m_poField->sLabelText.isEmpty())
        return;
    const ProjectInfoField& oField = *m_poField;
    if (oField.lTypeId < 0 || oField.lTypeId > ProjectInfoField::kComboBox)
        return;
    poCheckBoxMandatory->setChecked(oField.bMandatory);
    poLineEditLabel->setText(oField.sLabelText);
    poTextEditToolTip->setPlainText(oField.sToolTip);
    switch (oField.lTypeId) {
    case ProjectInfoField::kTextLine:
        poLineEditDefaultField->setText(oField.sDefaultText);
        break;
    case ProjectInfoField::kTextArea:
        poTextEditDefaultArea->setPlainText(oField.sDefaultText);
        break;
    case ProjectInfoField::kSpinBox: {
        // "0;10;2;4" means minimum 0, maximum 10, step 2, default 4. With fewer than four parts
        // the initial values stay. A part that is no number becomes 0, which setValue clips to the
        // box's range, so such a step ends up as 1.
        const QStringList lsParts = oField.sRange.split(QLatin1Char(';'));
        if (lsParts.size() >= 4) {
            poSpinBoxMin->setValue(lsParts.at(0).toInt());
            poSpinBoxMax->setValue(lsParts.at(1).toInt());
            poSpinBoxStep->setValue(lsParts.at(2).toInt());
            poSpinBoxDefault->setValue(lsParts.at(3).toInt());
        }
        break;
    }
    default: {
        // Stored as "red;green", edited as one item per line.
        poTextEditItems->setPlainText(oField.sItems.split(QLatin1Char(';')).join(QLatin1Char('\n')));
        // Called directly because textChanged is not connected yet and the lookup below needs the
        // filled list.
        slUpdateDefaultComboBox();
        // For this type sRange holds the text of the default item. If it is not among the items,
        // the first one is chosen.
        const int lIndex = poComboBoxDefaultItem->findText(oField.sRange, Qt::MatchExactly | Qt::MatchCaseSensitive);
        poComboBoxDefaultItem->setCurrentIndex(lIndex < 0 ? 0 : lIndex);
        break;
    }
    }
}

// Hidden widgets keep their contents, so going to another type and back loses nothing.
void QVX_DlgDefineProjectField::slTypeChanged(int lIndex)
{
    const int lType = poComboBoxType->itemData(lIndex).toInt();
    // Indexed by type id. Labels are listed too, because hiding an editor leaves its label visible
    // in the form layout.
    const QList<QWidget*> lsRows[] = {
        {poLabelDefaultField, poLineEditDefaultField},
        {poLabelDefaultArea, poTextEditDefaultArea},
        {poLabelMin, poSpinBoxMin, poLabelMax, poSpinBoxMax, poLabelStep, poSpinBoxStep, poLabelDefault,
         poSpinBoxDefault},
        {poLabelItems, poTextEditItems, poLabelDefaultItem, poComboBoxDefaultItem},
    };
    for (int i = 0; i < 4; ++i) {
        for (QWidget* po : lsRows[i])
            po->setVisible(i == lType);
    }
}

// Checks again at once, as the label already entered may clash with a new key.
void QVX_DlgDefineProjectField::vSetUsedKeys(const QStringList& lsKeys)
{
    m_lsUsedKeys = lsKeys;
    slCheckFormSettings();
}

void QVX_DlgDefineProjectField::slCheckFormSettings()
{
    const QString sLabel = poLineEditLabel->text();
    const QString sKey = ProjectInfoField::sKeyOf(sLabel);
    // The key names the field's values in every data file and in report
    // templates: an empty one names nothing, a shared one mixes two fields.
    QString sWhy;
    // An empty label gets the star but no reason. One such as ". ." has text but no key and gets
    // the first message.
    if (!sLabel.isEmpty() && sKey.isEmpty())
        sWhy = tr("The label needs a character other than blanks and points.");
    else if (!sKey.isEmpty() && m_lsUsedKeys.contains(sKey))
        sWhy = tr("Another field of this form has the key \"%1\" (the label without blanks and points).").arg(sKey);
    const bool bRefused = sKey.isEmpty() || !sWhy.isEmpty();
    if (bRefused) {
        // The star needs rich text, so the caption is escaped: "<" or "&" in a translation would
        // otherwise be read as markup.
        poLabel->setTextFormat(Qt::RichText);
        poLabel->setText(m_sLabelCaption.toHtmlEscaped() + QStringLiteral("<span style=\"color:red;\">*</span>"));
    } else {
        poLabel->setTextFormat(Qt::AutoText);
        poLabel->setText(m_sLabelCaption);
    }
    for (QWidget* po : {static_cast<QWidget*>(poLabel), static_cast<QWidget*>(poLineEditLabel),
                        static_cast<QWidget*>(poButtonAdd)}) {
        if (po->toolTip() != sWhy)
            po->setToolTip(sWhy);
    }
    poButtonAdd->setEnabled(!bRefused);
}

// Fits the default to the limits and to the grid counted from the minimum. Minimum 3, step 5 and
// default 10 give 3 + 5 * ((10 - 3) / 5) = 8.
void QVX_DlgDefineProjectField::slUpdateDefaultSpinBox()
{
    const int lMin = poSpinBoxMin->value();
    const int lStep = poSpinBoxStep->value();
    // A maximum below the minimum makes QSpinBox use the minimum for both, so the default becomes
    // the minimum.
    poSpinBoxDefault->setRange(lMin, poSpinBoxMax->value());
    poSpinBoxDefault->setSingleStep(lStep);
    // Read after setRange has moved it into the limits, so the difference is not negative and the
    // division rounds down to a value still in range.
    const int lValue = poSpinBoxDefault->value();
    poSpinBoxDefault->setValue(lMin + lStep * ((lValue - lMin) / lStep));
}

// Feeds both the choice box and the saved items, so the two agree. Empty lines are dropped, lines
// of blanks are kept.
QStringList QVX_DlgDefineProjectField::lsItemLines() const
{
    QStringList lsLines;
    for (const QString& sLine : poTextEditItems->toPlainText().split(QLatin1Char('\n'))) {
        if (!sLine.isEmpty())
            lsLines.append(sLine);
    }
    return lsLines;
}

void QVX_DlgDefineProjectField::slUpdateDefaultComboBox()
{
    // Read before clear(), which drops the selection.
    const int lIndex = poComboBoxDefaultItem->currentIndex();
    poComboBoxDefaultItem->clear();
    poComboBoxDefaultItem->addItems(lsItemLines());
    // The position is kept, not the text: with red, green, blue and index 2, deleting the line red
    // in one edit leaves two entries, so the choice goes to index 0, green.
    poComboBoxDefaultItem->setCurrentIndex(lIndex >= 0 && lIndex < poComboBoxDefaultItem->count() ? lIndex : 0);
}

// Does not test the label itself but relies on slCheckFormSettings having disabled the button.
// Without a record it only accepts.
void QVX_DlgDefineProjectField::slButtonAdd()
{
    if (m_poField) {
        // A new record leaves the members of other types at their defaults, even if their hidden
        // widgets hold text. It replaces the caller's in one assignment at the end.
        ProjectInfoField oField;
        oField.lTypeId = poComboBoxType->currentData().toInt();
        oField.bMandatory = poCheckBoxMandatory->isChecked();
        oField.vSetLabelText(poLineEditLabel->text());
        oField.sToolTip = poTextEditToolTip->toPlainText();
        switch (oField.lTypeId) {
        case ProjectInfoField::kTextLine:
            oField.sDefaultText = poLineEditDefaultField->text();
            break;
        case ProjectInfoField::kTextArea:
            oField.sDefaultText = poTextEditDefaultArea->toPlainText();
            break;
        case ProjectInfoField::kSpinBox:
            // vLoad splits this text again in the same order, so a change here has to be made
            // there too.
            oField.sRange = QStringLiteral("%1;%2;%3;%4")
                                .arg(poSpinBoxMin->value())
                                .arg(poSpinBoxMax->value())
                                .arg(poSpinBoxStep->value())
                                .arg(poSpinBoxDefault->value());
            break;
        default:
            oField.sItems = lsItemLines().join(QLatin1Char(';'));
            oField.sRange = poComboBoxDefaultItem->currentText();
            break;
        }
        *m_poField = oField;
    }
    accept();
}
