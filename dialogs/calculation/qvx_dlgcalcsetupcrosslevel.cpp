// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgcalcsetupcrosslevel.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>

namespace {
// A checkable group with its text, the field (51 wide) and the unit in one
// row. Laid out rather than placed, so a larger font does not clip them.
QGroupBox* poMakeGroup(QWidget* poParent, const char* pszName, const QString& sTitle, const QString& sToolTip,
                       const char* pszLabel, const QString& sText, QLineEdit* poLine, const char* pszUnitName,
                       const QString& sUnit)
{
    auto* poGroup = new QGroupBox(sTitle, poParent);
    poGroup->setObjectName(QLatin1String(pszName));
    poGroup->setToolTip(sToolTip);
    poGroup->setCheckable(true);
    auto* poRow = new QHBoxLayout(poGroup);
    auto* poLabel = new QLabel(sText, poGroup);
    poLabel->setObjectName(QLatin1String(pszLabel));
    // The constructor makes the field without a parent. The group takes it over here and deletes
    // it along with itself.
    poLine->setParent(poGroup);
    poLine->setFixedWidth(51);
    auto* poUnit = new QLabel(sUnit, poGroup);
    poUnit->setObjectName(QLatin1String(pszUnitName));
    poUnit->setMinimumWidth(21);
    poRow->addWidget(poLabel, 1);
    poRow->addWidget(poLine);
    poRow->addWidget(poUnit);
    return poGroup;
}
}  // namespace

