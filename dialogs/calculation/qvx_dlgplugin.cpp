// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/calculation/qvx_dlgplugin.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpacerItem>
#include <QVBoxLayout>

#include <cstring>

namespace {

const QString kChecked = QStringLiteral("{checked}");

QString sFormText(const char* pszText)
{
    return QCoreApplication::translate("QVX_DlgPlugInClass", pszText);
}

} // namespace

QVX_DlgPlugIn::QVX_DlgPlugIn(int lKind, const QStringList& lsTexts, PlugInQueryAnswer* poAnswer, QWidget* poParent)
    : QDialog(poParent), m_lKind(lKind), m_lsTexts(lsTexts), m_poAnswer(poAnswer)
{
    if (m_poAnswer)
        std::memset(m_poAnswer, 0, sizeof(*m_poAnswer));
    vBuildForm();

    connect(m_poButtonCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_poButtonYes, &QPushButton::clicked, this, &QVX_DlgPlugIn::slButtonYesClicked);
    connect(m_poButtonNo, &QPushButton::clicked, this, &QVX_DlgPlugIn::slButtonNoClicked);
    connect(m_poButtonOk, &QPushButton::clicked, this, &QVX_DlgPlugIn::slButtonOkClicked);

    if (m_lKind == 0) {
        m_poButtonOk->hide();
        m_poButtonCancel->hide();
        if (!m_lsTexts.isEmpty())
            m_poLabel->setText(m_lsTexts.at(0));
    } else if (m_lKind == 1) {
        m_poButtonYes->hide();
        m_poButtonNo->hide();
        if (!m_lsTexts.isEmpty()) {
            m_poLabel->setText(m_lsTexts.at(0));
            auto* poLayout = new QVBoxLayout(m_poWidget);
            m_poGroup = new QButtonGroup(this);
            int lChecked = 0;
            for (int j = 1; j < m_lsTexts.size(); ++j) {
                QString sText = m_lsTexts.at(j);
                if (sText.contains(kChecked)) {
                    sText.remove(kChecked);
                    lChecked = j;
                }
                auto* poRadio = new QRadioButton(sText, m_poWidget);
                poRadio->setObjectName(QStringLiteral("poRadioButton%1").arg(j));
                m_poGroup->addButton(poRadio, j);
                poLayout->addWidget(poRadio);
            }
            if (lChecked == 0) {
                m_poButtonOk->setEnabled(false);
            } else {
                m_poGroup->button(lChecked)->setChecked(true);
                m_lSelectedId = lChecked;
                m_poButtonOk->setEnabled(true);
            }
            connect(m_poGroup, &QButtonGroup::idClicked, this, &QVX_DlgPlugIn::slRadioButtonClicked);
        }
    } else if (m_lKind == 2) {
        m_poButtonYes->hide();
        m_poButtonNo->hide();
        if (!m_lsTexts.isEmpty()) {
            m_poLabel->setText(m_lsTexts.at(0));
            auto* poLayout = new QVBoxLayout(m_poWidget);
            // The answer has room for 64 values: no more items are offered.
            const int lItems = qMin(m_lsTexts.size() - 1, QVX_PLUGIN_MAX_QUERY_VALUES);
            for (int j = 1; j <= lItems; ++j) {
                QString sText = m_lsTexts.at(j);
                const bool bChecked = sText.contains(kChecked);
                sText.remove(kChecked);
                auto* poBox = new QCheckBox(sText, m_poWidget);
                poBox->setObjectName(QStringLiteral("poCheckBox%1").arg(j));
                poBox->setChecked(bChecked);
                m_lpoCheckBoxes.append(poBox);
                poLayout->addWidget(poBox);
            }
        }
    }
}

void QVX_DlgPlugIn::vBuildForm()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("QVX_DlgPlugInClass"));
    resize(344, 78);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    QFont oFont = font();
    oFont.setPointSize(8);
    setFont(oFont);
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setObjectName(QStringLiteral("verticalLayout"));
    poLayout->setSpacing(6);
    poLayout->setContentsMargins(11, 11, 11, 11);
    m_poLabel = new QLabel(this);
    m_poLabel->setObjectName(QStringLiteral("poLabel"));
    m_poLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    poLayout->addWidget(m_poLabel);
    m_poWidget = new QWidget(this);
    m_poWidget->setObjectName(QStringLiteral("poWidget"));
    m_poWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    poLayout->addWidget(m_poWidget);
    auto* poButtons = new QHBoxLayout();
    poButtons->setObjectName(QStringLiteral("horizontalLayout"));
    poButtons->setSpacing(6);
    poButtons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_poButtonYes = new QPushButton(sFormText("Yes"), this);
    m_poButtonYes->setObjectName(QStringLiteral("poButtonYes"));
    m_poButtonNo = new QPushButton(sFormText("No"), this);
    m_poButtonNo->setObjectName(QStringLiteral("poButtonNo"));
    m_poButtonOk = new QPushButton(sFormText("Ok"), this);
    m_poButtonOk->setObjectName(QStringLiteral("poButtonOk"));
    m_poButtonCancel = new QPushButton(sFormText("&Cancel"), this);
    m_poButtonCancel->setObjectName(QStringLiteral("poButtonCancel"));
    for (QPushButton* poButton : {m_poButtonYes, m_poButtonNo, m_poButtonOk, m_poButtonCancel}) {
        poButton->setAutoDefault(false);
        poButtons->addWidget(poButton);
    }
    poLayout->addLayout(poButtons);
    setWindowTitle(sFormText("Plug-In"));
}

void QVX_DlgPlugIn::slButtonYesClicked()
{
    if (m_poAnswer) {
        m_poAnswer->byAnswered = 1;
        m_poAnswer->lValueCount = 1;
        m_poAnswer->alValues[0] = 1;
    }
    accept();
}

void QVX_DlgPlugIn::slButtonNoClicked()
{
    if (m_poAnswer) {
        m_poAnswer->byAnswered = 1;
        m_poAnswer->lValueCount = 1;
        m_poAnswer->alValues[0] = 0;
    }
    accept();
}

void QVX_DlgPlugIn::slRadioButtonClicked(int lId)
{
    m_lSelectedId = lId;
    m_poButtonOk->setEnabled(true);
}

void QVX_DlgPlugIn::slButtonOkClicked()
{
    if (m_poAnswer) {
        m_poAnswer->byAnswered = 0;
        if (m_lKind == 1) {
            // No choice offered or chosen reports 0.
            m_poAnswer->byAnswered = 1;
            m_poAnswer->lValueCount = 1;
            m_poAnswer->alValues[0] = m_lSelectedId;
        } else if (m_lKind == 2) {
            m_poAnswer->byAnswered = 1;
            m_poAnswer->lValueCount = m_lpoCheckBoxes.size();
            for (int i = 0; i < m_lpoCheckBoxes.size(); ++i)
                m_poAnswer->alValues[i] = m_lpoCheckBoxes.at(i)->isChecked() ? 1 : 0;
        }
    }
    accept();
}
