// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef QVX_DLGCHANNELS_H
#define QVX_DLGCHANNELS_H

#include <QStringList>

#include "qvx_setupdialog.h"

class QIcon;
class QVX_Settings;
class QVX_CalculationControl;

// Page of the "Input Channels" dock: the tree of input, file and calculated channels.
// The page is empty until its subsystem is built: the dock shows it without
// any setting, and its slots change nothing.
class QVX_DlgChannels : public QVX_SetupDialog
{
    Q_OBJECT

public:
    QVX_DlgChannels(QVX_Settings *poSettings, QVX_CalculationControl *poCalcControl, QWidget *poParent = nullptr, Qt::WindowFlags oFlags = Qt::WindowFlags());

    // Sets the page's texts again after a language change.
    void retranslate();

    // Offers one calculation type for the channels of the tree.
    void vAddCalculationType(const QString &sName, const QString &sShortName, const QString &sGroupName,
                             const QIcon &oIcon, int lJobTypeId);
    // Short names of the offered calculation types, in the order they were added.
    const QStringList &lsGetCalculationTypes() const { return m_lsCalculationTypes; }

public Q_SLOTS:
    void slUpdate();
    void slUpdateDIChEnableStates();
    // Calculation progress of a channel in percent; the tree shows none yet.
    void slSetChCalcProgress(const QString &sChannel, unsigned int dwPercent);

protected:
    // Key presses the page does not use go to the main window (sigRelayKeyEvent).
    void keyPressEvent(QKeyEvent *poEvent) override;

private:
    QStringList m_lsCalculationTypes;
};

#endif
