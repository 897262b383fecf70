// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <vector>

#include "widgets/qvx_dialog.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVX_FileChannel;

// The visible-area dialog of one axis: a minimum and a maximum. Kind 0 is
// the X axis (values in microseconds, with the displayed file channels to
// read sample positions from); kinds 1 (frequencies) and 2 (bin values) an X
// axis in the given unit; kind 3 a Y scale in the given unit. OK is
// enabled only while both values are finite numbers and minimum < maximum,
// so an empty range never leaves the dialog. Modal, GUI thread.
class QVX_DlgZoomTo : public QVX_Dialog
{
    Q_OBJECT

public:
    // The channels are not owned; they must outlive the dialog.
    QVX_DlgZoomTo(int lKind, const std::vector<QVX_FileChannel*>& vpoChannels, QWidget* poParent,
                  double dMin, double dMax);
    QVX_DlgZoomTo(int lKind, const QString& sUnit, QWidget* poParent, double dMin, double dMax);

    // The values entered (valid once accepted).
    double dGetMin() const { return m_dMin; }
    double dGetMax() const { return m_dMax; }

private:
    void vBuild(const QString& sUnit, double dMin, double dMax);
    void vCheck();
    void vShowSamples();

    int m_lKind;
    std::vector<QVX_FileChannel*> m_vpoChannels;
    double m_dMin = 0;
    double m_dMax = 0;
    QLineEdit* m_poMin = nullptr;
    QLineEdit* m_poMax = nullptr;
    QComboBox* m_poChannel = nullptr;
    QLabel* m_poSamples = nullptr;
    QPushButton* m_poOk = nullptr;
};
