// SPDX-License-Identifier: GPL-3.0-or-later
#include "displays/qvx_basedisplaychanneltools.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

#include "settings/devices/qvx_channel.h"
#include "settings/devices/qvx_devdichannel.h"
#include "settings/devices/qvx_digitalbus.h"
#include "settings/devices/qvx_filechannel.h"
#include "settings/devices/qvx_filedichannel.h"

// Shows or hides a strip of tool buttons according to what the selected and the cursor-locked
// channels offer. Buttons can join one of two non-exclusive groups, and visibility is switched per
// group. updateTools sets both groups, the text label and the strip itself; slSetVisibility
// refreshes just the segment group and takes the rest from the hidden flags left by earlier calls.
// Whether a channel has segments is judged through poSegmentSource, which also looks inside a
// digital bus.
QVX_BaseDisplayChannelTools::QVX_BaseDisplayChannelTools(QWidget *poParent)
    : QWidget(poParent), m_poLayout(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("channelTools"));
    m_poLayout->setContentsMargins(0, 0, 0, 0);
    m_poLayout->setSpacing(2);
    for (QButtonGroup *&po : m_apoGroups) {
        po = new QButtonGroup(this);
        // QButtonGroup is exclusive by default, which would let checking one button uncheck its
        // neighbours.
        po->setExclusive(false);
    }
}

QButtonGroup *QVX_BaseDisplayChannelTools::poGroup(int lGroup) const
{
    // An index outside the array yields null, and the callers then leave the groups alone.
    return lGroup == 0 || lGroup == 1 ? m_apoGroups[lGroup] : nullptr;
}

QToolButton *QVX_BaseDisplayChannelTools::addToolButton(QAction *poAction, int lGroup, int lId)
{
    auto *poButton = new QToolButton(this);
    poButton->setDefaultAction(poAction);
    poButton->setIconSize(QSize(22, 10));
    poButton->setStyleSheet(QStringLiteral("border: 0px; margin: 0px; padding: 0px;"));
    poButton->setMinimumHeight(10);
    poButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_poLayout->addWidget(poButton);
    // One counter serves both groups: the first two automatic buttons get 0 and 1 even if they sit
    // in different groups. Passing -1 on to QButtonGroup would make it hand out negative ids of
    // its own.
    if (lId == -1)
        lId = m_lNextButtonId++;
    if (QButtonGroup *po = poGroup(lGroup))
        po->addButton(poButton, lId);
    return poButton;
}

QToolButton *QVX_BaseDisplayChannelTools::getToolButton(int lGroup, int lId) const
{
    QButtonGroup *po = poGroup(lGroup);
    return po ? qobject_cast<QToolButton *>(po->button(lId)) : nullptr;
}

void QVX_BaseDisplayChannelTools::addSeparator() { m_poLayout->addSpacing(5); }

void QVX_BaseDisplayChannelTools::addLabelAndButton(const QString &sText, QAction *poAction)
{
    if (m_poTextLabel && m_poColorButton)
        return;
    if (!m_poTextLabel) {
        m_poTextLabel = new QLabel(sText, this);
        m_poTextLabel->setMinimumHeight(10);
        m_poTextLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Minimum);
        m_poLayout->addWidget(m_poTextLabel);
    }
    if (!m_poColorButton) {
        m_poColorButton = new QToolButton(this);
        m_poColorButton->setDefaultAction(poAction);
        m_poColorButton->setMinimumHeight(10);
        m_poLayout->addWidget(m_poColorButton);
    }
}

void QVX_BaseDisplayChannelTools::setBackgroundColor(QColor oColor)
{
    if (m_poColorButton)
        m_poColorButton->setStyleSheet(QStringLiteral("background-color: %1").arg(oColor.name()));
}

void QVX_BaseDisplayChannelTools::setLabelAndButtonHidden(bool bHidden)
{
    if (m_poTextLabel && m_poColorButton) {
        m_poTextLabel->setHidden(bHidden);
        m_poColorButton->setHidden(bHidden);
    }
}

void QVX_BaseDisplayChannelTools::setGroupHidden(int lGroup, bool bHidden)
{
    if (QButtonGroup *po = poGroup(lGroup))
        for (QAbstractButton *poButton : po->buttons())
            poButton->setHidden(bHidden);
}

QVX_FileChannel *QVX_BaseDisplayChannelTools::poSegmentSource(QVX_Channel *poChannel)
{
    if (!poChannel)
        return nullptr;
    if (QVX_DigitalBus *poBus = poChannel->poToDigitalBus()) {
        if (QVX_DevDIChannel *poLine = poBus->poGetDevDIChannel(0))
            return poLine->poGetFileChannel();
        return poBus->poGetFileDIChannel(0u);
    }
    return poChannel->poGetFileChannel();
}

bool QVX_BaseDisplayChannelTools::bHasSegments(QVX_Channel *poChannel)
{
    QVX_FileChannel *poFile = poSegmentSource(poChannel);
    return poFile && poFile->dwGetNumSegments() != 0;
}

void QVX_BaseDisplayChannelTools::updateTools(QVX_Channel *poSelected, QVX_Channel *poLockedA, QVX_Channel *poLockedB)
{
    const bool bSegments = bHasSegments(poSelected);
    // A digital bus counts as data even without a file channel.
    auto fnHasData = [](QVX_Channel *po) { return po && (po->poGetFileChannel() || po->poToDigitalBus()); };
    const bool bCursorData = fnHasData(poLockedA) || fnHasData(poLockedB);
    setGroupHidden(0, !bSegments);
    setGroupHidden(1, !bCursorData);
    setLabelAndButtonHidden(!bCursorData);
    setVisible(bCursorData || bSegments);
}

void QVX_BaseDisplayChannelTools::slSetVisibility(QVX_Channel *poChannel)
{
    const bool bSegments = bHasSegments(poChannel);
    setGroupHidden(0, !bSegments);
    const QList<QAbstractButton *> lpoCursor = m_apoGroups[1]->buttons();
    // An empty group must count as not shown; the loop below would otherwise leave the flag true.
    bool bCursorShown = !lpoCursor.isEmpty();
    // isHidden reads the button's own flag. isVisible would be false for the children of a hidden
    // strip, which then could not reappear.
    for (QAbstractButton *po : lpoCursor)
        bCursorShown = bCursorShown && !po->isHidden();
    const bool bLabelShown = m_poTextLabel && !m_poTextLabel->isHidden();
    setVisible(bSegments || bCursorShown || bLabelShown);
}
