// The shipped example models are the writer's own output: each is built here through the
// editor items and written, and must equal the file in examples/ byte for byte; each loads
// and runs. With TALLYFLOW_WRITE_EXAMPLES=1 in the environment the files are written anew.
// Their results are pinned by tst_examplesresults.
#include "fixture_model.h"

#include "editor/cTQAssembler.h"
#include "editor/cTQCombi.h"
#include "editor/cTQConsolidator.h"
#include "editor/cTQDisassembler.h"
#include "editor/cTQDynafork.h"
#include "editor/cTQFork.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQNormal.h"
#include "editor/cTQQueue.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Makes links named by what they carry; in name order they are also the order of the draws
// and releases.
class cLinker
{
public:
    explicit cLinker(cModel &m)
        : m_model(m)
    { }

    cTQLink &operator()(const char *name, cTQNode &from, int fromIndex, cTQNode &to, int toIndex,
                        const char *type = nullptr)
    {
        cTQLink &made =
            m_model.link(from, fromIndex, to, toIndex, type ? m_model.type(type) : nullptr);
        made.Rename(name);
        return made;
    }

private:
    cModel &m_model;
};

void addTypes(cModel &m, std::initializer_list<const char *> generic,
              std::initializer_list<const char *> compound = {})
{
    for (const char *type : generic)
        m.dialog.addType(type, "GENTYPE");
    for (const char *type : compound)
        m.dialog.addType(type, "COMPTYPE");
}

// Every property field shows the model's values, as after editing each element's panel.
void finish(cModel &m, const char *code)
{
    for (const auto &[name, element] : m.network.GetElements())
        cTQNetworkElement::fromElement(element.get())->writeTabs();
    m.code.setPlainText(code);
}

// One loader fills four trucks from a soil pile, 8 units a load; each truck hauls its load,
// dumps it and returns to wait for the loader again.
void buildEarthmoving(cModel &m)
{
    addTypes(m, {"Default", "Soil", "Loader", "Truck"});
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

    cLinker link(m);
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
    finish(m, "SEED 2024;\nADDTORESULTS Loads Load.TotInst;");
}

