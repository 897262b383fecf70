// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/display/qvx_dlgsetspreadscale.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

// Edits the scale values of a list of rows in a grid with a check box and four spin boxes for each
// row. The constructor copies the rows into the widgets, and accept() copies them back into the
// same list, matching row and widgets by index. Until then the list is untouched, so a cancel
// leaves it as it was. A null list gives a dialog with headings and buttons only.
QVX_DlgSetSpreadScale::QVX_DlgSetSpreadScale(const QString& sDisplayName, QVector<Row>* pvoRows, QWidget* poParent)
    : QVX_Dialog(poParent), m_pvoRows(pvoRows)
{
    setObjectName(QStringLiteral("QVX_DlgSetSpreadScale"));
    setWindowTitle(tr("Spread scale - %1").arg(sDisplayName));
    setModal(true);
    auto* poLayout = new QVBoxLayout(this);
    auto* poGrid = new QGridLayout();
    const QStringList lsHeads = {tr("Channel"), tr("Value/Div"), tr("Zero line offset [Div]"),
                                 tr("Offset step up [Div]"), tr("Offset step down [Div]")};
    for (int c = 0; c < lsHeads.size(); ++c)
        poGrid->addWidget(new QLabel(lsHeads.at(c), this), 0, c);
    auto poSpin = [this](double dMin, double dMax, double dValue, const QString& sSuffix, const QString& sName) {
        auto* po = new QDoubleSpinBox(this);
        po->setObjectName(sName);
        // The decimals come first because the box rounds its range and value to them: at the
        // default of two, a minimum of 0.001 would become 0. The range must precede the value, or
        // the default maximum of 99.99 would cut a value of 250. A value outside the range is
        // clamped, so 0 shows as 0.001 where that is the minimum.
        po->setDecimals(3);
        po->setRange(dMin, dMax);
        po->setSuffix(sSuffix);
        po->setValue(dValue);
        return po;
    };
    const int n = pvoRows ? pvoRows->size() : 0;
    for (int i = 0; i < n; ++i) {
        const Row& r = pvoRows->at(i);
        const QString sId = QString::number(i);
        Fields f;
        f.poCheck = new QCheckBox(r.sName, this);
        f.poCheck->setObjectName(QStringLiteral("check") + sId);
        f.poCheck->setChecked(r.bChecked);
        // A span of 0 or less per division would put every value at infinity.
        f.poPerDiv = poSpin(0.001, 1e9, r.dValuePerDiv, QStringLiteral(" ") + r.sUnit, QStringLiteral("perDiv") + sId);
        f.poOffset = poSpin(-1000, 1000, r.dZeroLineOffset, QString(), QStringLiteral("offset") + sId);
        f.poStepUp = poSpin(0.001, 1000, r.dOffsetStepUp, QString(), QStringLiteral("stepUp") + sId);
        f.poStepDown = poSpin(0.001, 1000, r.dOffsetStepDown, QString(), QStringLiteral("stepDown") + sId);
        poGrid->addWidget(f.poCheck, i + 1, 0);
        poGrid->addWidget(f.poPerDiv, i + 1, 1);
        poGrid->addWidget(f.poOffset, i + 1, 2);
        poGrid->addWidget(f.poStepUp, i + 1, 3);
        poGrid->addWidget(f.poStepDown, i + 1, 4);
        m_voFields.push_back(f);
    }
    poLayout->addLayout(poGrid);
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtons->setObjectName(QStringLiteral("buttonBox"));
    connect(poButtons, &QDialogButtonBox::accepted, this, &QVX_DlgSetSpreadScale::accept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    poLayout->addWidget(poButtons);
}

void QVX_DlgSetSpreadScale::accept()
{
    for (int i = 0; m_pvoRows && i < m_voFields.size() && i < m_pvoRows->size(); ++i) {
        Row& r = (*m_pvoRows)[i];
        const Fields& f = m_voFields.at(i);
        // The flag is written back for unchecked rows too; their four numbers keep what the caller
        // passed in.
        r.bChecked = f.poCheck->isChecked();
        if (!r.bChecked)
            continue;
        // value() carries three decimals, so a checked row that came in with 0.12345 goes back as
        // 0.123 even if nobody touched it.
        r.dValuePerDiv = f.poPerDiv->value();
        r.dZeroLineOffset = f.poOffset->value();
        r.dOffsetStepUp = f.poStepUp->value();
        r.dOffsetStepDown = f.poStepDown->value();
    }
    QDialog::accept();
}
