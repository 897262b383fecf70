// SPDX-License-Identifier: GPL-3.0-or-later
// The channel base classes: the defaults of every virtual operation, the
// naming, colour, swatch and connector rules, enabling and the copy.
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QtTest>

#include "settings/devices/qvx_device.h"
#include "settings/devices/qvx_devdochannel.h"
#include "settings/devices/qvx_devicechannel.h"

namespace {

// Which related-channel accessors give a non-null pointer, one letter each
// in the order of the table of operations.
QString sRelated(QVX_Channel& roChannel)
{
    // The accessors return different pointer types; const void* lets one array hold them. The
    // position in the array is the position in the result string, so the order must match the
    // expected strings.
    const void* apv[] = {roChannel.poToDeviceChannel(),   roChannel.poToDevAIChannel(),
                         roChannel.poToDevAOChannel(),    roChannel.poToDevDIChannel(),
                         roChannel.poToDevDOChannel(),    roChannel.poGetFileChannel(),
                         roChannel.poGetFileAIChannel(),  roChannel.poGetFileDIChannel(),
                         roChannel.poGetAvFileAIChannel(), roChannel.poToDigitalBus(),
                         roChannel.poGetUnitScaling()};
    QString s;
    for (const void* pv : apv)
        s += pv ? '1' : '0';
    return s;
}

}  // namespace

// Runs the plain channel and the device channel through the same checks, mostly by way of a
// QVX_Channel pointer, so that virtual overrides are exercised. The slots then cover the rules
// callers rely on: names are cut and the first one is remembered, an invalid colour means none was
// set, enabling reports a change, and a copy takes the wiring but not the appearance. Each slot
// makes its own channels.
class QVX_ChannelBaseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void baseDefaults_data();
    void baseDefaults();
    void naming_data();
    void naming();
    void colourRules();
    void swatch();
    void connectorAndToolTip();
    void enableAndDisable();
    void copy();
};

void QVX_ChannelBaseTest::baseDefaults_data()
{
    QTest::addColumn<bool>("bDevice");
    QTest::addColumn<uint>("dwType");
    QTest::newRow("QVX_Channel") << false << 0u;
    QTest::newRow("QVX_DeviceChannel") << true << 1u;
}

void QVX_ChannelBaseTest::baseDefaults()
{
    QFETCH(bool, bDevice);
    QFETCH(uint, dwType);
    // The row picks the class, but the object is held as QVX_Channel, so the calls below go
    // through the virtual functions.
    QScopedPointer<QVX_Channel> poChannel(bDevice ? new QVX_DeviceChannel(5) : new QVX_Channel(5));
    QCOMPARE(poChannel->dwGetType(), dwType);
    QCOMPARE(sRelated(*poChannel), QString("00000000000"));
    QCOMPARE(poChannel->lGetChID(), 5);
    // The check is for a null string, not just an empty one: a name that was not set differs from
    // one set to "".
    QVERIFY(poChannel->sGetName().isNull());
    QVERIFY(!poChannel->oGetColor().isValid());
    QVERIFY(poChannel->oGetUserData().isNull());
    poChannel->vSetDefaultColor();
    QCOMPARE(poChannel->oGetColor(), QColor(Qt::black));
    if (bDevice) {
        // The static_cast is valid because bDevice decided above which class was created.
        auto* poDevice = static_cast<QVX_DeviceChannel*>(poChannel.data());
        QVERIFY(poDevice->bIsEnabled());
        QCOMPARE(poDevice->poGetDevice(), nullptr);
        QCOMPARE(poDevice->lGetCardNumber(), 0);
        QCOMPARE(poDevice->lGetChannelIndex(), 0);
        // The spare index starts at -1, while card number and channel index start at 0. Code that
        // reads it must allow for the negative value.
        QCOMPARE(poDevice->lGetSpareIndex(), -1);
        // The data-validity operations do nothing on the base.
        poDevice->vSetDataValid();
        poDevice->vSetDataInvalid();
        QVERIFY(poDevice->bIsEnabled());
    }
}

