// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;

/// The project's own stand-in for the maker's control centre: lists the
/// demo cards of the simulated driver's setup file ("[Demo Card # NN]"
/// sections of "$HOME/.krvm_drv/krvm_drv.conf", NN 01 to 99), adds the next
/// one (digitizer, generator or digital I/O with its memory) and removes
/// one. The file is edited only through the driver setup access of
/// QVX_Interface, which rewrites it whole; sections it cannot read are
/// shown as such and left as they are. GUI thread only.
class QVX_ControlCenterWindow : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxCards = 99;

    explicit QVX_ControlCenterWindow(QWidget *poParent = nullptr);

    /// "Demo Card # 01" ... "Demo Card # 99".
    static QString sSectionName(int lNumber);

public Q_SLOTS:
    /// Reads the file again.
    void slRefresh();
    void slAddCard();
    void slRemoveCard();

private:
    void vSetMessage(const QString &s, bool bError);

    QListWidget *poListCards = nullptr;
    QComboBox *poComboBoxType = nullptr;
    QSpinBox *poSpinBoxMemory = nullptr;
    QPushButton *poButtonAdd = nullptr;
    QPushButton *poButtonRemove = nullptr;
    QLabel *poLabelMessage = nullptr;
};