// A loader fills five individual trucks; at the Fork each loaded truck is sent to the near
// fill (two loads in three) or the far one, whose dump includes the longer haul. The fills
// count the soil placed; the returning trucks join the line through a fusion queue. Each
// truck carries a saved property Trips; hooks count the far loads, tag the truck at the head
// of the line and log every dump.
void buildTwoSites(cModel &m)
{
    addTypes(m, {"Default", "Soil", "Loader"}, {"Truck"});
    m.dialog.setTypeSaveProps("Truck", "Trips ");
    auto &stockpile = m.add<cTQQueue>("Stockpile", QPointF(120, 150), m.type("Soil"));
    auto &loaderIdle = m.add<cTQQueue>("LoaderIdle", QPointF(290, 70), m.type("Loader"));
    auto &trkWait = m.add<cTQQueue>("TrkWait", QPointF(120, 330), m.type("Truck"));
    auto &nearFill = m.add<cTQQueue>("NearFill", QPointF(720, 50), m.type("Soil"));
    auto &farFill = m.add<cTQQueue>("FarFill", QPointF(720, 440), m.type("Soil"));
    auto &trkBack = m.add<cTQFusionQueue>("TrkBack", QPointF(1000, 240), "TrkBack", "TrkWait");
    auto &load = m.add<cTQCombi>("Load", QPointF(290, 240));
    auto &haul = m.add<cTQNormal>("Haul", QPointF(440, 240));
    auto &site = m.add<cTQFork>("Site", QPointF(580, 240), m.type("Truck"));
    auto &dumpNear = m.add<cTQNormal>("DumpNear", QPointF(720, 150));
    auto &dumpFar = m.add<cTQNormal>("DumpFar", QPointF(720, 330));
    auto &back = m.add<cTQNormal>("Return", QPointF(860, 240));
    stockpile.SetInitialContentText("320");
    loaderIdle.SetInitialContentText("1");
    trkWait.SetInitialContentText("5");
    load.SetDurationText("Uniform(3,5)");
    haul.SetDurationText("Triangular(10,12,16)");
    dumpNear.SetDurationText("Uniform(1.5,2.5)");
    dumpFar.SetDurationText("Triangular(7,8,11)");
    back.SetDurationText("Triangular(8,9,12)");

    cLinker link(m);
    link("DrawSoil", stockpile, 0, load, 14).SetDrawAmtText("8");
    link("DrawLoader", loaderIdle, 6, load, 4);
    link("DrawTruck", trkWait, 0, load, 18);
    link("FreeLoader", load, 8, loaderIdle, 2);
    link("HaulTruck", load, 17, haul, 16, "Truck");
    link("ToSite", haul, 17, site, 4);
    link("NearSite", site, 7, dumpNear, 16).SetStrengthText("2");
    link("FarSite", site, 1, dumpFar, 16);
    link("PlaceNear", dumpNear, 6, nearFill, 4, "Soil").SetReleaseAmtText("8");
    link("PlaceFar", dumpFar, 7, farFill, 12, "Soil").SetReleaseAmtText("8");
    link("NearBack", dumpNear, 17, back, 6, "Truck");
    link("FarBack", dumpFar, 17, back, 7, "Truck");
    link("TruckHome", back, 17, trkBack, 8);
    finish(m, "SEED 4711;\n"
              "SAVEVALUE FarLoads 0;\n"
              "ONEND DumpFar ASSIGN FarLoads FarLoads+1;\n"
              "ONENTRY TrkWait ASSIGN TrkWait.Trips Return.TotInst;\n"
              "ONEND DumpNear PRINT dumps \"near %f fill %d\" SimTime NearFill.CurCount;\n"
              "ONEND DumpFar PRINT dumps \"far %f fill %d\" SimTime FarFill.CurCount;\n"
              "ADDTORESULTS Loads Load.TotInst;\n"
              "ADDTORESULTS FarLoads FarLoads;");
}

