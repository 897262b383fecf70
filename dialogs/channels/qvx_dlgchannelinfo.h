// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

#include <memory>
#include <vector>

class QVX_FileChannel;

namespace Ui {
class QVX_DlgChannelInfoClass;
}

// Read-only table of the stored properties of file channels: one column
// per channel (in the order given), one row per property. Rows that no
// channel fills are left out; a cell whose channel has no such property
// stays empty. Ctrl+C copies the first selected cell. GUI thread only.
class QVX_DlgChannelInfo : public QDialog
{
    Q_OBJECT

public:
    QVX_DlgChannelInfo(const std::vector<QVX_FileChannel*>& rvpoChannels, QWidget* poParent = nullptr);
    ~QVX_DlgChannelInfo() override;

protected:
    void keyPressEvent(QKeyEvent* poEvent) override;
    void showEvent(QShowEvent* poEvent) override;

private:
    void vAddColumn(QVX_FileChannel* poChannel, int lColumn, bool bAnySegmented);
    // Widens the dialog to show every column, within the screen.
    void vFitToColumns();
    void vSetInfoCell(int lRow, int lColumn, const QString& sText);

    std::unique_ptr<Ui::QVX_DlgChannelInfoClass> m_poUi;
    QStringList m_oRowLabels;
    // Each column's width for its contents, before the last one stretches.
    std::vector<int> m_vlContentWidths;
};
