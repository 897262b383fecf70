// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/display/qvx_dlgcommentsetup.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

// Lets the user choose one of four drawing styles for each of the two comment kinds, and a font
// size. One lambda builds both radio groups and gives each button its index as group id, so the id
// is the style number and setters and getters need no mapping. The constructor ends by calling the
// three setters, which leaves one button checked in each exclusive group, so the style getters
// have a valid id from the start. The caller sets the values before showing the dialog and reads
// them back after it was accepted; Cancel does not reset the controls.
QVX_DlgCommentSetup::QVX_DlgCommentSetup(QWidget* poParent) : QVX_Dialog(poParent)
{
    setObjectName(QStringLiteral("QVX_DlgCommentSetup"));
    setWindowTitle(tr("Setup Comments"));
    setModal(true);
    auto* poLayout = new QVBoxLayout(this);
    // The position in the array is the style number, so reordering the texts would change the
    // meaning of values the callers hold. QT_TR_NOOP only marks the texts; tr() in the loop below
    // translates them.
    const char* const apszChannel[4] = {QT_TR_NOOP("Draw border and position marker and comment text"),
                                        QT_TR_NOOP("Draw border and comment text"),
                                        QT_TR_NOOP("Draw position marker and text"), QT_TR_NOOP("Draw text")};
    const char* const apszDisplay[4] = {QT_TR_NOOP("Draw border, position marker and comment text"),
                                        QT_TR_NOOP("Draw border and comment text"),
                                        QT_TR_NOOP("Draw position marker and text"), QT_TR_NOOP("Draw text")};
    auto poGroup = [&](const QString& sTitle, const char* const* apszTexts, const QString& sPrefix) {
        auto* poBox = new QGroupBox(sTitle, this);
        auto* poBoxLayout = new QVBoxLayout(poBox);
        // The group belongs to the dialog and not to the box, and it is returned so that the
        // setters and getters can reach the buttons by id.
        auto* poButtons = new QButtonGroup(this);
        for (int i = 0; i < 4; ++i) {
            auto* poRadio = new QRadioButton(tr(apszTexts[i]), poBox);
            poRadio->setObjectName(sPrefix + QString::number(i));
            poButtons->addButton(poRadio, i);
            poBoxLayout->addWidget(poRadio);
        }
        poLayout->addWidget(poBox);
        return poButtons;
    };
    m_poChannelStyle = poGroup(tr("Channel based comments"), apszChannel, QStringLiteral("ChannelStyle"));
    m_poDisplayStyle = poGroup(tr("Display based comments"), apszDisplay, QStringLiteral("DisplayStyle"));
    auto* poForm = new QFormLayout();
    m_poFontSize = new QSpinBox(this);
    m_poFontSize->setObjectName(QStringLiteral("FontSizeSpin"));
    m_poFontSize->setRange(1, 100);
    poForm->addRow(tr("Comment font size"), m_poFontSize);
    poLayout->addLayout(poForm);
    auto* poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    poButtons->setObjectName(QStringLiteral("buttonBox"));
    connect(poButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    poLayout->addWidget(poButtons);
    // Both groups and the font box must exist by now, as the setters use them without a check.
    vSetChannelCommentStyle(0);
    vSetDisplayCommentStyle(0);
    vSetCommentFontSize(12);
}

void QVX_DlgCommentSetup::vSetChannelCommentStyle(int lStyle)
{
    // button() gives null for an unknown id, so the bound has to come before the call: -1 checks
    // button 0, and 7 checks button 3.
    m_poChannelStyle->button(qBound(0, lStyle, 3))->setChecked(true);
}

void QVX_DlgCommentSetup::vSetDisplayCommentStyle(int lStyle)
{
    m_poDisplayStyle->button(qBound(0, lStyle, 3))->setChecked(true);
}

// The spin box holds the value to its range of 1 to 100, so 0 becomes 1 and 250 becomes 100.
void QVX_DlgCommentSetup::vSetCommentFontSize(int lPoints) { m_poFontSize->setValue(lPoints); }

int QVX_DlgCommentSetup::lGetChannelCommentStyle() const { return m_poChannelStyle->checkedId(); }
int QVX_DlgCommentSetup::lGetDisplayCommentStyle() const { return m_poDisplayStyle->checkedId(); }
int QVX_DlgCommentSetup::lGetCommentFontSize() const { return m_poFontSize->value(); }
