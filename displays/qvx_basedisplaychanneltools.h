// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QWidget>

class QAction;
class QButtonGroup;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVX_Channel;
class QVX_FileChannel;

// The small tool strip under a display's channel labels: group 0 holds the
// segment buttons, group 1 buttons that need a cursor locked to a channel
// with data, and an optional text label and colour button show the active
// cursor. The strip shows itself only when something on it applies.
// GUI thread only.
class QVX_BaseDisplayChannelTools : public QWidget
{
    Q_OBJECT

public:
    explicit QVX_BaseDisplayChannelTools(QWidget *poParent = nullptr);

    // A button for the action in group 0 or 1 (another group: laid out, in
    // no group); id -1 takes the next free id.
    QToolButton *addToolButton(QAction *poAction, int lGroup, int lId = -1);
    QToolButton *getToolButton(int lGroup, int lId) const;
    void addSeparator();
    // Only once: later calls change nothing.
    void addLabelAndButton(const QString &sText, QAction *poAction);
    void setBackgroundColor(QColor oColor);
    void setLabelAndButtonHidden(bool bHidden);
    void setGroupHidden(int lGroup, bool bHidden);
    // The selected channel decides the segment buttons, a cursor locked to
    // a channel with data the cursor buttons.
    void updateTools(QVX_Channel *poSelected, QVX_Channel *poLockedA, QVX_Channel *poLockedB);

    // The file channel whose segments the segment buttons walk: the
    // channel's own, for a digital bus that of its first line; null when none.
    static QVX_FileChannel *poSegmentSource(QVX_Channel *poChannel);

    QLabel *poGetTextLabel() const { return m_poTextLabel; }
    QToolButton *poGetColorButton() const { return m_poColorButton; }

public Q_SLOTS:
    void slSetVisibility(QVX_Channel *poChannel);

private:
    static bool bHasSegments(QVX_Channel *poChannel);
    QButtonGroup *poGroup(int lGroup) const;

    int m_lNextButtonId = 0;
    QHBoxLayout *m_poLayout;
    QLabel *m_poTextLabel = nullptr;
    QToolButton *m_poColorButton = nullptr;
    QButtonGroup *m_apoGroups[2];
};
