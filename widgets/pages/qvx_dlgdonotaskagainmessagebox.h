// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMessageBox>

class QCheckBox;

/// A message box with one more check box, "Remember and do not ask again".
/// The box only reports the check box; the caller stores the choice and skips
/// the question next time. GUI thread only.
class QVX_DlgDoNotAskAgainMessageBox : public QMessageBox
{
    Q_OBJECT

public:
    QVX_DlgDoNotAskAgainMessageBox(Icon eIcon, QWidget *poParent = nullptr);
    QVX_DlgDoNotAskAgainMessageBox(Icon eIcon, const QString &sTitle, const QString &sText,
                                   StandardButtons oButtons = NoButton,
                                   QWidget *poParent = nullptr,
                                   Qt::WindowFlags oFlags = Qt::Dialog
                                                            | Qt::MSWindowsFixedSizeDialogHint);

    bool isDoNotAskAgainChecked() const;

    /// Runs a fixed-size box modally and returns the pressed button. The
    /// check-box state is written to *pbDoNotAskAgain (when not null) whatever
    /// button was pressed.
    static StandardButton execMessageBox(Icon eIcon, bool *pbDoNotAskAgain, QWidget *poParent,
                                         const QString &sTitle, const QString &sText,
                                         StandardButtons oButtons,
                                         StandardButton eDefaultButton = NoButton);
    static StandardButton question(bool *pbDoNotAskAgain, QWidget *poParent,
                                   const QString &sTitle, const QString &sText,
                                   StandardButtons oButtons = StandardButtons(Yes | No),
                                   StandardButton eDefaultButton = NoButton);
    static StandardButton warning(bool *pbDoNotAskAgain, QWidget *poParent,
                                  const QString &sTitle, const QString &sText,
                                  StandardButtons oButtons = Ok,
                                  StandardButton eDefaultButton = NoButton);

private:
    void vAddCheckBox();

    QCheckBox *m_poCheckBoxDoNotAsk = nullptr;
};
