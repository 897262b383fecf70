// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QTextDocument>

#include <functional>

class QUrl;

// The text document of a report text. It reads no file itself: an image
// comes from the image source the owner gives (which applies the report's
// rules for image files), every other resource (a style sheet, a page) is
// refused. Without a source no image is read; an image not given is an
// empty pixel. Thread of its owner.
class QVX_ReportTextDocument : public QTextDocument
{
public:
    // The image a name of the text stands for; a null image for none.
    using ImageSource = std::function<QImage(const QUrl& oName)>;
    explicit QVX_ReportTextDocument(ImageSource fnImages = ImageSource(), QObject* poParent = nullptr);

    // The source of the editor, which shows what image elements show: the
    // local file a name gives, read only as a bounded image
    // (QVX_ReportImageFile).
    static QImage oLocalImage(const QUrl& oName);

protected:
    QVariant loadResource(int lType, const QUrl& oName) override;

private:
    ImageSource m_fnImages;
};
