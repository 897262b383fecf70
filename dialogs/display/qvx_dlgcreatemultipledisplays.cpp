// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/display/qvx_dlgcreatemultipledisplays.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>
#include <QVBoxLayout>

QVX_DlgCreateMultipleDisplays::QVX_DlgCreateMultipleDisplays(QVX_Settings* poSettings, int* plAnalog,
                                                             int* plDigital, int* plFFT, int* plHistogram,
                                                             int* plSpread, int* plXY, QWidget* poParent)
    : QVX_Dialog(poParent), m_aplCounts{plAnalog, plDigital, plFFT, plHistogram, plSpread, plXY}
{
    Q_UNUSED(poSettings)
    setWindowTitle(tr("Multiple Displays"));
    setModal(true);
    auto* poLayout = new QVBoxLayout(this);
    auto* poForm = new QFormLayout();
    poLayout->addLayout(poForm);
    const char* const apszLabels[] = {QT_TR_NOOP("Analog displays"),    QT_TR_NOOP("Digital displays"),
                                      QT_TR_NOOP("FFT displays"),       QT_TR_NOOP("Histogram displays"),
                                      QT_TR_NOOP("Spread displays"),    QT_TR_NOOP("X-Y displays")};
    const char* const apszNames[] = {"spinAnalog", "spinDigital", "spinFFT", "spinHistogram", "spinSpread", "spinXY"};
    for (int i = 0; i < 6; ++i) {
        m_apoSpins[i] = new QSpinBox(this);
        m_apoSpins[i]->setObjectName(QString::fromLatin1(apszNames[i]));
        m_apoSpins[i]->setRange(0, 16);
        m_apoSpins[i]->setValue(m_aplCounts[i] ? *m_aplCounts[i] : 0);
        poForm->addRow(tr(apszLabels[i]), m_apoSpins[i]);
    }
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtons->setObjectName(QStringLiteral("buttonBox"));
    connect(poButtons, &QDialogButtonBox::accepted, this, &QVX_DlgCreateMultipleDisplays::accept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    poLayout->addWidget(poButtons);
}

void QVX_DlgCreateMultipleDisplays::accept()
{
    for (int i = 0; i < 6; ++i) {
        if (m_aplCounts[i])
            *m_aplCounts[i] = m_apoSpins[i]->value();
    }
    QVX_Dialog::accept();
}
