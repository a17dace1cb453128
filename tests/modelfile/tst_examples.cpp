// The shipped example models are the writer's own output: each is built here through the
// editor items and written, and must equal the file in examples/ byte for byte; each loads
// and runs. With TALLYFLOW_WRITE_EXAMPLES=1 in the environment the files are written anew.
#include "fixture_model.h"

#include "editor/cTQCombi.h"
#include "editor/cTQNormal.h"
#include "editor/cTQQueue.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
const QString kEarthmoving = QStringLiteral(TALLYFLOW_EXAMPLES "/earthmoving.tfnet");

// One loader fills four trucks from a soil pile, 8 units a load; each truck hauls its load,
// dumps it and returns to wait for the loader again.
void buildEarthmoving(cModel &m)
{
    for (const char *type : {"Default", "Soil", "Loader", "Truck"})
        m.dialog.addType(type, "GENTYPE");
    auto &soilPile = m.add<cTQQueue>("SoilPile", QPointF(200, 150), m.type("Soil"));
    auto &loaderIdle = m.add<cTQQueue>("LoaderIdle", QPointF(400, 60), m.type("Loader"));
    auto &trkWait = m.add<cTQQueue>("TrkWait", QPointF(200, 280), m.type("Truck"));
    auto &dumped = m.add<cTQQueue>("Dumped", QPointF(800, 60), m.type("Soil"));
    auto &load = m.add<cTQCombi>("Load", QPointF(400, 200));
    auto &haul = m.add<cTQNormal>("Haul", QPointF(600, 200));
    auto &dump = m.add<cTQNormal>("Dump", QPointF(800, 200));
    auto &back = m.add<cTQNormal>("Return", QPointF(600, 380));
    soilPile.SetInitialContentText("400");
    loaderIdle.SetInitialContentText("1");
    trkWait.SetInitialContentText("4");
    load.SetDurationText("Uniform(3,5)");
    haul.SetDurationText("Triangular(10,12,16)");
    dump.SetDurationText("2");
    back.SetDurationText("Triangular(8,9,12)");

    // Links named by what they carry; in name order they are also the order of the draws.
    auto link = [&m](const char *name, cTQNode &from, int fromIndex, cTQNode &to, int toIndex,
                     const char *type = nullptr) -> cTQLink & {
        cTQLink &made = m.link(from, fromIndex, to, toIndex, type ? m.type(type) : nullptr);
        made.Rename(name);
        return made;
    };
    link("DrawSoil", soilPile, 0, load, 14).SetDrawAmtText("8");
    link("DrawLoader", loaderIdle, 4, load, 6);
    link("DrawTruck", trkWait, 0, load, 18);
    link("FreeLoader", load, 10, loaderIdle, 3);
    link("HaulTruck", load, 17, haul, 16, "Truck");
    link("HaulSoil", load, 19, haul, 18, "Soil").SetReleaseAmtText("8");
    link("DumpTruck", haul, 17, dump, 16, "Truck");
    link("DumpSoil", haul, 19, dump, 18, "Soil").SetReleaseAmtText("8");
    link("SoilOut", dump, 6, dumped, 4).SetReleaseAmtText("8");
    link("TruckBack", dump, 7, back, 17, "Truck");
    link("TruckHome", back, 16, trkWait, 4);
    for (const auto &[name, element] : m.network.GetElements())
        cTQNetworkElement::fromElement(element.get())->writeTabs();
    m.code.setPlainText("SEED 2024;\nADDTORESULTS Loads Load.TotInst;");
}

std::vector<std::string> codeLines(const cModel &m)
{
    std::vector<std::string> lines;
    for (const QString &line : m.code.toPlainText().split('\n'))
        lines.push_back(line.toStdString());
    return lines;
}
} // namespace

class tst_Examples : public QObject
{
    Q_OBJECT

private slots:
    void earthmovingIsTheWritersOutput();
    void earthmovingLoadsAndRuns();
};

void tst_Examples::earthmovingIsTheWritersOutput()
{
    QTemporaryDir dir;
    const QString path = qEnvironmentVariableIsSet("TALLYFLOW_WRITE_EXAMPLES")
        ? kEarthmoving : dir.filePath("earthmoving.tfnet");
    cModel m;
    buildEarthmoving(m);
    QVERIFY(m.write(path));
    QCOMPARE(fileBytes(kEarthmoving), fileBytes(path));
}

void tst_Examples::earthmovingLoadsAndRuns()
{
    cModel m;
    QVERIFY(m.read(kEarthmoving));
    QCOMPARE(m.network.GetElements().size(), size_t(19));
    m.network.SetRunning(1);
    m.network.StartResults();
    m.network.ParseCode(codeLines(m), false);
    m.network.RunInitStatements();
    m.network.InitStatements().clear();
    m.network.AddInitialContents();
    m.network.RunInitStatements();
    QCOMPARE(m.network.FindQueue("Dumped")->CurCount, 400.0);
    QCOMPARE(m.network.FindQueue("SoilPile")->CurCount, 0.0);
    QCOMPARE(m.network.FindQueue("TrkWait")->CurCount, 4.0);
    QCOMPARE(m.network.FindQueue("LoaderIdle")->CurCount, 1.0);
    QCOMPARE(m.network.FindActivity("Load")->TotInst, 50);
    QVERIFY(m.network.GetSimTime() > 0);
    m.network.InitStatements().clear();
    m.network.ResetRun();
}

QTEST_MAIN(tst_Examples)
#include "tst_examples.moc"