// Precast panels are loaded onto trucks by a forklift; the Assembler packs truck and panel
// into one delivery, which is hauled to site and waits for the crane. After erection the
// Disassembler unpacks it: the panel stays erected, the truck drives back and joins the
// waiting trucks through a fusion queue drawn beside the return.
void buildPrecast(cModel &m)
{
    addTypes(m, {"Default", "Truck", "Panel", "Forklift", "Crane"}, {"Delivery"});
    auto &panelYard = m.add<cTQQueue>("PanelYard", QPointF(120, 150), m.type("Panel"));
    auto &trkWait = m.add<cTQQueue>("TrkWait", QPointF(120, 350), m.type("Truck"));
    auto &forkliftIdle = m.add<cTQQueue>("ForkliftIdle", QPointF(270, 80), m.type("Forklift"));
    auto &atSite = m.add<cTQQueue>("AtSite", QPointF(630, 240), m.type("Delivery"));
    auto &craneIdle = m.add<cTQQueue>("CraneIdle", QPointF(760, 80), m.type("Crane"));
    auto &erected = m.add<cTQQueue>("Erected", QPointF(1000, 240), m.type("Panel"));
    auto &trkBack = m.add<cTQFusionQueue>("TrkBack", QPointF(630, 400), "TrkBack", "TrkWait");
    auto &loadPanel = m.add<cTQCombi>("LoadPanel", QPointF(270, 240));
    auto &pack = m.add<cTQAssembler>("Pack", QPointF(390, 240), m.type("Delivery"));
    auto &haul = m.add<cTQNormal>("Haul", QPointF(500, 240));
    auto &erect = m.add<cTQCombi>("Erect", QPointF(760, 240));
    auto &unpack = m.add<cTQDisassembler>("Unpack", QPointF(880, 240), m.type("Delivery"));
    auto &back = m.add<cTQNormal>("Return", QPointF(760, 400));
    panelYard.SetInitialContentText("24");
    trkWait.SetInitialContentText("3");
    forkliftIdle.SetInitialContentText("1");
    craneIdle.SetInitialContentText("1");
    loadPanel.SetDurationText("Uniform(6,9)");
    haul.SetDurationText("Triangular(20,25,35)");
    erect.SetDurationText("Triangular(12,15,22)");
    back.SetDurationText("Triangular(15,18,25)");

    cLinker link(m);
    link("DrawPanel", panelYard, 0, loadPanel, 14);
    link("DrawForklift", forkliftIdle, 6, loadPanel, 4);
    link("DrawTruck", trkWait, 0, loadPanel, 18);
    link("FreeForklift", loadPanel, 8, forkliftIdle, 2);
    link("PackPanel", loadPanel, 17, pack, 4, "Panel");
    link("PackTruck", loadPanel, 11, pack, 2, "Truck");
    link("ToHaul", pack, 0, haul, 16);
    link("Arrive", haul, 17, atSite, 8);
    link("DrawDelivery", atSite, 0, erect, 16);
    link("DrawCrane", craneIdle, 6, erect, 4);
    link("FreeCrane", erect, 8, craneIdle, 2);
    link("ToUnpack", erect, 17, unpack, 4);
    link("PanelSet", unpack, 0, erected, 8);
    link("TruckFree", unpack, 2, back, 17, "Truck");
    link("TruckHome", back, 16, trkBack, 0);
    finish(m, "SEED 31;\n"
              "ONEND Erect PRINT erection \"panel %d set at %f\" Erect.TotInst SimTime;\n"
              "ADDTORESULTS Panels Erected.CurCount;\n"
              "ADDTORESULTS CraneUse Erect.TotInst*Erect.AveDur/SimTime;");
}

