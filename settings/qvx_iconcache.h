// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QIcon>
#include <QString>

/// Icons made from picture files (mostly resources), each file read once
/// for the whole program. The toolkit decodes every picture of a file the
/// moment an icon is made from it, and the same few pictures stand in many
/// tree rows, menus and displays: the start alone made almost 300 icons of
/// 166 files. An icon asked for off the GUI thread is made there and not
/// kept. The icons go when the application object does.
namespace QVX_IconCache {
QIcon oIcon(const QString &sFile);
/// The file icon provider's folder icon (as QFileIconProvider gives it),
/// looked up the first time it is painted or measured.
QIcon oFolderIcon();
}
