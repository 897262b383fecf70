// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/dialogs/qvx_dlgcommentsetup.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace
{
// Builds a dialog that offers one drawing style for channel comments, one for display comments and
// a font size. The constructor makes both radio button groups from one table and gives each button
// its table index as id, so the id is the style number that the setters take and the getters
// return. The widgets hold the whole state: values go in before the dialog runs and are read from
// the same widgets afterwards. Restore Defaults is handled in its own slot and leaves the dialog
// open.
constexpr int kDefaultChannelStyle = 0;
constexpr int kDefaultDisplayStyle = 1;

void vSetupSpaced(QLayout* poLayout)
{
    poLayout->setSpacing(6);
    poLayout->setContentsMargins(11, 11, 11, 11);
}
}  // namespace

QVX_DlgCommentSetup::QVX_DlgCommentSetup(QWidget* poParent) : QVX_Dialog(poParent)
{
    setObjectName(QStringLiteral("QVX_DlgCommentSetup"));
    setWindowTitle(tr("Setup Comments"));
    setModal(true);
    resize(398, 364);
    auto* poLayout = new QVBoxLayout(this);
    poLayout->setObjectName(QStringLiteral("verticalLayout_3"));
    vSetupSpaced(poLayout);
    // The position of a name and its text in the arrays is the style number, so reordering them
    // would change what a handed-in style selects.
    struct Group
    {
        const char* pszBox;
        const char* pszTitle;
        const char* pszLayout;
        const char* pszButtons;
        const char* apszNames[4];
        const char* apszTexts[4];
    };
    // The table is static and filled once, so its texts are only marked for translation here; tr()
    // translates them each time a dialog is built.
    static const Group aoGroups[2] = {
        {"poChannelCommentGroupBox",
         QT_TR_NOOP("Channel based comments"),
         "verticalLayout_2",
         "poChCommentButtonGroup",
         {"poChCommentBorderPositionTextRadio", "poChCommentBorderTextRadio", "poChCommentPositionTextRadio",
          "poChCommentTextRadio"},
         {QT_TR_NOOP("Draw border and position marker and comment text"), QT_TR_NOOP("Draw border and comment text"),
          QT_TR_NOOP("Draw position marker and text"), QT_TR_NOOP("Draw text")}},
        {"poDispCommentGroupBox",
         QT_TR_NOOP("Display based comments"),
         "verticalLayout",
         "poDisplayCommentButtonGroup",
         {"poDisplayCommentBorderPositionTextRadio", "poDisplayCommentBorderTextRadio",
          "poDisplayCommentPositionTextRadio", "poDisplayCommentTextRadio"},
         {QT_TR_NOOP("Draw border, position marker and comment text"), QT_TR_NOOP("Draw border and comment text"),
          QT_TR_NOOP("Draw position marker and text"), QT_TR_NOOP("Draw text")}},
    };
    QButtonGroup* apoGroups[2] = {};
    for (int g = 0; g < 2; ++g) {
        const Group& o = aoGroups[g];
        auto* poBox = new QGroupBox(tr(o.pszTitle), this);
        poBox->setObjectName(QString::fromLatin1(o.pszBox));
        auto* poBoxLayout = new QVBoxLayout(poBox);
        poBoxLayout->setObjectName(QString::fromLatin1(o.pszLayout));
        vSetupSpaced(poBoxLayout);
        apoGroups[g] = new QButtonGroup(this);
        apoGroups[g]->setObjectName(QString::fromLatin1(o.pszButtons));
        for (int i = 0; i < 4; ++i) {
            auto* poRadio = new QRadioButton(tr(o.apszTexts[i]), poBox);
            poRadio->setObjectName(QString::fromLatin1(o.apszNames[i]));
            // The explicit id makes checkedId() a style number: "Draw position marker and text"
            // sits at index 2 and reports 2. Without it the group would hand out negative ids.
            apoGroups[g]->addButton(poRadio, i);
            poBoxLayout->addWidget(poRadio);
        }
        poLayout->addWidget(poBox);
    }
    // Entry 0 of the table must stay the channel group and entry 1 the display group.
    m_poChannelStyle = apoGroups[0];
    m_poDisplayStyle = apoGroups[1];
    auto* poFontBox = new QGroupBox(tr("Comment font size"), this);
    poFontBox->setObjectName(QStringLiteral("poFontSizeGroupBox"));
    auto* poFontLayout = new QVBoxLayout(poFontBox);
    poFontLayout->setObjectName(QStringLiteral("verticalLayout_4"));
    vSetupSpaced(poFontLayout);
    m_poFontSize = new QSpinBox(poFontBox);
    m_poFontSize->setObjectName(QStringLiteral("poFontSizeSpinBox"));
    // The spin box clamps later values to this range: 0 becomes 1 and 120 becomes 99.
    m_poFontSize->setRange(1, 99);
    m_poFontSize->setValue(12);
    poFontLayout->addWidget(m_poFontSize);
    poLayout->addWidget(poFontBox);
    m_poButtons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::RestoreDefaults, this);
    m_poButtons->setObjectName(QStringLiteral("poButtonBox"));
    poLayout->addWidget(m_poButtons);
    connect(m_poButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_poButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // clicked comes for OK and Cancel too, next to accepted and rejected; Restore Defaults emits
    // neither of those, so this is its only route.
    connect(m_poButtons, &QDialogButtonBox::clicked, this, &QVX_DlgCommentSetup::slButtonClicked);
    // The groups are exclusive, so once a button is checked here a click can move the choice but
    // not clear it.
    m_poChannelStyle->button(kDefaultChannelStyle)->setChecked(true);
    m_poDisplayStyle->button(kDefaultDisplayStyle)->setChecked(true);
    sHelpDocument = QStringLiteral("setupsetupcomment.html");
}

void QVX_DlgCommentSetup::vSetChannelCommentStyle(int lStyle)
{
    // button() returns null for an unknown id such as 4, and the earlier choice then stays.
    if (QAbstractButton* po = m_poChannelStyle->button(lStyle))
        po->setChecked(true);
}

void QVX_DlgCommentSetup::vSetDisplayCommentStyle(int lStyle)
{
    if (QAbstractButton* po = m_poDisplayStyle->button(lStyle))
        po->setChecked(true);
}

void QVX_DlgCommentSetup::vSetFontSize(int lPoints)
{
    m_poFontSize->setValue(lPoints);
}

int QVX_DlgCommentSetup::lGetChannelCommentStyle() const
{
    return m_poChannelStyle->checkedId();
}

int QVX_DlgCommentSetup::lGetDisplayCommentStyle() const
{
    return m_poDisplayStyle->checkedId();
}

int QVX_DlgCommentSetup::lGetFontSize() const
{
    return m_poFontSize->value();
}

void QVX_DlgCommentSetup::slButtonClicked(QAbstractButton* poButton)
{
    // OK and Cancel also arrive here and must not reset the styles.
    if (poButton != m_poButtons->button(QDialogButtonBox::RestoreDefaults))
        return;
    m_poChannelStyle->button(kDefaultChannelStyle)->setChecked(true);
    m_poDisplayStyle->button(kDefaultDisplayStyle)->setChecked(true);
}