// Ready-mix trucks take one order each from the plant; at the pour the Consolidator holds
// the arriving trucks until three are there, and the pump places their 24 m3 together.
// Back at the plant the Dynafork sends each truck on its own to the washout (one in three)
// or straight to the loading line, which it reaches through a fusion queue.
void buildConcretePour(cModel &m)
{
    addTypes(m, {"Default", "Order", "Plant", "Concrete", "Bay"}, {"Truck"});
    auto &orders = m.add<cTQQueue>("Orders", QPointF(120, 90), m.type("Order"));
    auto &trkWait = m.add<cTQQueue>("TrkWait", QPointF(120, 230), m.type("Truck"));
    auto &plantIdle = m.add<cTQQueue>("PlantIdle", QPointF(290, 90), m.type("Plant"));
    auto &slab = m.add<cTQQueue>("Slab", QPointF(890, 230), m.type("Concrete"));
    auto &washLine = m.add<cTQQueue>("WashLine", QPointF(440, 360), m.type("Truck"));
    auto &washBay = m.add<cTQQueue>("WashBay", QPointF(290, 470), m.type("Bay"));
    auto &trkHome = m.add<cTQFusionQueue>("TrkHome", QPointF(590, 470), "TrkHome", "TrkWait");
    auto &batch = m.add<cTQCombi>("Batch", QPointF(290, 230));
    auto &travel = m.add<cTQNormal>("Travel", QPointF(440, 230));
    auto &gather = m.add<cTQConsolidator>("Gather", QPointF(590, 230));
    auto &pour = m.add<cTQNormal>("Pour", QPointF(740, 230));
    auto &back = m.add<cTQNormal>("Return", QPointF(740, 360));
    auto &route = m.add<cTQDynafork>("Route", QPointF(590, 360), m.type("Truck"));
    auto &washout = m.add<cTQCombi>("Washout", QPointF(290, 360));
    orders.SetInitialContentText("30");
    trkWait.SetInitialContentText("6");
    plantIdle.SetInitialContentText("1");
    washBay.SetInitialContentText("1");
    batch.SetDurationText("Uniform(4,6)");
    travel.SetDurationText("Triangular(15,20,30)");
    gather.SetConditionText("Arrived>=3");
    pour.SetDurationText("Triangular(25,30,40)");
    back.SetDurationText("Triangular(12,15,20)");
    washout.SetDurationText("Uniform(5,8)");

    cLinker link(m);
    link("DrawOrder", orders, 0, batch, 0);
    link("DrawPlant", plantIdle, 6, batch, 4);
    link("DrawTruck", trkWait, 0, batch, 16);
    link("FreePlant", batch, 8, plantIdle, 2);
    link("LoadConcrete", batch, 15, travel, 14, "Concrete").SetReleaseAmtText("8");
    link("LoadTruck", batch, 19, travel, 18, "Truck");
    // The concrete link sorts before the truck link, so a load joins the pour of its truck.
    link("ArriveConcrete", travel, 15, gather, 17, "Concrete").SetReleaseAmtText("8");
    link("ArriveTruck", travel, 19, gather, 15, "Truck");
    link("PumpConcrete", gather, 10, pour, 14, "Concrete").SetReleaseAmtText("24");
    link("PumpTrucks", gather, 12, pour, 18, "Truck");
    link("Placed", pour, 17, slab, 8).SetReleaseAmtText("24");
    link("DriveBack", pour, 7, back, 6, "Truck");
    link("AtPlant", back, 16, route, 0);
    link("NeedsWash", route, 4, washLine, 0);
    link("StraightIn", route, 2, trkHome, 12).SetStrengthText("2");
    link("DrawWashTruck", washLine, 8, washout, 17);
    link("DrawBay", washBay, 14, washout, 9);
    link("FreeBay", washout, 5, washBay, 10);
    link("Washed", washout, 14, trkWait, 4);
    finish(m, "SEED 909;\n"
              "SAVEVALUE Arrived 0;\n"
              "ONFLOW ArriveTruck ASSIGN Arrived Arrived+1;\n"
              "ONEND Gather ASSIGN Arrived 0;\n"
              "ONEND Pour PRINT pours \"%f slab %d m3, trucks at plant %d\" SimTime Slab.CurCount "
              "TrkWait.CurCount;\n"
              "ADDTORESULTS Placed Slab.CurCount;");
}

// Two excavators load a shared truck fleet; each source of variation draws from its own
// stream, so the twenty replications repeat exactly while the clock reseeds stream 0. The
// log and the means over the runs show the production per hour.
void buildExcavationRuns(cModel &m)
{
    addTypes(m, {"Default", "Rock", "Excavator", "Truck"});
    auto &face = m.add<cTQQueue>("Face", QPointF(120, 160), m.type("Rock"));
    auto &excIdle = m.add<cTQQueue>("ExcIdle", QPointF(290, 70), m.type("Excavator"));
    auto &trkWait = m.add<cTQQueue>("TrkWait", QPointF(120, 330), m.type("Truck"));
    auto &crusher = m.add<cTQQueue>("Crusher", QPointF(770, 240), m.type("Rock"));
    auto &excavate = m.add<cTQCombi>("Excavate", QPointF(290, 240));
    auto &haul = m.add<cTQNormal>("Haul", QPointF(450, 240));
    auto &tip = m.add<cTQNormal>("Tip", QPointF(610, 240));
    auto &back = m.add<cTQNormal>("Return", QPointF(450, 420));
    face.SetInitialContentText("600");
    excIdle.SetInitialContentText("2");
    trkWait.SetInitialContentText("6");
    excavate.SetDurationText("sTriangular(3,4,6,1)");
    haul.SetDurationText("sTriangular(12,15,20,2)");
    tip.SetDurationText("sUniform(1,2,3)");
    back.SetDurationText("sTriangular(9,11,15,2)");

    cLinker link(m);
    link("DrawRock", face, 0, excavate, 14).SetDrawAmtText("15");
    link("DrawExc", excIdle, 6, excavate, 4);
    link("DrawTruck", trkWait, 0, excavate, 18);
    link("FreeExc", excavate, 8, excIdle, 2);
    link("HaulRock", excavate, 15, haul, 14, "Rock").SetReleaseAmtText("15");
    link("HaulTruck", excavate, 19, haul, 18, "Truck");
    link("TipRock", haul, 15, tip, 14, "Rock").SetReleaseAmtText("15");
    link("TipTruck", haul, 19, tip, 18, "Truck");
    link("Crushed", tip, 17, crusher, 8).SetReleaseAmtText("15");
    link("TruckBack", tip, 7, back, 17, "Truck");
    link("TruckHome", back, 16, trkWait, 4);
    finish(m, "SEED 8128;\n"
              "STREAMS 3;\n"
              "MULTISIM 20;\n"
              "ADDTORESULTS Loads Excavate.TotInst;\n"
              "ADDTORESULTS PerHour 60*Crusher.CurCount/SimTime;");
}

