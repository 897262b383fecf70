// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_basedisplay.h"

#include "qvx_documentation.h"

QVX_BaseDisplay::QVX_BaseDisplay(QWidget *poParent, Qt::WindowFlags oFlags)
    : QWidget(poParent, oFlags)
{
    sHelpDocument = QStringLiteral("analogdisplay.html");
}

int QVX_BaseDisplay::getDisplayType() const
{
    return 0;
}

void QVX_BaseDisplay::showHelpDocument()
{
    QVX_Documentation::poGetInstance()->vOpenHelpPage(sHelpDocument);
}
