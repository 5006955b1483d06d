// Printing a view on one A4 landscape page: the printer's set-up, the page the
// PDF holds (read back by an independent script) and where the view lands.
#include "korvane_test.h"

#include "ui/dialogseam.h"
#include "ui/printwidget.h"

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QProcess>

namespace {

// Makes the work folder but no folder named inside the name, so "no-such-folder/page.pdf" gives a
// path whose folder is missing.
QString Work_File(const QString &name)
{
    const QString dir = qEnvironmentVariable("KORVANE_WORK_DIR");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

// A view painted black all over.
class Probe : public QWidget {
public:
    // Counts the paint events, so a test can tell a view drawn once from one not drawn at all.
    int paints = 0;
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        // Covers the whole widget, so the box found on the page is the outline of the view itself.
        p.fillRect(rect(), Qt::black);
        ++paints;
    }
};

// Reads a PDF with a plain parser of its own: the page boxes, the number of
// pages, and the box (in points, y up) that the images, filled rectangles and
// filled paths of the page contents cover, following the content streams'
// matrices.
const char *const PDF_SCRIPT = R"(
import re, sys, zlib
data = open(sys.argv[1], 'rb').read()
for b in re.findall(rb'/MediaBox\s*\[\s*([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s+([-\d.]+)\s*\]', data):
    print('box %.2f %.2f' % (float(b[2]) - float(b[0]), float(b[3]) - float(b[1])))
print('pages %d' % len(re.findall(rb'/Type\s*/Page\b(?!s)', data)))

def mul(m, n):
    a, b, c, d, e, f = m
    A, B, C, D, E, F = n
    return (a*A + b*C, a*B + b*D, c*A + d*C, c*B + d*D, e*A + f*C + E, e*B + f*D + F)

xs, ys = [], []
images = 0
def cover(ctm, pts):
    for x, y in pts:
        xs.append(ctm[0]*x + ctm[2]*y + ctm[4])
        ys.append(ctm[1]*x + ctm[3]*y + ctm[5])

for m in re.finditer(rb'/Filter\s*/FlateDecode\s*>>\s*stream\r?\n', data):
    end = data.find(b'endstream', m.end())
    try:
        text = zlib.decompress(data[m.end():end])
    except zlib.error:
        continue
    ctm, stack, args, path = (1, 0, 0, 1, 0, 0), [], [], []
    for tok in text.split():
        try:
            args.append(float(tok)); continue
        except ValueError:
            pass
        if tok.startswith(b'/'):
            args.append(tok); continue
        if tok == b'q':
            stack.append(ctm)
        elif tok == b'Q' and stack:
            ctm = stack.pop()
        elif tok == b'cm' and len(args) >= 6:
            ctm = mul(tuple(args[-6:]), ctm)
        elif tok == b'Do':
            images += 1
            cover(ctm, [(0, 0), (1, 0), (0, 1), (1, 1)])
        elif tok == b're' and len(args) >= 4:
            x, y, w, h = args[-4:]
            cover(ctm, [(x, y), (x + w, y), (x, y + h), (x + w, y + h)])
        elif tok in (b'm', b'l') and len(args) >= 2:
            path.append((args[-2], args[-1]))
        elif tok == b'c' and len(args) >= 6:
            path.extend([(args[-6], args[-5]), (args[-4], args[-3]), (args[-2], args[-1])])
        elif tok in (b'f', b'f*', b'F', b'B', b'B*', b'b', b'b*'):
            cover(ctm, path)
            path = []
        elif tok in (b'n', b'S', b's'):
            path = []
        args = []
print('images %d' % images)
if xs:
    print('drawn %.3f %.3f %.3f %.3f' % (min(xs), min(ys), max(xs), max(ys)))
)";

