// SPDX-License-Identifier: GPL-3.0-or-later
#include "dialogs/panels/qvx_dlgoutputtext.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {
// Looks texts up under the context "DlgOutputText", the one the QT_TRANSLATE_NOOP marks in the
// constructor use. tr() would search under the class name QVX_DlgOutputText instead and miss them.
QString sTr(const char *pszText)
{
    return QCoreApplication::translate("DlgOutputText", pszText);
}

// Adds an empty column to poRow, which owns it from then on. A negative lSpacing leaves the
// spacing to the style.
QVBoxLayout *poColumn(QHBoxLayout *poRow, const char *pszName, int lSpacing)
{
    auto *po = new QVBoxLayout();
    po->setObjectName(QLatin1String(pszName));
    if (lSpacing >= 0)
        po->setSpacing(lSpacing);
    poRow->addLayout(po);
    return po;
}
} // namespace

QVX_DlgOutputText::QVX_DlgOutputText(QWidget *poParent)
    : QVX_SetupDialog(poParent)
{
    setObjectName(QStringLiteral("DlgOutputText"));
    resize(574, 327);
    setWindowTitle(sTr("Output"));
    auto *poOuter = new QVBoxLayout(this);
    poOuter->setObjectName(QStringLiteral("verticalLayout_3"));
    poOuter->setSpacing(2);
    poOuter->setContentsMargins(2, 2, 2, 2);
    poTextBrowser = new QTextBrowser(this);
    poTextBrowser->setObjectName(QStringLiteral("poTextBrowser"));
    poTextBrowser->setReadOnly(true);
    poOuter->addWidget(poTextBrowser);

    auto *poRow = new QHBoxLayout();
    poRow->setObjectName(QStringLiteral("horizontalLayout"));
    poOuter->addLayout(poRow);
    QPalette oBlue;
    for (QPalette::ColorGroup e : {QPalette::Active, QPalette::Inactive})
        oBlue.setColor(e, QPalette::Text, QColor(85, 85, 255));
    oBlue.setColor(QPalette::Disabled, QPalette::Text, QColor(106, 104, 100));
    // Puts a label above its field and stores both through the references, so the members are set
    // only once this has run. The text arrives as a plain pointer, so each caller has to mark its
    // literal with QT_TRANSLATE_NOOP to have it collected for translation.
    auto fnField = [this](QVBoxLayout *poColumnLayout, QLabel *&rpoLabel, const char *pszLabel, QLineEdit *&rpoField,
                          const char *pszField, const char *pszText) {
        rpoLabel = new QLabel(sTr(pszText), this);
        rpoLabel->setObjectName(QLatin1String(pszLabel));
        poColumnLayout->addWidget(rpoLabel);
        rpoField = new QLineEdit(this);
        rpoField->setObjectName(QLatin1String(pszField));
        poColumnLayout->addWidget(rpoField);
    };
    fnField(poColumn(poRow, "verticalLayout_2", 2), poLabelLoops, "poLabelLoops", poLineEditLoops, "poLineEditLoops",
            QT_TRANSLATE_NOOP("DlgOutputText", "Loops:"));
    fnField(poColumn(poRow, "verticalLayout", 2), poLabelTime, "poLabelTime", poLineEditTime, "poLineEditTime",
            QT_TRANSLATE_NOOP("DlgOutputText", "Elapsed Time:"));
    fnField(poColumn(poRow, "verticalLayout_4", -1), poLabelLoopsPerSecond, "poLabelLoopsPerSecond",
            poLineEditLoopsPerSecond, "poLineEditLoopsPerSecond", QT_TRANSLATE_NOOP("DlgOutputText", "Loops / second"));
    poLineEditLoops->setPalette(oBlue);
    poLineEditTime->setPalette(oBlue);
    // Has to come last: it touches all six loop widgets without a null test. The page starts with
    // them hidden.
    slShowLoopInfo(false);
}

void QVX_DlgOutputText::vAppendText(const QString &sText)
{
    poTextBrowser->append(sText);
    QScrollBar *poBar = poTextBrowser->verticalScrollBar();
    // Done on every append, so a reader who has scrolled up is taken back to the newest line.
    poBar->setValue(poBar->maximum());
}

void QVX_DlgOutputText::vSetLoopInfo(qlonglong llLoops, int lTime_s)
{
    poLineEditLoops->setText(QString::number(llLoops));
    // A negative time counts as zero and shows as 00:00:00.
    const int lSeconds = lTime_s < 0 ? 0 : lTime_s;
    // Each part is padded to two digits: 3725 s gives 3725 / 3600 = 1, then 125 / 60 = 2 and 3725
    // % 60 = 5, shown as 01:02:05.
    poLineEditTime->setText(QStringLiteral("%1:%2:%3")
                                .arg(lSeconds / 3600, 2, 10, QLatin1Char('0'))
                                .arg(lSeconds % 3600 / 60, 2, 10, QLatin1Char('0'))
                                .arg(lSeconds % 60, 2, 10, QLatin1Char('0')));
    // No rate before the first whole second.
    if (lTime_s > 0)
        poLineEditLoopsPerSecond->setText(QString::number(double(llLoops) / double(lTime_s), 'f', 2));
}

QString QVX_DlgOutputText::sGetText() const
{
    // The markup is dropped here, so a job name shown in bold comes back as bare text.
    return poTextBrowser->toPlainText();
}

QString QVX_DlgOutputText::sGetLoopCountText() const
{
    return poLineEditLoops->text();
}

QString QVX_DlgOutputText::sGetLoopTimeText() const
{
    return poLineEditTime->text();
}

QString QVX_DlgOutputText::sGetLoopsPerSecondText() const
{
    return poLineEditLoopsPerSecond->text();
}

void QVX_DlgOutputText::slShowLoopInfo(bool bState)
{
    // Emptied on showing only. Without it the rate of the previous loop would stand until the
    // first whole second, as vSetLoopInfo leaves that field alone for 0 s. After hiding, the
    // getters still return the last values.
    if (bState) {
        poLineEditLoops->clear();
        poLineEditTime->clear();
        poLineEditLoopsPerSecond->clear();
    }
    for (QWidget *po : std::initializer_list<QWidget *>{poLabelLoops, poLabelTime, poLabelLoopsPerSecond,
                                                        poLineEditLoops, poLineEditTime, poLineEditLoopsPerSecond})
        po->setVisible(bState);
}

void QVX_DlgOutputText::keyPressEvent(QKeyEvent *poEvent)
{
    // The base class has the first go at the key. Key events arrive accepted, so the relay below
    // happens only if the handling up there called ignore().
    QVX_SetupDialog::keyPressEvent(poEvent);
    if (!poEvent->isAccepted())
        Q_EMIT sigRelayKeyEvent(poEvent->key(), poEvent->modifiers());
}