// lValue belongs to the mode bRelative names, and the other field gets its default. With bRelative
// true, lValue 50 and lDefaultMv 200 the dialog opens with 50 % active and 200 mV in the inactive
// group. Both members start with the values passed in, so the getters return those unless slOk
// stores others.
QVX_DlgCalcSetupCrossLevel::QVX_DlgCalcSetupCrossLevel(const QString& sTitle, bool bRelative, int32_t lValue,
                                                       int32_t lDefaultPercent, int32_t lDefaultMv)
    : QVX_Dialog(nullptr), m_bRelative(bRelative), m_lValue(lValue)
{
    setObjectName(QStringLiteral("DlgCalcSetupCrossLevel"));
    setModal(true);

    m_poLineRelative = new QLineEdit;
    m_poLineRelative->setObjectName(QStringLiteral("poLineRelative"));
    m_poLineRelative->setMaxLength(2);
    m_poLineRelative->setToolTip(tr("Program the desired cross level as per cent of signal span (max - min)"));
    m_poGroupRelative = poMakeGroup(this, "poGroupRelative", tr("Relative Level"),
                                    tr("Define the cross level as relative level to signal span (max - min)"), "label",
                                    tr("Cross level relatively to signal level (max - min)"), m_poLineRelative,
                                    "label_3", QStringLiteral("%"));
    m_poLineAbsolute = new QLineEdit;
    m_poLineAbsolute->setObjectName(QStringLiteral("poLineAbsolute"));
    m_poLineAbsolute->setToolTip(tr("the desired cross level in mV"));
    m_poGroupAbsolute = poMakeGroup(
        this, "poGroupAbsolute", tr("Absolute Level"),
        tr("Define the cross level as absoluet value in mV. Be sure to use a signal level that is inside the signal"),
        "label_2", tr("Cross level at fixed voltage input level"), m_poLineAbsolute, "label_4", QStringLiteral("mV"));

    auto* poLayout = new QVBoxLayout(this);
    poLayout->addWidget(m_poGroupRelative);
    poLayout->addWidget(m_poGroupAbsolute);
    auto* poButtons = new QHBoxLayout;
    poButtons->addStretch(1);
    auto* poOk = new QPushButton(tr("Ok"), this);
    poOk->setObjectName(QStringLiteral("poButtonOk"));
    poOk->setFixedSize(60, 24);
    poOk->setToolTip(tr("Accept the setup"));
    poOk->setWhatsThis(tr("Accept the setup and end the dialog"));
    poOk->setDefault(true);
    auto* poCancel = new QPushButton(tr("Cancel"), this);
    poCancel->setObjectName(QStringLiteral("poButtonCancel"));
    poCancel->setFixedSize(60, 24);
    poCancel->setToolTip(tr("Discard changes"));
    poCancel->setWhatsThis(tr("Discaed changes and end the dialog"));
    poButtons->addWidget(poOk);
    poButtons->addWidget(poCancel);
    poLayout->addLayout(poButtons);
    // A fixed size: 350 x 165, or what the texts need in a larger font.
    const QSize oHint = sizeHint();
    // Each side is taken by itself: a hint of 400 x 150 gives 400 x 165. The hint is asked for
    // only after the layout holds both groups and the buttons, so it counts them all.
    setFixedSize(qMax(350, oHint.width()), qMax(165, oHint.height()));

    setWindowTitle(sTitle);
    // Exactly one group starts checked, and slRelative and slAbsolute keep it so. QGroupBox
    // disables the children of an unchecked group, so only the field of the chosen mode takes
    // input.
    m_poGroupRelative->setChecked(bRelative);
    m_poGroupAbsolute->setChecked(!bRelative);
    m_poLineRelative->setText(QString::number(bRelative ? lValue : lDefaultPercent));
    m_poLineAbsolute->setText(QString::number(bRelative ? lDefaultMv : lValue));

    connect(poOk, &QPushButton::clicked, this, &QVX_DlgCalcSetupCrossLevel::slOk);
    connect(poCancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked, not toggled: only the user's click moves the other group, so
    // the two updates cannot chase each other.
    connect(m_poGroupRelative, &QGroupBox::clicked, this, &QVX_DlgCalcSetupCrossLevel::slRelative);
    connect(m_poGroupAbsolute, &QGroupBox::clicked, this, &QVX_DlgCalcSetupCrossLevel::slAbsolute);
    sHelpDocument = QStringLiteral("setupcalccrosslevel.html");
}

QVX_DlgCalcSetupCrossLevel::~QVX_DlgCalcSetupCrossLevel() = default;

// Surrounding blanks are dropped and the base is fixed at 10, so " 12 " reads 12 and "010" reads
// 10. An empty text, "1.5" or a number beyond 32 bits makes toInt fail and reads 0, so a caller
// cannot tell these from a typed 0.
int32_t QVX_DlgCalcSetupCrossLevel::lParseLevel(const QString& sText)
{
    bool bOk = false;
    const int32_t lValue = sText.trimmed().toInt(&bOk, 10);
    return bOk ? lValue : 0;
}

// The one place that changes the result members. Only the field of the checked group is read;
// whatever stands in the other one is dropped.
void QVX_DlgCalcSetupCrossLevel::slOk()
{
    m_bRelative = m_poGroupRelative->isChecked();
    // A percentage is held to 0 to 100: "-5" fits into the field and is stored as 0. The mV value
    // is kept as parsed, negative ones included.
    if (m_bRelative)
        m_lValue = std::clamp<int32_t>(lParseLevel(m_poLineRelative->text()), 0, 100);
    else
        m_lValue = lParseLevel(m_poLineAbsolute->text());
    // Closes last, so an opener that returns from exec finds the new mode and value already
    // stored.
    done(QDialog::Accepted);
}

// When clicked arrives, the relative group already has its new state, so the other one simply
// takes the opposite. Clicking the active group therefore unchecks it and activates the absolute
// one, and there is no state with none or both checked.
void QVX_DlgCalcSetupCrossLevel::slRelative()
{
    m_poGroupAbsolute->setChecked(!m_poGroupRelative->isChecked());
}

// The mirror of slRelative: unchecking the absolute group by a click checks the relative one.
void QVX_DlgCalcSetupCrossLevel::slAbsolute()
{
    m_poGroupRelative->setChecked(!m_poGroupAbsolute->isChecked());
}