// Runs the script with the path of the PDF as its argument and returns the lines it prints. When
// Python cannot be started or takes longer than a minute the list is empty, and the caller's
// search for "pages 1" then fails the test.
QStringList Read_Pdf(const QString &pdf)
{
    QProcess python;
    python.start(qEnvironmentVariable("KORVANE_PYTHON"), {QStringLiteral("-c"), QString::fromLatin1(PDF_SCRIPT), pdf});
    if (!python.waitForFinished(60000))
        return {};
    return QString::fromLatin1(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Takes the numbers from the lines that start with the key and a blank: "box 842.00 595.00" with
// the key "box" gives 842 and 595. Matching lines add up in one list, so checking its size also
// finds a missing line or a second one.
QList<double> Numbers_After(const QStringList &lines, const QString &key)
{
    QList<double> numbers;
    for (const QString &line : lines)
        if (line.startsWith(key + QLatin1Char(' ')))
            for (const QString &n : line.mid(key.size() + 1).split(QLatin1Char(' ')))
                numbers << n.toDouble();
    return numbers;
}

// What the printer was set to when the dialog hook ran, copied because the tests look at it after
// Print_Widget has returned.
struct Asked {
    QString title;
    QPrinter::ColorMode colorMode;
    QPageLayout::Orientation orientation;
    QPageSize::PageSizeId size;
    int resolution;
    QRectF pageRect;   // printable area in points, from the paper's top left
};

} // namespace

// The two hooks set in init() stand in for the print dialog and the message box. A test sets pdf,
// and accept where it matters, calls Print_Widget, then looks at what the hooks noted and at the
// file.
class TestPrintWidget : public QObject {
    Q_OBJECT
    QList<Asked> asked;
    // The dialog hook reads this when it is called, so a test must set it before it prints.
    QString pdf;
    bool accept = true;
    QStringList boxes;

private slots:
    // QtTest runs this before each test and each data row, so the notes of an earlier row cannot
    // be counted again.
    void init()
    {
        asked.clear();
        boxes.clear();
        accept = true;
        Set_Print_Dialog_Hook([this](QPrinter &printer, const QString &title) {
            // The settings are noted before the output is turned to a PDF, so they are those the
            // dialog was handed. The printable area is read after the switch, because it has to
            // match the output the view is drawn on.
            asked << Asked{title, printer.colorMode(), printer.pageLayout().orientation(),
                           printer.pageLayout().pageSize().id(), printer.resolution(), QRectF()};
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            asked.last().pageRect = printer.pageLayout().paintRect(QPageLayout::Point);
            return accept;
        });
        Set_Message_Box_Hook([this](QMessageBox &box) {
            boxes << box.text();
            return int(QMessageBox::Ok);
        });
    }

    void printsOneA4LandscapePage_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("fillsWidth");
        // The page is about 1.4 times as wide as high. A view with a larger ratio, such as 400 /
        // 200 = 2, is limited by the width; one with a smaller ratio, such as 150 / 300 = 0.5, by
        // the height.
        QTest::newRow("twice as wide as high") << QSize(400, 200) << true;
        QTest::newRow("tall") << QSize(150, 300) << false;
        QTest::newRow("wide strip") << QSize(700, 80) << true;
    }
    void printsOneA4LandscapePage()
    {
        QFETCH(QSize, size);
        QFETCH(bool, fillsWidth);
        pdf = Work_File(QStringLiteral("page-%1x%2.pdf").arg(size.width()).arg(size.height()));
        // A page left by an earlier run could otherwise pass for the result of this one.
        QFile::remove(pdf);
        Probe view;
        view.resize(size);
        QCOMPARE(view.size(), size);
        QVERIFY(Print_Widget(&view));

        QCOMPARE(asked.size(), 1);
        const Asked &a = asked[0];
        QCOMPARE(a.title, QStringLiteral("Print this page ?  "));
        QCOMPARE(a.colorMode, QPrinter::GrayScale);
        QCOMPARE(a.orientation, QPageLayout::Landscape);
        QCOMPARE(a.size, QPageSize::A4);
        QVERIFY(a.resolution >= 600);
        QVERIFY(boxes.isEmpty());

        // The PDF holds one A4 landscape page: 841.89 x 595.28 points, which the
        // toolkit's PDF writer rounds to whole points.
        const QStringList pdfText = Read_Pdf(pdf);
        QVERIFY2(pdfText.contains(QStringLiteral("pages 1")), qPrintable(pdfText.join('|')));
        // The view reaches the page as vectors, sharp at any printer resolution.
        QVERIFY2(pdfText.contains(QStringLiteral("images 0")), qPrintable(pdfText.join('|')));
        const QList<double> box = Numbers_After(pdfText, QStringLiteral("box"));
        QCOMPARE(box.size(), 2);
        // Half a point leaves room for the rounding: 842 is 0.11 from 841.89 and 595 is 0.28 from
        // 595.28.
        QVERIFY2(qAbs(box[0] - 841.89) <= 0.5 && qAbs(box[1] - 595.28) <= 0.5, qPrintable(pdfText.join('|')));

        // The view keeps its proportions, fills the printable area in one direction
        // and is centred in it.
        QCOMPARE(view.paints, 1);
        const QList<double> drawn = Numbers_After(pdfText, QStringLiteral("drawn"));
        QCOMPARE(drawn.size(), 4);
        const double w = drawn[2] - drawn[0];
        const double h = drawn[3] - drawn[1];
        const QRectF page = a.pageRect;
        const QString where = pdfText.join('|') + QStringLiteral(" page %1 %2 %3 %4")
                                  .arg(page.x()).arg(page.y()).arg(page.width()).arg(page.height());
        // The tolerance is relative, one part in a thousand: for the 400 x 200 view the ratio may
        // be off by 0.002.
        QVERIFY2(qAbs(w / h - double(size.width()) / size.height()) < 1e-3 * w / h, qPrintable(where));
        // The direction that limits the scale must match the printable area to 0.3 points, about a
        // tenth of a millimetre.
        if (fillsWidth)
            QVERIFY2(qAbs(w - page.width()) <= 0.3, qPrintable(where));
        else
            QVERIFY2(qAbs(h - page.height()) <= 0.3, qPrintable(where));
        const double centreX = (drawn[0] + drawn[2]) / 2;
        // PDF heights count upwards from the bottom edge. On a page 595 high, a box from 400 to
        // 500 has its centre at 450, which is 145 from the top.
        const double centreY = box[1] - (drawn[1] + drawn[3]) / 2;   // from the top, as the page rectangle
        QVERIFY2(qAbs(centreX - page.center().x()) <= 0.3 && qAbs(centreY - page.center().y()) <= 0.3,
                 qPrintable(where));
    }

    // The hook has already named the output file when it refuses, so a missing file shows that
    // printing stopped at the answer.
    void refusedDialogPrintsNothing()
    {
        pdf = Work_File(QStringLiteral("refused.pdf"));
        QFile::remove(pdf);
        accept = false;
        Probe view;
        view.resize(400, 200);
        QVERIFY(!Print_Widget(&view));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(view.paints, 0);
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(boxes.isEmpty());
    }

    // The dialog is accepted here and the failure comes from the missing folder: one message, no
    // painting and a false result.
    void unwritableOutputIsReported()
    {
        pdf = Work_File(QStringLiteral("no-such-folder/page.pdf"));
        Probe view;
        view.resize(400, 200);
        QVERIFY(!Print_Widget(&view));
        QCOMPARE(view.paints, 0);
        QCOMPARE(boxes.size(), 1);
        QVERIFY(!QFile::exists(pdf));
    }

    // An empty view and a null pointer are both turned down before the dialog is reached.
    void emptyWidgetAsksNothing()
    {
        Probe view;
        view.resize(0, 0);
        QVERIFY(!Print_Widget(&view));
        QVERIFY(!Print_Widget(nullptr));
        QVERIFY(asked.isEmpty());
    }
};

KORVANE_TEST_MAIN(TestPrintWidget)
#include "tst_printwidget.moc"
