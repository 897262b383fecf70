// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/display/qvx_dlgcreatemultipledisplays.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace
{
// Looks texts up in a fixed context instead of the class name that tr() would use. The context
// must equal the one in the QT_TRANSLATE_NOOP marks, or the translation is not found.
QString sMultiTr(const char *pszText)
{
    return QCoreApplication::translate("DlgCreateMultipleDisplays", pszText);
}
}

// The index in m_aplCounts is the display type, and the same index picks the table row, the spin
// box and the limit from lMaxCount. The caller's present counts are not read: each box starts at
// 0.
QVX_DlgCreateMultipleDisplays::QVX_DlgCreateMultipleDisplays(int *plAnalog, int *plDigital, int *plFFT,
                                                             int *plHistogram, int *plSpread, int *plXY,
                                                             QWidget *poParent)
    : QVX_Dialog(poParent), m_aplCounts{plAnalog, plDigital, plFFT, plHistogram, plSpread, plXY}
{
    setObjectName(QStringLiteral("DlgCreateMultipleDisplays"));
    setWindowTitle(sMultiTr(QT_TRANSLATE_NOOP("DlgCreateMultipleDisplays", "Multiple Displays")));
    setWindowIcon(QIcon(QStringLiteral(":/resources/images/multipledisplays.png")));
    setModal(true);
    auto *poLayout = new QVBoxLayout(this);
    poLayout->setObjectName(QStringLiteral("verticalLayout"));
    struct Row
    {
        const char *pszLayout;
        const char *pszLabel;
        const char *pszText;
        const char *pszSpin;
    };
    // The order must match m_aplCounts, with digital at index 1, because lMaxCount gives the
    // larger limit to that index. A row moved here alone would write its number into another
    // type's count.
    static const Row aoRows[kTypes] = {
        {"poLayoutAnalog", "poLabelAnalog", QT_TRANSLATE_NOOP("DlgCreateMultipleDisplays", "Analog Displays"),
         "poSpinBoxAnalog"},
        {"poLayoutDigital", "poLabelDigital", QT_TRANSLATE_NOOP("DlgCreateMultipleDisplays", "Digital Displays"),
         "poSpinBoxDigital"},
        {"poLayoutFFT", "poLabelFFT", QT_TRANSLATE_NOOP("DlgCreateMultipleDisplays", "FFT Displays"), "poSpinBoxFFT"},
        {"poLayoutHist", "poLabelHist", QT_TRANSLATE_NOOP("DlgCreateMultipleDisplays", "Histogram Displays"),
         "poSpinBoxHist"},
        {"poLayoutSpread", "poLabelSpread", QT_TRANSLATE_NOOP("DlgCreateMultipleDisplays", "Spread Displays"),
         "poSpinBoxSpread"},
        {"poLayoutXY", "poLabelXY", QT_TRANSLATE_NOOP("DlgCreateMultipleDisplays", "X-Y Displays"), "poSpinBoxXY"},
    };
    for (int i = 0; i < kTypes; ++i) {
        auto *poRow = new QHBoxLayout();
        poRow->setObjectName(QString::fromLatin1(aoRows[i].pszLayout));
        auto *poLabel = new QLabel(sMultiTr(aoRows[i].pszText), this);
        poLabel->setObjectName(QString::fromLatin1(aoRows[i].pszLabel));
        poRow->addWidget(poLabel);
        m_apoSpins[i] = new QSpinBox(this);
        m_apoSpins[i]->setObjectName(QString::fromLatin1(aoRows[i].pszSpin));
        // Index 1 gets 0 to 64, the other rows 0 to 16.
        m_apoSpins[i]->setRange(0, lMaxCount(i));
        m_apoSpins[i]->setValue(0);
        m_apoSpins[i]->setFixedWidth(60);
        m_apoSpins[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // A number typed beyond the range is held to it when the box is left.
        m_apoSpins[i]->setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
        poLabel->setBuddy(m_apoSpins[i]);
        poRow->addWidget(m_apoSpins[i]);
        poLayout->addLayout(poRow);
    }
    auto *poButtons = new QHBoxLayout();
    poButtons->setObjectName(QStringLiteral("hboxLayout"));
    poButtons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto *poOk = new QPushButton(sMultiTr(QT_TRANSLATE_NOOP("DlgCreateMultipleDisplays", "Ok")), this);
    poOk->setObjectName(QStringLiteral("poButtonOk"));
    poOk->setMaximumSize(60, 22);
    // Enter triggers Ok. Cancel has autoDefault turned off below, so it does not take over the
    // Enter key when it gets the focus.
    poOk->setDefault(true);
    auto *poCancel = new QPushButton(sMultiTr(QT_TRANSLATE_NOOP("DlgCreateMultipleDisplays", "Cancel")), this);
    poCancel->setObjectName(QStringLiteral("poButtonCancel"));
    poCancel->setMaximumSize(60, 22);
    poCancel->setAutoDefault(false);
    poButtons->addWidget(poOk);
    poButtons->addWidget(poCancel);
    poLayout->addLayout(poButtons);
    connect(poCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Ok goes through slButtonOk instead of straight to accept, because the counts have to be
    // written first. Cancel goes to reject and leaves the caller's counts untouched.
    connect(poOk, &QPushButton::clicked, this, &QVX_DlgCreateMultipleDisplays::slButtonOk);
    resize(176, 210);
    sHelpDocument = QStringLiteral("setupmultipledisplays.html");
}

// Copies the boxes into the caller's integers in one pass. A type whose pointer is null still has
// its text interpreted, but its number goes nowhere.
void QVX_DlgCreateMultipleDisplays::slButtonOk()
{
    for (int i = 0; i < kTypes; ++i) {
        // Text still being typed counts as the user sees it, held to the range.
        m_apoSpins[i]->interpretText();
        // The limit is the one given to setRange, so 70 digital displays end as 64 and 20 of
        // another type as 16.
        if (m_aplCounts[i])
            *m_aplCounts[i] = std::clamp(m_apoSpins[i]->value(), 0, lMaxCount(i));
    }
    // Comes last, so the counts are complete by the time the caller sees the result.
    accept();
}
