// SPDX-License-Identifier: GPL-3.0-or-later
#include "project/projectinfocombobox.h"

#include <QDebug>
#include <QStringList>

namespace {
const QString sNoChoice() { return QStringLiteral(" --- "); }
}  // namespace

ProjectInfoComboBox::ProjectInfoComboBox(const ProjectInfoField& oField, QLabel* poLabelWidget, QWidget* poParent)
    : QComboBox(poParent), ProjectInfoElement(oField, poLabelWidget)
{
    QStringList lsItems = oField.sItems.split(QLatin1Char(';'));
    if (lsItems.size() > kMaxEntries) {
        qWarning().noquote() << "Info field" << oField.sKey << "lists" << lsItems.size() << "entries; kept the first"
                             << kMaxEntries;
        lsItems.erase(lsItems.begin() + kMaxEntries, lsItems.end());
    }
    bool bCut = false;
    for (QString& sItem : lsItems) {
        if (sItem.size() > kMaxEntryLength) {
            sItem.truncate(kMaxEntryLength);
            bCut = true;
        }
    }
    if (bCut)
        qWarning().noquote() << "Info field" << oField.sKey << "has entries longer than" << kMaxEntryLength
                             << "characters; they were cut";
    if (bMandatory)
        lsItems.prepend(sNoChoice());
    addItems(lsItems);

    int lIndex = -1;
    if (!oField.sValue.isEmpty())
        lIndex = findText(oField.sValue, Qt::MatchExactly | Qt::MatchCaseSensitive);
    else
        lIndex = findText(oField.sRange, Qt::MatchExactly | Qt::MatchCaseSensitive);
    setCurrentIndex(lIndex < 0 ? 0 : lIndex);
    setToolTip(sPlainToolTip(oField.sToolTip));
    if (bMandatory) {
        connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, &ProjectInfoComboBox::slVerify);
        slVerify();
    }
    connect(this, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        if (!bSetting)
            Q_EMIT sigUpdate();
    });
}

void ProjectInfoComboBox::vSetText(const QString& sText)
{
    const int lIndex = findText(sText, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (lIndex < 0)
        return;
    bSetting = true;
    setCurrentIndex(lIndex);
    bSetting = false;
}

QString ProjectInfoComboBox::sGetText() const { return currentText(); }

void ProjectInfoComboBox::slVerify()
{
    bValid = currentIndex() > 0;
    vShowLabel();
    Q_EMIT sigVerify();
}
