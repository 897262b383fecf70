// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

#include "calculation/jobs/qvx_pluginapi.h"

class QButtonGroup;
class QCheckBox;
class QLabel;
class QPushButton;

/// The question a calculation plug-in asks while its job runs: kind 0 a
/// question answered "Yes" or "No", kind 1 one choice among radio buttons,
/// kind 2 several among check boxes, both confirmed with "Ok"; every kind
/// can be cancelled, which leaves the answer all zero. Texts: item 0 the
/// message, the others the choices; a choice containing "{checked}" starts
/// chosen (the marker is not shown). The answer record (the caller's) is
/// zeroed by the constructor and filled when the user answers. GUI thread;
/// run with exec().
class QVX_DlgPlugIn : public QDialog
{
    Q_OBJECT

public:
    QVX_DlgPlugIn(int lKind, const QStringList& lsTexts, PlugInQueryAnswer* poAnswer, QWidget* poParent = nullptr);

public Q_SLOTS:
    void slButtonYesClicked();
    void slButtonNoClicked();
    void slButtonOkClicked();
    void slRadioButtonClicked(int lId);

private:
    void vBuildForm();

    int m_lKind = 0;
    int m_lSelectedId = 0;
    QStringList m_lsTexts;
    PlugInQueryAnswer* m_poAnswer = nullptr;
    QList<QCheckBox*> m_lpoCheckBoxes;
    QLabel* m_poLabel = nullptr;
    QWidget* m_poWidget = nullptr;
    QPushButton* m_poButtonYes = nullptr;
    QPushButton* m_poButtonNo = nullptr;
    QPushButton* m_poButtonOk = nullptr;
    QPushButton* m_poButtonCancel = nullptr;
    QButtonGroup* m_poGroup = nullptr;
};
