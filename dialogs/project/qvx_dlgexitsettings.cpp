// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/project/qvx_dlgexitsettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "project/qvx_project.h"

// Builds the exit question and translates its combo boxes into numeric choices. Both constructors
// go through vBuild, which creates only the boxes that are asked for; a box left out stays null,
// and the getters read null as 0. The buttons end the dialog with result 1, 0 or 2, and lChoice
// lets a selection count only for 1. The getters are therefore meant to be read after the dialog
// has ended.
QVX_DlgExitSettings::QVX_DlgExitSettings(bool bAskUserFile, QVX_Project *poProject, QWidget *poParent)
    : QDialog(poParent)
{
    vBuild(bAskUserFile, false, poProject);
}

QVX_DlgExitSettings::QVX_DlgExitSettings(bool bAskUserFile, bool bAskSetup, QWidget *poParent)
    : QDialog(poParent)
{
    vBuild(bAskUserFile, bAskSetup, nullptr);
}

// A non-null poProject selects the project row and takes precedence over bAskSetup, so at most one
// of m_poProject and m_poSetup exists.
void QVX_DlgExitSettings::vBuild(bool bAskUserFile, bool bAskSetup, QVX_Project *poProject)
{
    setObjectName(QStringLiteral("QVX_DlgExitSettings"));
    setWindowTitle(tr("Exit"));
    auto *poLayout = new QVBoxLayout(this);
    poLayout->addWidget(new QLabel(tr("What shall be stored before the program ends?"), this));
    auto *poForm = new QFormLayout();
    poLayout->addLayout(poForm);

    if (bAskUserFile) {
        m_poUserFile = new QComboBox(this);
        m_poUserFile->setObjectName(QStringLiteral("poComboUserFile"));
        // The entry order is the return value of lGetUserFileChoice, so reordering the entries
        // changes what callers receive. The same holds for lsStore below.
        m_poUserFile->addItems({tr("Nothing"), tr("Layout and settings"), tr("Settings only")});
        m_poUserFile->setCurrentIndex(1);
        poForm->addRow(tr("User file:"), m_poUserFile);
    }
    const QStringList lsStore = {tr("Nothing"), tr("Overwrite"), tr("Save under a new name")};
    if (poProject) {
        m_poProject = new QComboBox(this);
        m_poProject->setObjectName(QStringLiteral("poComboProject"));
        m_poProject->addItems(lsStore);
        m_poProject->setCurrentIndex(1);
        poForm->addRow(tr("Project:"), m_poProject);
    } else if (bAskSetup) {
        m_poSetup = new QComboBox(this);
        m_poSetup->setObjectName(QStringLiteral("poComboSetup"));
        m_poSetup->addItems(lsStore);
        m_poSetup->setCurrentIndex(1);
        poForm->addRow(tr("Setup:"), m_poSetup);
    }
    m_poRemember = new QCheckBox(tr("Remember the user file choice"), this);
    m_poRemember->setObjectName(QStringLiteral("poCheckRemember"));
    // Without a user file row there is no choice to remember; this relies on m_poUserFile having
    // been set above.
    m_poRemember->setEnabled(m_poUserFile != nullptr);
    poLayout->addWidget(m_poRemember);

    auto *poButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Discard |
                                               QDialogButtonBox::Cancel,
                                           this);
    connect(poButtons, &QDialogButtonBox::accepted, this, [this] { done(1); });
    connect(poButtons, &QDialogButtonBox::rejected, this, [this] { done(0); });
    // Discard has the destructive role, for which the button box emits neither accepted nor
    // rejected, so its click is connected separately.
    connect(poButtons->button(QDialogButtonBox::Discard), &QPushButton::clicked, this, [this] { done(2); });
    poLayout->addWidget(poButtons);
}

// Maps a box to its index, with 0 for a box that was not created, a dialog not ended with OK, or
// no current entry (index -1). With "Save under a new name" selected, OK gives 2, while Cancel and
// Discard give 0.
int32_t QVX_DlgExitSettings::lChoice(const QComboBox *poCombo) const
{
    if (!poCombo || result() != 1)
        return 0;
    return poCombo->currentIndex() < 0 ? 0 : poCombo->currentIndex();
}

int32_t QVX_DlgExitSettings::lGetUserFileChoice() const
{
    return lChoice(m_poUserFile);
}

int32_t QVX_DlgExitSettings::lGetSetupChoice() const
{
    return lChoice(m_poSetup);
}

int32_t QVX_DlgExitSettings::lGetProjectChoice() const
{
    return lChoice(m_poProject);
}

// Depends on the tick and on the user file having been asked, not on the modal result, unlike the
// choices.
bool QVX_DlgExitSettings::bRememberChoice() const
{
    return m_poUserFile && m_poRemember->isChecked();
}
