// SPDX-License-Identifier: GPL-3.0-or-later
// Icons of the program-wide icon cache against icons the toolkit makes of
// the same files: the same pictures, sizes and generated looks, whether the
// file is a resource, a file on disk with one or several pictures, or
// missing; and a changed copy leaves the cached icon alone. The folder icon
// against the file icon provider's.
#include <QFileIconProvider>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

#include "settings/qvx_iconcache.h"
#include "qvx_runquvex6.h"

namespace {

QImage oPainted(const QIcon &oIcon, const QSize &oCanvas, QIcon::Mode eMode)
{
    QImage oImage(oCanvas, QImage::Format_ARGB32_Premultiplied);
    oImage.fill(Qt::transparent);
    QPainter oPainter(&oImage);
    oIcon.paint(&oPainter, oImage.rect(), Qt::AlignCenter, eMode, QIcon::Off);
    return oImage;
}

QImage oPicture(const QSize &oSize, const QColor &oColor)
{
    QImage oImage(oSize, QImage::Format_ARGB32);
    oImage.fill(oColor);
    // Not uniform, so a scaled or shifted copy differs.
    for (int i = 0; i < qMin(oSize.width(), oSize.height()); ++i)
        oImage.setPixelColor(i, i, Qt::black);
    return oImage;
}

}  // namespace

class QVX_IconCacheTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        vInitQuvex6Resources();
        QVERIFY(m_oDir.isValid());
        QVERIFY(oPicture(QSize(20, 12), Qt::red).save(m_oDir.filePath("wide.png")));
    }

    void sameAsToolkitIcon_data()
    {
        QTest::addColumn<QString>("sFile");
        QTest::newRow("resource picture") << QStringLiteral(":/resources/images/separator-vertical.png");
        QTest::newRow("resource with several pictures") << QStringLiteral(":/resources/icons/qvxlogo.ico");
        QTest::newRow("file on disk") << m_oDir.filePath("wide.png");
        QTest::newRow("missing file") << m_oDir.filePath("none.png");
    }

    void sameAsToolkitIcon()
    {
        QFETCH(QString, sFile);
        vCompareIcons(QVX_IconCache::oIcon(sFile), QIcon(sFile));
    }

    // The folder icon is looked up late, and asked whether it is null before
    // that (a push button sizing itself): the same answers and pictures as
    // the file icon provider's.
    void folderIconSameAsProvider()
    {
        const QIcon oFolder = QVX_IconCache::oFolderIcon();
        QVERIFY(!oFolder.isNull());
        vCompareIcons(oFolder, QFileIconProvider().icon(QFileIconProvider::Folder));
    }

    void oneIconPerFile()
    {
        const QString sFile = m_oDir.filePath("wide.png");
        QCOMPARE(QVX_IconCache::oIcon(sFile).cacheKey(), QVX_IconCache::oIcon(sFile).cacheKey());
        QVERIFY(QVX_IconCache::oIcon(QString()).isNull());
    }

    void changedCopyLeavesCachedIcon()
    {
        const QString sFile = m_oDir.filePath("wide.png");
        const QList<QSize> loBefore = QVX_IconCache::oIcon(sFile).availableSizes();
        QIcon oCopy = QVX_IconCache::oIcon(sFile);
        oCopy.addPixmap(QPixmap::fromImage(oPicture(QSize(64, 64), Qt::blue)));
        QCOMPARE(oCopy.availableSizes().size(), loBefore.size() + 1);
        QCOMPARE(oCopy.actualSize(QSize(64, 64)), QSize(64, 64));
        QCOMPARE(QVX_IconCache::oIcon(sFile).availableSizes(), loBefore);
        QCOMPARE(QVX_IconCache::oIcon(sFile).actualSize(QSize(64, 64)), QSize(20, 12));
    }

private:
    static void vCompareIcons(const QIcon &oCached, const QIcon &oPlain)
    {
        QCOMPARE(oCached.isNull(), oPlain.isNull());
        QCOMPARE(oCached.availableSizes(), oPlain.availableSizes());
        for (const QSize &oSize : {QSize(8, 8), QSize(16, 16), QSize(48, 20), QSize(256, 256)}) {
            QCOMPARE(oCached.actualSize(oSize), oPlain.actualSize(oSize));
            for (QIcon::Mode eMode : {QIcon::Normal, QIcon::Disabled, QIcon::Selected}) {
                QCOMPARE(oCached.pixmap(oSize, eMode).toImage(), oPlain.pixmap(oSize, eMode).toImage());
                QCOMPARE(oPainted(oCached, oSize, eMode), oPainted(oPlain, oSize, eMode));
            }
        }
    }

    QTemporaryDir m_oDir;
};

QTEST_MAIN(QVX_IconCacheTest)
#include "qvxiconcache_test.moc"