void QVX_ChannelBaseTest::naming_data()
{
    QTest::addColumn<QStringList>("lsNames");
    QTest::addColumn<QString>("sName");
    QTest::addColumn<QString>("sFirstName");
    // 31 characters is the longest name kept, so the first rows sit at the limit, one above it and
    // well above it.
    const QString s31(31, 'a');
    QTest::newRow("31 characters kept") << QStringList{s31} << s31 << s31;
    QTest::newRow("32 cut to 31") << QStringList{s31 + "b"} << s31 << s31;
    QTest::newRow("40 cut to 31") << QStringList{s31 + "bcdefghij"} << s31 << s31;
    QTest::newRow("renamed twice") << QStringList{"first", "second", "third"} << "third" << "first";
    // The first name is the first one that is not empty: "" is skipped, "later" is remembered, and
    // "last" no longer changes it.
    QTest::newRow("empty first name waits") << QStringList{"", "later", "last"} << "last" << "later";
    // Cutting the second name to 31 characters leaves the remembered "x" alone.
    QTest::newRow("long rename keeps first") << QStringList{"x", s31 + "zz"} << s31 << "x";
}

void QVX_ChannelBaseTest::naming()
{
    QFETCH(QStringList, lsNames);
    QFETCH(QString, sName);
    QFETCH(QString, sFirstName);
    for (bool bDevice : {false, true}) {
        QScopedPointer<QVX_Channel> poChannel(bDevice ? new QVX_DeviceChannel(0) : new QVX_Channel(0));
        for (const QString& s : lsNames)
            poChannel->vSetName(s);
        QCOMPARE(poChannel->sGetName(), sName);
        QCOMPARE(poChannel->sGetFirstName(), sFirstName);
    }
}

void QVX_ChannelBaseTest::colourRules()
{
    QVX_DeviceChannel oChannel(0);
    // An invalid colour is ignored, also before any colour was set.
    oChannel.vSetColor(QColor());
    QVERIFY(!oChannel.oGetColor().isValid());
    // The id picks the default colour while the colour is invalid.
    oChannel.vSetChID(7);
    QCOMPARE(oChannel.lGetChID(), 7);
    QCOMPARE(oChannel.oGetColor(), QColor(Qt::black));
    oChannel.vSetColor(QColor("red"));
    oChannel.vSetColor(QColor());
    QCOMPARE(oChannel.oGetColor(), QColor("red"));
    oChannel.vSetChID(8);
    QCOMPARE(oChannel.lGetChID(), 8);
    QCOMPARE(oChannel.oGetColor(), QColor("red"));
}

void QVX_ChannelBaseTest::swatch()
{
    QVX_Channel oChannel(0);
    oChannel.vSetColor(QColor(0, 200, 0));
    // Both images are converted to one pixel format, so the comparison does not depend on the
    // format the platform uses for pixmaps.
    const QImage oPlain = oChannel.oGetColorPixmap(0).toImage().convertToFormat(QImage::Format_RGB32);
    const QImage oMarked = oChannel.oGetColorPixmap(1).toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(oPlain.size(), QSize(10, 10));
    // Style numbers other than 1 fall back to the plain swatch, negative ones included.
    QCOMPARE(oChannel.oGetColorPixmap(2).toImage().convertToFormat(QImage::Format_RGB32), oPlain);
    QCOMPARE(oChannel.oGetColorPixmap(-3).toImage().convertToFormat(QImage::Format_RGB32), oPlain);
    // The frame is black, the inside the colour; style 1 blackens the
    // upper left half only.
    const QRgb black = qRgb(0, 0, 0), green = qRgb(0, 200, 0);
    // In a swatch of 10 by 10 pixels the frame is row and column 0 and 9; these points lie in the
    // middle of the four sides.
    QCOMPARE(oPlain.pixel(0, 5), black);
    QCOMPARE(oPlain.pixel(9, 5), black);
    QCOMPARE(oPlain.pixel(5, 0), black);
    QCOMPARE(oPlain.pixel(5, 9), black);
    QCOMPARE(oPlain.pixel(3, 3), green);
    QCOMPARE(oPlain.pixel(6, 6), green);
    // The black half is where x + y is small: (3,3) and (2,4) sum to 6, (6,6) and (7,5) to 12.
    // Points on the dividing diagonal are not tested, so its exact drawing stays open.
    QCOMPARE(oMarked.pixel(3, 3), black);
    QCOMPARE(oMarked.pixel(2, 4), black);
    QCOMPARE(oMarked.pixel(6, 6), green);
    QCOMPARE(oMarked.pixel(7, 5), green);
    const QIcon oIcon = oChannel.oGetColorIcon(1);
    QCOMPARE(oIcon.pixmap(10, 10).toImage().convertToFormat(QImage::Format_RGB32), oMarked);
}

