// SPDX-License-Identifier: GPL-3.0-or-later
#include "qvx_project.h"

QVX_Project::QVX_Project(QVX_MainWindow* poMainWindow, QVX_Control* poControl)
    : QObject(nullptr), m_poMainWindow(poMainWindow), m_poControl(poControl)
{
}

QVX_Project::~QVX_Project() = default;
