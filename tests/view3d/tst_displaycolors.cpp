// The display colours: "colors.ini" byte layout, reading short and damaged
// files, and the colour dialog with its pickers.
#include "korvane_test.h"

#include "record/globals.h"
#include "view3d/colordialog.h"
#include "view3d/colorpicker.h"
#include "view3d/displaycolors.h"
#include <QLabel>
#include <QPushButton>

#include <QDir>
#include <QFile>
#include <QProcess>

// The tests share one "colors.ini" and the one object behind Display_Colors(), so each starts by
// clearing both in init(). The file tests set bytes or colours, call Save_Colors or Load_Colors
// and compare the other side; the dialog tests do the same through real clicks on the child
// widgets, found by object name.
class TestDisplayColors : public QObject {
    Q_OBJECT

    QString folder;

    // Truncating matters when a shorter content follows a longer one, since old bytes left at the
    // end would read as part of a record. The file closes as the function ends, so the bytes are
    // on disk before the caller loads them.
    void Write_Bytes(const QByteArray &bytes)
    {
        QFile f(Colors_Path());
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    // A file that cannot be opened gives the same empty array as an empty file, so callers compare
    // sizes or bytes to notice a missing one.
    QByteArray Read_Bytes()
    {
        QFile f(Colors_Path());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        return f.readAll();
    }

    // One colour record as the version-8 stream writes it, by hand.
    static QByteArray Record(qint8 spec, quint16 a, quint16 r, quint16 g, quint16 b)
    {
        QByteArray out;
        out.append(char(spec));
        // The fifth value is the pad. Each value goes out high byte first, so Record(1, 65535,
        // 65535, 0, 0) gives 01 ff ff ff ff 00 00 00 00 00 00, which is 11 bytes.
        for (quint16 v : {a, r, g, b, quint16(0)}) {
            out.append(char(v >> 8));
            out.append(char(v & 0xff));
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        // A subfolder of its own keeps this test's colour file apart from what other tests leave
        // in the work folder. It must be set before the first init(), which already removes the
        // file at Colors_Path().
        folder = qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/colors");
        QDir().mkpath(folder);
        App_State()->programFolder = folder;
    }

    // Runs before each test and each data row. An invalid QColor stands for "none chosen". The
    // picker hook is cleared because the one set in swatchesPickAndCancel captures local variables
    // by reference and must not outlive that test.
    void init()
    {
        QFile::remove(Colors_Path());
        Display_Colors()->canopy = QColor();
        Display_Colors()->background = QColor();
        Set_Color_Picker_Hook(nullptr);
    }

    // 22 bytes, big-endian: spec, alpha, red, green, blue, pad per colour,
    // read back by an independent reader.
    void saveLayoutReadByPython()
    {
        // QColor keeps 16 bits per channel, with an 8-bit value v held as v * 257. So 200 is
        // stored as 51400, 30 as 7710, 7 as 1799 and 128 as 32896, the numbers expected from the
        // script below.
        Display_Colors()->canopy = QColor(200, 30, 7);
        Display_Colors()->background = QColor(0, 128, 255);
        Save_Colors();
        const QByteArray bytes = Read_Bytes();
        QCOMPARE(bytes.size(), 22);

        // The ">" makes struct read big-endian without alignment gaps, so "bHHHHH" is exactly 11
        // bytes. unpack raises an error for any length but 22, which then shows as a non-zero exit
        // code. With "-c" the path arrives as argv[1].
        const QString script = QStringLiteral(
            "import struct,sys\n"
            "b=open(sys.argv[1],'rb').read()\n"
            "print(len(b), *struct.unpack('>bHHHHHbHHHHH', b))\n");
        QProcess py;
        py.start(qEnvironmentVariable("KORVANE_PYTHON"), {QStringLiteral("-c"), script, Colors_Path()});
        QVERIFY(py.waitForFinished(30000));
        QCOMPARE(py.exitCode(), 0);
        const QString out = QString::fromLatin1(py.readAllStandardOutput()).trimmed();
        QCOMPARE(out, QStringLiteral("22 1 65535 51400 7710 1799 0 1 65535 0 32896 65535 0"));
    }

    void saveThenLoadRoundTrip()
    {
        Display_Colors()->canopy = QColor(10, 20, 30);
        Display_Colors()->background = QColor(240, 250, 5);
        Save_Colors();
        // Both colours are overwritten before loading, so the comparison cannot pass on values
        // that simply stayed in memory.
        Display_Colors()->canopy = Qt::red;
        Display_Colors()->background = Qt::red;
        Load_Colors();
        QCOMPARE(Display_Colors()->canopy, QColor(10, 20, 30));
        QCOMPARE(Display_Colors()->background, QColor(240, 250, 5));
    }

    // An invalid QColor in an expected column means the load must leave that colour invalid. The
    // short rows cut the stream inside a record: 15 bytes are one whole record and 4 bytes of the
    // second, so only the canopy survives.
    void loadFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QColor>("canopy");
        QTest::addColumn<QColor>("background");
        const QByteArray red = Record(1, 65535, 65535, 0, 0);
        const QByteArray blue = Record(1, 65535, 0, 0, 65535);
        QTest::newRow("whole") << (red + blue) << QColor(255, 0, 0) << QColor(0, 0, 255);
        QTest::newRow("11 bytes") << red << QColor(255, 0, 0) << QColor();
        QTest::newRow("15 bytes") << (red + blue.left(4)) << QColor(255, 0, 0) << QColor();
        QTest::newRow("5 bytes") << red.left(5) << QColor() << QColor();
        QTest::newRow("empty") << QByteArray() << QColor() << QColor();
        QTest::newRow("invalid spec") << (Record(0, 0, 0, 0, 0) + blue) << QColor() << QColor(0, 0, 255);
        // The record with the unknown spec is still read over its full 11 bytes. Otherwise the
        // blue record behind it would be read from the wrong offset.
        QTest::newRow("unknown spec") << (Record(9, 65535, 1, 2, 3) + blue) << QColor() << QColor(0, 0, 255);
        QTest::newRow("trailing bytes") << (red + blue + QByteArray(40, 'x')) << QColor(255, 0, 0)
                                        << QColor(0, 0, 255);
    }

    void loadFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QColor, canopy);
        QFETCH(QColor, background);
        Write_Bytes(bytes);
        // Green is a value no row expects, so a colour the file cannot supply has to be reset to
        // invalid by the load, not just left alone. Compare missingFileChangesNothing, where the
        // old values stay.
        Display_Colors()->canopy = Qt::green;
        Display_Colors()->background = Qt::green;
        Load_Colors();
        // Validity is compared on its own because rgb() of an invalid colour is plain black and
        // would hide the difference.
        QCOMPARE(Display_Colors()->canopy.isValid(), canopy.isValid());
        QCOMPARE(Display_Colors()->background.isValid(), background.isValid());
        if (canopy.isValid())
            QCOMPARE(Display_Colors()->canopy.rgb(), canopy.rgb());
        if (background.isValid())
            QCOMPARE(Display_Colors()->background.rgb(), background.rgb());
    }

    void missingFileChangesNothing()
    {
        Display_Colors()->canopy = Qt::green;
        Load_Colors();
        QCOMPARE(Display_Colors()->canopy, QColor(Qt::green));
        QVERIFY(!Display_Colors()->background.isValid());
    }

    // Ok with the colours unchanged rewrites the same 22 bytes.
    void okRewritesSameBytes()
    {
        // Multiplying by 257 repeats the 8-bit value in both bytes, for example 12 becomes 3084 or
        // 0x0c0c. Such values survive a trip through 8-bit channels, so the rewritten bytes can
        // match exactly.
        const QByteArray bytes = Record(1, 65535, 257 * 12, 257 * 34, 257 * 56) + Record(1, 65535, 0, 257 * 99, 0);
        Write_Bytes(bytes);
        // init() left the colours in memory invalid, so the bytes written on Ok can only match if
        // the dialog has read the file first.
        ColorDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(Read_Bytes(), bytes);
    }

    // The swatches show the colours the views draw, the views' own ones before any is chosen.
    void swatchesShowTheDrawnColours_data()
    {
        QTest::addColumn<QColor>("canopy");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("canopyShown");
        QTest::addColumn<QColor>("backgroundShown");
        QTest::newRow("none chosen") << QColor() << QColor() << QColor(225, 225, 225) << QColor(0, 0, 0);
        QTest::newRow("chosen") << QColor(200, 40, 10) << QColor(10, 20, 120) << QColor(200, 40, 10)
                                << QColor(10, 20, 120);
    }
    void swatchesShowTheDrawnColours()
    {
        QFETCH(QColor, canopy);
        QFETCH(QColor, background);
        QFETCH(QColor, canopyShown);
        QFETCH(QColor, backgroundShown);
        Display_Colors()->canopy = canopy;
        Display_Colors()->background = background;
        // Showing the dialog brings back the stored colours, so chosen ones have to be in the file
        // and not only in memory. For the row with none chosen the file must be absent.
        if (canopy.isValid())
            QVERIFY(Save_Colors());
        else
            QFile::remove(Colors_Path());
        ColorDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (const auto &[name, colour] : {std::pair{QStringLiteral("canopy_widget"), canopyShown},
                                           std::pair{QStringLiteral("background_widget"), backgroundShown}}) {
            QWidget *swatch = dialog.findChild<QWidget *>(name);
            QVERIFY(swatch && swatch->width() > 10 && swatch->height() > 10);
            const QImage image = swatch->grab().toImage();
            // The middle pixel is taken to stay clear of any frame at the edge. The position comes
            // from the image, not the widget, since a grab is in device pixels.
            QCOMPARE(QColor(image.pixel(image.width() / 2, image.height() / 2)), colour);
        }
    }

    // Picking sets the swatch and the display colour at once; a cancelled picker
    // changes nothing; Ok stores what was picked, Cancel keeps it in memory only.
    void swatchesPickAndCancel()
    {
        Display_Colors()->canopy = QColor(1, 2, 3);
        Display_Colors()->background = QColor(4, 5, 6);
        Save_Colors();
        const QByteArray saved = Read_Bytes();

        QStringList titles;
        QColor answer;
        // The hook stands in for the picker window. It captures by reference, so assigning to
        // answer decides the next pick, and titles records each opening with the colour offered at
        // that moment.
        Set_Color_Picker_Hook([&](const QColor &initial, const QString &title) {
            titles << title + QStringLiteral(":") + initial.name();
            return answer;
        });
        ColorDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        answer = QColor();   // the user closes the picker
        QTest::mouseClick(dialog.findChild<CanopyColor *>(QStringLiteral("canopy_widget")), Qt::LeftButton);
        QCOMPARE(Display_Colors()->canopy, QColor(1, 2, 3));
        QCOMPARE(dialog.findChild<CanopyColor *>(QStringLiteral("canopy_widget"))->swatch_color, QColor(1, 2, 3));

        answer = QColor(100, 150, 200);
        // The right button is used here and the left elsewhere: either one opens the picker.
        QTest::mouseClick(dialog.findChild<BackgroundColor *>(QStringLiteral("background_widget")), Qt::RightButton);
        QCOMPARE(Display_Colors()->background, QColor(100, 150, 200));
        QCOMPARE(dialog.findChild<BackgroundColor *>(QStringLiteral("background_widget"))->swatch_color, QColor(100, 150, 200));
        // Two entries show that the cancelled picker did open. Each initial colour is the one
        // before the pick, so the background is still #040506.
        QCOMPARE(titles, QStringList({QStringLiteral("set canopy color:#010203"),
                                      QStringLiteral("set background color:#040506")}));

        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("pushButton")), Qt::LeftButton);   // Cancel
        QVERIFY(!dialog.isVisible());
        QCOMPARE(Read_Bytes(), saved);
        QCOMPARE(Display_Colors()->background, QColor(100, 150, 200));

        dialog.show();   // shown again: the saved colours come back
        QCOMPARE(Display_Colors()->background, QColor(4, 5, 6));
        QCOMPARE(dialog.findChild<BackgroundColor *>(QStringLiteral("background_widget"))->swatch_color, QColor(4, 5, 6));

        // answer still holds (100, 150, 200), so this picks the same colour as before, now to be
        // stored by Ok.
        QTest::mouseClick(dialog.findChild<BackgroundColor *>(QStringLiteral("background_widget")), Qt::LeftButton);
        QTest::mouseClick(dialog.findChild<QPushButton *>(QStringLiteral("okButton")), Qt::LeftButton);
        // Cleared in memory so that the values checked next must come from the file.
        Display_Colors()->background = QColor();
        Load_Colors();
        QCOMPARE(Display_Colors()->background, QColor(100, 150, 200));
        QCOMPARE(Display_Colors()->canopy, QColor(1, 2, 3));
    }

    void dialogForm()
    {
        ColorDialog dialog;
        QCOMPARE(dialog.windowTitle(), QStringLiteral("COLORS"));
        QVERIFY(dialog.isModal());
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("okButton"))->text(), QStringLiteral("Ok"));
        QCOMPARE(dialog.findChild<QPushButton *>(QStringLiteral("pushButton"))->text(), QStringLiteral("Cancel"));
        QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("label_2"))->text(), QStringLiteral("Background"));
    }
};

KORVANE_TEST_MAIN(TestDisplayColors)
#include "tst_displaycolors.moc"
