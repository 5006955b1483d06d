// "Kv5_3D.dxf" of the shipped template, read back by an independent DXF reader:
// the template's bridle reaches the 3D model, both halves of it.
#include "korvane_test.h"

#include "dxf/modelexport.h"
#include "record/appstate.h"
#include "record/designfile.h"
#include "record/globals.h"
#include "geometry/ribairfoils.h"
#include "recompute/recompute.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

class TestModelExport : public QObject {
    Q_OBJECT
private slots:
    // Per half: four line groups of 17 top, 8 middle and 4 main lines, the
    // brakes with 16, 8 and 2, and the riser's seven segments below the group
    // tops (its four lines up to the tops are not written); every line once as
    // it is and once mirrored.
    void templateBridle()
    {
        DesignData *d = Current_Design();
        QString why;
        QCOMPARE(Read_Design_File(qEnvironmentVariable("KORVANE_BIN_DIR") + QStringLiteral("/template.ini"), d, &why),
                 DesignReadStatus::Loaded);
        Resample_Rib_Airfoils(d, [](const QString &, const QString &) {});
        Recalculate_Design(d);
        const QString folder = qEnvironmentVariable("KORVANE_WORK_DIR") + QStringLiteral("/template3d");
        QDir(folder).removeRecursively();
        QVERIFY(QDir().mkpath(folder));
        App_State()->outputFolder = folder;
        App_State()->dxfMode = true;
        QVERIFY2(Export_3D_Dxf(d, App_State(), &why), qPrintable(why));

        QProcess p;
        p.start(qEnvironmentVariable("KORVANE_PYTHON", QStringLiteral("/usr/bin/python3")),
                {QStringLiteral(KORVANE_DXFSUMMARY_SCRIPT), folder + QStringLiteral("/Kv5_3D.dxf")});
        QVERIFY(p.waitForFinished(600000));
        QVERIFY2(p.exitCode() == 0, qPrintable(QString::fromLocal8Bit(p.readAllStandardError())));
        const QJsonObject r = QJsonDocument::fromJson(p.readAllStandardOutput()).object();
        QCOMPARE(r.value("errors").toInt(), 0);
        const QJsonObject layers = r.value("layers").toObject();
        QCOMPARE(layers.value("Bridle").toObject().value("lines").toInt(), 2 * (4 * (17 + 8 + 4) + 16 + 8 + 2));
        QCOMPARE(layers.value("Risers").toObject().value("lines").toInt(), 2 * 7);
        for (const char *layer : {"Bridle", "Risers"})
            QCOMPARE(r.value("mirror").toObject().value(layer).toInt(), 0);
    }
};

KORVANE_TEST_MAIN(TestModelExport)
#include "tst_modelexport.moc"
