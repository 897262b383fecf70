// SPDX-License-Identifier: GPL-3.0-or-later
#ifndef COMBOSELECTBUTTONBOX_H
#define COMBOSELECTBUTTONBOX_H

#include <QWidget>

class QComboBox;
class QPushButton;

// A combo box with a narrow "..." button (20 pixels) at its right; both report the
// identifier the owner gave the box.
class ComboSelectButtonBox : public QWidget
{
    Q_OBJECT

public:
    ComboSelectButtonBox(int lIdentifier, QWidget *poParent = nullptr);

    // Selects the first entry whose text equals sText exactly (case-sensitive);
    // nothing happens without one. No signal of the box is emitted.
    void setCurrentText(const QString &sText);
    // Appends the entries (owners call it once) and widens the drop-down list to the
    // widest of them plus 40 pixels.
    void setItems(const QStringList &lsItems);

    const int lId;

Q_SIGNALS:
    void sigButtonClicked(int lIdentifier);
    // The user chose an entry.
    void sigComboBoxItemChanged(int lIdentifier, const QString &sText);

public Q_SLOTS:
    void slButtonClicked();
    void slComboBoxItemChanged(const QString &sItemText);

protected:
    void resizeEvent(QResizeEvent *poEvent) override;

private:
    QComboBox *m_poComboBox;
    QPushButton *m_poButton;
};

#endif