struct tExample
{
    const char *file;
    void (*build)(cModel &);
    size_t elements;
};

const tExample kExamples[] = {
    {"earthmoving.tfnet", buildEarthmoving, 19},
    {"haul_two_sites.tfnet", buildTwoSites, 25},
    {"precast_erection.tfnet", buildPrecast, 28},
    {"concrete_pour.tfnet", buildConcretePour, 33},
    {"excavation_runs.tfnet", buildExcavationRuns, 19},
};

QString examplePath(const char *file)
{
    return QStringLiteral(TALLYFLOW_EXAMPLES "/") + QString::fromLatin1(file);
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
    void examplesAreTheWritersOutput_data();
    void examplesAreTheWritersOutput();
    void examplesTogetherUseEveryElementKind();
    void earthmovingLoadsAndRuns();
};

void tst_Examples::examplesAreTheWritersOutput_data()
{
    QTest::addColumn<int>("index");
    for (int i = 0; i < int(std::size(kExamples)); ++i)
        QTest::newRow(kExamples[i].file) << i;
}

void tst_Examples::examplesAreTheWritersOutput()
{
    QFETCH(int, index);
    const tExample &example = kExamples[index];
    QTemporaryDir dir;
    const QString shipped = examplePath(example.file);
    const QString path = qEnvironmentVariableIsSet("TALLYFLOW_WRITE_EXAMPLES")
                             ? shipped
                             : dir.filePath(example.file);
    {
        cModel m;
        example.build(m);
        QCOMPARE(m.network.GetElements().size(), example.elements);
        QVERIFY(m.write(path));
    }
    QCOMPARE(fileBytes(shipped), fileBytes(path));
    // Every link was complete, so the reader gives back the whole model.
    cModel m;
    QVERIFY(m.read(shipped));
    QCOMPARE(m.network.GetElements().size(), example.elements);
}

void tst_Examples::examplesTogetherUseEveryElementKind()
{
    QSet<QString> kinds;
    for (const tExample &example : kExamples) {
        for (const QString &line :
             QString::fromUtf8(fileBytes(examplePath(example.file))).split('\n'))
            kinds << line.section(' ', 0, 0);
    }
    for (const char *kind : {"QUEUE", "COMBI", "NORMAL", "CONSOLIDATOR", "ASSEMBLER",
                             "DISASSEMBLER", "FORK", "DYNAFORK", "DRAWLINK", "RELEASELINK",
                             "FLOWLINK", "FUSIONQUEUE", "GENTYPE", "COMPTYPE", "SAVEPROPS"})
        QVERIFY2(kinds.contains(kind), kind);
}

void tst_Examples::earthmovingLoadsAndRuns()
{
    cModel m;
    QVERIFY(m.read(examplePath("earthmoving.tfnet")));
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