void QVX_ChannelBaseTest::connectorAndToolTip()
{
    QVX_DeviceChannel oChannel(0);
    oChannel.vSetChannelIndex(12);
    QCOMPARE(oChannel.sGetConnectorText(), QString("Connector : 12"));
    // Without a comment the tool tip is the connector text alone. A comment follows after one
    // blank line, so no trailing line breaks appear when it is empty.
    QCOMPARE(oChannel.sGetToolTip(), QString("Connector : 12"));
    oChannel.vSetComment("x");
    QCOMPARE(oChannel.sGetToolTip(), QString("Connector : 12\n\nx"));
}

void QVX_ChannelBaseTest::enableAndDisable()
{
    QVX_DeviceChannel oChannel(0);
    // The return value says whether the state changed, not whether the channel is now enabled:
    // enabling an enabled channel gives false.
    QVERIFY(!oChannel.bEnable());  // already enabled
    QVERIFY(oChannel.bIsEnabled());
    QVERIFY(oChannel.bDisable());
    QVERIFY(!oChannel.bIsEnabled());
    QVERIFY(!oChannel.bDisable());
    QVERIFY(!oChannel.bIsEnabled());
    QVERIFY(oChannel.bEnable());
    QVERIFY(oChannel.bIsEnabled());

    // A card record switches its digital lines through the same operation.
    QVX_Device oDevice;
    // A new line starts enabled, so the disabled state checked below can only come from the call
    // on the card.
    QVX_DevDOChannel oLine(0);
    oDevice.m_voDOChannels.append(&oLine);
    oDevice.vSetAllDOChannelsEnabled(false);
    QVERIFY(!oLine.bIsEnabled());
}

void QVX_ChannelBaseTest::copy()
{
    // The card is declared before the channels that point to it and so is destroyed after them.
    QVX_Device oDevice;
    QVX_DeviceChannel oSource(9);
    oSource.vSetDevice(&oDevice);
    oSource.vSetCardNumber(3);
    oSource.vSetChannelIndex(6);
    oSource.vSetSpareIndex(2);
    // False is the opposite of the starting value, so the copy cannot pass by merely keeping its
    // defaults. The same holds for the numbers above.
    oSource.vSetEnabled(false);
    oSource.vSetName("source");
    oSource.vSetComment("note");
    oSource.vSetColor(QColor("blue"));
    oSource.vSetUserData(42);

    QVX_DeviceChannel oCopy(oSource);
    QCOMPARE(oCopy.lGetChID(), 9);
    QVERIFY(!oCopy.bIsEnabled());
    // The copy points to the same card object; the card itself is not duplicated.
    QCOMPARE(oCopy.poGetDevice(), &oDevice);
    QCOMPARE(oCopy.lGetCardNumber(), 3);
    QCOMPARE(oCopy.lGetChannelIndex(), 6);
    QCOMPARE(oCopy.lGetSpareIndex(), 2);
    // Name, comment, colour and user data start afresh in the copy. Code that needs them there has
    // to set them after copying.
    QVERIFY(oCopy.sGetName().isNull());
    QVERIFY(oCopy.sGetFirstName().isEmpty());
    QVERIFY(oCopy.sGetComment().isEmpty());
    QVERIFY(!oCopy.oGetColor().isValid());
    QVERIFY(oCopy.oGetUserData().isNull());
    // Its own buffers: changing the copy leaves the source alone.
    oCopy.vSetName("copy");
    oCopy.vSetColor(QColor("green"));
    QCOMPARE(oSource.sGetName(), QString("source"));
    QCOMPARE(oSource.oGetColor(), QColor("blue"));

}

// This main creates an application object, which QPixmap and QIcon in the swatch slot need.
QTEST_MAIN(QVX_ChannelBaseTest)
#include "qvxchannelbase_test.moc"
