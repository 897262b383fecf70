// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/qvx_iconcache.h"

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QHash>
#include <QIconEngine>
#include <QPainter>
#include <QThread>

#include <functional>
#include <utility>

namespace {

QHash<QString, QIcon> *s_poIcons = nullptr;

// Pixmaps must not outlive the application object.
void vDropIcons()
{
    delete s_poIcons;
    s_poIcons = nullptr;
}

// An icon made the first time it is asked for anything (painted, sized,
// checked for a picture), by its loader. All answers come from the icon the
// loader makes, so the pictures, their sizes and the generated disabled and
// selected looks are the same. Only for a device pixel ratio of one on
// icons, which is what the program uses: with high-resolution pixmaps the
// toolkit scales sizes on the way in and would scale them again in the
// inner icon.
class DeferredIconEngine : public QIconEngine
{
public:
    // bNullBeforeLoad: whether "is it null" makes the icon (or is answered
    // "no" until something else made it).
    DeferredIconEngine(std::function<QIcon()> fnLoad, QString sKey, bool bNullBeforeLoad)
        : m_fnLoad(std::move(fnLoad)), m_sKey(std::move(sKey)), m_bNullBeforeLoad(bNullBeforeLoad)
    {
    }
    DeferredIconEngine(const DeferredIconEngine &) = default;

    void paint(QPainter *poPainter, const QRect &oRect, QIcon::Mode eMode, QIcon::State eState) override
    {
        // As the toolkit's own picture icons paint: the caller has already
        // fitted the rectangle to the icon, so it is not fitted once more
        // (that would round a wide picture smaller again).
        poPainter->drawPixmap(oRect, oLoaded().pixmap(oRect.size(), eMode, eState));
    }
    QSize actualSize(const QSize &oSize, QIcon::Mode eMode, QIcon::State eState) override
    {
        return oLoaded().actualSize(oSize, eMode, eState);
    }
    QPixmap pixmap(const QSize &oSize, QIcon::Mode eMode, QIcon::State eState) override
    {
        return oLoaded().pixmap(oSize, eMode, eState);
    }
    void addPixmap(const QPixmap &oPixmap, QIcon::Mode eMode, QIcon::State eState) override
    {
        oLoaded().addPixmap(oPixmap, eMode, eState);
    }
    void addFile(const QString &sFile, const QSize &oSize, QIcon::Mode eMode, QIcon::State eState) override
    {
        oLoaded().addFile(sFile, oSize, eMode, eState);
    }
    QString key() const override { return m_sKey; }
    QIconEngine *clone() const override { return new DeferredIconEngine(*this); }
    QList<QSize> availableSizes(QIcon::Mode eMode, QIcon::State eState) const override
    {
        return oLoaded().availableSizes(eMode, eState);
    }
    QString iconName() const override { return oLoaded().name(); }
    void virtual_hook(int lId, void *pvData) override
    {
        if (lId == QIconEngine::IsNullHook) {
            *static_cast<bool *>(pvData) =
                m_bNullBeforeLoad ? oLoaded().isNull() : (m_bLoaded && m_oIcon.isNull());
            return;
        }
        QIconEngine::virtual_hook(lId, pvData);
    }

private:
    QIcon &oLoaded() const
    {
        if (!m_bLoaded) {
            m_oIcon = m_fnLoad();
            m_bLoaded = true;
        }
        return m_oIcon;
    }

    std::function<QIcon()> m_fnLoad;
    QString m_sKey;
    bool m_bNullBeforeLoad;
    mutable QIcon m_oIcon;
    mutable bool m_bLoaded = false;
};

// A picture file's icon reads the file when first asked: the toolkit decodes
// every picture of a file when the icon is made, and at the start that was
// every icon of every menu, hidden tool bar and page behind a tab. Only for
// the picture formats the program's icons come in (other formats may have
// icon engines of their own).
QIcon oDeferredFileIcon(const QString &sFile)
{
    return QIcon(new DeferredIconEngine([sFile] { return QIcon(sFile); }, QStringLiteral("QVX_FileIconEngine"), true));
}

// The file icon provider's folder icon is asked of the style the first time
// it is painted or measured. Making it looks the folder up in the desktop's
// icon theme (a search through the theme's folders that cost a tenth of the
// start) although the button that shows it may sit unseen behind a tool
// bar's extension. It is never null: without a theme the style falls back
// to pictures of the toolkit's own, so that answer needs no look-up (a push
// button asks it to size itself).
QIcon oDeferredFolderIcon()
{
    return QIcon(new DeferredIconEngine([] { return QFileIconProvider().icon(QFileIconProvider::Folder); },
                                        QStringLiteral("QVX_FolderIconEngine"), false));
}

}  // namespace

QIcon QVX_IconCache::oFolderIcon()
{
    if (QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps))
        return QFileIconProvider().icon(QFileIconProvider::Folder);
    return oDeferredFolderIcon();
}

QIcon QVX_IconCache::oIcon(const QString &sFile)
{
    const QCoreApplication *poApp = QCoreApplication::instance();
    if (sFile.isEmpty() || !poApp || QThread::currentThread() != poApp->thread())
        return sFile.isEmpty() ? QIcon() : QIcon(sFile);
    if (!s_poIcons) {
        s_poIcons = new QHash<QString, QIcon>();
        qAddPostRoutine(vDropIcons);
    }
    auto it = s_poIcons->find(sFile);
    if (it == s_poIcons->end()) {
        const bool bDeferred = !QCoreApplication::testAttribute(Qt::AA_UseHighDpiPixmaps)
                               && (sFile.endsWith(QLatin1String(".png"), Qt::CaseInsensitive)
                                   || sFile.endsWith(QLatin1String(".ico"), Qt::CaseInsensitive));
        it = s_poIcons->insert(sFile, bDeferred ? oDeferredFileIcon(sFile) : QIcon(sFile));
    }
    return it.value();
}
