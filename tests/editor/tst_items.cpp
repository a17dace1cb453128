/*
 * Checks that the editor's drawn items and the network elements behind them stay in step through
 * creation, removal, movement, labelling, highlighting and drawing. Nearly every test builds its
 * own cEditorModel, adds nodes and links through it, changes one thing and then compares the
 * scene, the network and the items with one another, so no test depends on what an earlier one
 * left. Two go without it: the text shortening test calls a static function, and the test of a
 * scene that dies first puts a scene and a network together by hand to control which is destroyed
 * first.
 */
#include "fixture_editor.h"

#include "editor/cTQAssembler.h"
#include "editor/cTQCombi.h"
#include "editor/cTQConsolidator.h"
#include "editor/cTQDisassembler.h"
#include "editor/cTQDynafork.h"
#include "editor/cTQFork.h"
#include "editor/cTQFusionQueue.h"
#include "editor/cTQNormal.h"
#include "editor/cTQQueue.h"
#include "editor/cTQSettings.h"
#include "editor/tLinkCP.h"
#include "editor/tNodeCP.h"
#include "engine/cResType.h"

#include <QGraphicsEllipseItem>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>

#include <QtTest>

namespace {
// Adds two positions without a transform, so the result is right only while nodes are neither
// rotated nor scaled.
QPointF scenePointOf(const tNodeCP &point)
{
    return point.node()->scenePos() + point.position();
}

// The scene around a node at (100, 100), four times enlarged, as a view shows it.
QImage shown(QGraphicsScene &scene)
{
    // The view lives just for this call; grab() renders it without its being shown. At scale 4,
    // its 320 pixels cover about 80 scene units, so what lies more than some 40 units from the
    // centre is outside the picture.
    QGraphicsView view(&scene);
    view.setRenderHint(QPainter::Antialiasing);
    view.resize(320, 320);
    view.scale(4, 4);
    view.centerOn(100, 100);
    return view.grab().toImage();
}
} // namespace

// Qt Test runs the private slots as tests in the order of declaration. A slot whose name ends in
// _data supplies the rows for the slot of the same name without that ending.
class tst_Items : public QObject
{
    Q_OBJECT

private slots:
    void everyKindIsItsOwnItemType();
    void deletingNodesAndLinksLeavesTheSceneClean();
    void deletedNodeFreesTheLinkEndsAttachedToIt();
    void clearingTheModelDestroysEveryItem();
    void sceneGoneBeforeTheRegistry();
    void movingANodeCarriesItsAttachedEnds();
    void releaseSnapsToTheGrid();
    void labelsFollowTheKind();
    void shortenedDurationText_data();
    void shortenedDurationText();
    void highlightStatesSetTheOutlinePen();
    void connectionPointsLookAndHitAsPenlessEllipses();
};

// qgraphicsitem_cast trusts the number from type(), so two classes with the same number would be
// cast into each other. The set drops duplicates, and its size matches the list only if the ten
// numbers all differ.
void tst_Items::everyKindIsItsOwnItemType()
{
    cEditorModel model;
    // The queue has to stay first, because the checks at the end cast items[0] to cTQQueue.
    QList<QGraphicsItem *> items{&model.add<cTQQueue>({100, 100}, model.defaultType()),
                                 &model.add<cTQCombi>({200, 100}),
                                 &model.add<cTQNormal>({300, 100}),
                                 &model.add<cTQConsolidator>({400, 100}),
                                 &model.add<cTQFork>({500, 100}, model.defaultType()),
                                 &model.add<cTQDynafork>({600, 100}, model.defaultType()),
                                 &model.add<cTQAssembler>({700, 100}, model.loadType()),
                                 &model.add<cTQDisassembler>({800, 100}, model.loadType()),
                                 &model.add<cTQFusionQueue>({900, 100}, "", ""),
                                 &model.add<cTQLink>({1000, 100})};
    QSet<int> types;
    for (QGraphicsItem *item : items) {
        // Qt keeps the numbers up to UserType for itself; a custom item has to lie above it.
        QVERIFY(item->type() > QGraphicsItem::UserType);
        types.insert(item->type());
    }
    QCOMPARE(types.size(), items.size());
    // The cast gives null when the type numbers disagree, so this also shows that the class
    // constant matches what type() returns.
    QCOMPARE(qgraphicsitem_cast<cTQQueue *>(items[0]), static_cast<cTQQueue *>(items[0]));
    QCOMPARE(static_cast<cTQNode *>(static_cast<cTQQueue *>(items[0]))->connectionPoints().size(),
             16u);
}

void tst_Items::deletingNodesAndLinksLeavesTheSceneClean()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &combi = model.add<cTQCombi>({300, 100});
    auto &normal = model.add<cTQNormal>({500, 100});
    cTQLink &draw = model.link(queue, 0, combi, 14);
    cTQLink &release = model.link(combi, 19, normal, 14);
    // The kind follows from the nodes at both ends: queue to combi is a draw, combi to normal a
    // release.
    QCOMPARE(draw.GetKind(), cLink::KindDraw);
    QCOMPARE(release.GetKind(), cLink::KindRelease);

    model.remove(draw);
    model.remove(combi);
    // Links count as elements too: of the five added, the queue, the normal and the release link
    // are left.
    QCOMPARE(model.network.GetElements().size(), 3u);
    QCOMPARE(model.scene.items().contains(&queue), true);
    QCOMPARE(release.GetPredecessor(), nullptr);
    // Both nodes go before the link, so removing a link has to work when neither of its ends has a
    // node any more.
    model.remove(queue);
    model.remove(normal);
    model.remove(release);
    QVERIFY(model.scene.items().isEmpty());
}

void tst_Items::deletedNodeFreesTheLinkEndsAttachedToIt()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &combi = model.add<cTQCombi>({300, 100});
    cTQLink &link = model.link(queue, 0, combi, 14);
    QVERIFY(link.endMarker()->attachedPoint());
    // Taken before the removal, since the later check needs the spot where the combi's point held
    // the marker.
    const QPointF endBefore = link.endMarker()->scenePos();

    model.remove(combi);
    QCOMPARE(link.endMarker()->attachedPoint(), nullptr);
    QCOMPARE(link.endMarker()->colour(), QColor(Qt::red));
    QCOMPARE(link.GetSuccessor(), nullptr);
    QCOMPARE(link.GetKind(), cLink::KindEndMissing);
    // The free end stays where it was drawn; moving the queue moves only the start.
    queue.setPos(150, 150);
    QCOMPARE(link.endMarker()->scenePos(), endBefore);
    QCOMPARE(link.startMarker()->scenePos(), scenePointOf(*queue.connectionPointByIndex(0)));
}

// The fusion queue refers to the first queue by name and both links end on the combi, so the
// clearing has to cope with elements that refer to each other. The references held here are not
// used after it; just the two containers are checked.
void tst_Items::clearingTheModelDestroysEveryItem()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    model.add<cTQQueue>({100, 300}, model.defaultType());
    auto &fusion = model.add<cTQFusionQueue>({200, 200}, "", queue.GetName());
    auto &combi = model.add<cTQCombi>({300, 100});
    model.link(fusion, 0, combi, 14);
    model.link(queue, 0, combi, 15);
    model.network.ClearElements();
    QVERIFY(model.network.GetElements().empty());
    QVERIFY(model.scene.items().isEmpty());
}

// A plain QGraphicsScene deletes the items it still holds when it is destroyed. Here shared
// pointers own the items, so deletion by the scene as well would free them twice. The inner block
// makes the scene go first, while the network lives on.
void tst_Items::sceneGoneBeforeTheRegistry()
{
    cNetwork network;
    // The type has to be registered before the queue is built, because the queue's constructor
    // argument is looked up by this name.
    network.AddResType(std::make_unique<cResTypeGen>("Default"));
    {
        cTestScene scene;
        // Declared after the scene, these pointers are released before it is destroyed, so by then
        // the network's shares are what keeps the items alive.
        auto queue = std::make_shared<cTQQueue>(network.FindResType("Default"));
        auto link = std::make_shared<cTQLink>();
        scene.addItem(queue.get());
        scene.addItem(link.get());
        network.AddElement(queue);
        network.AddElement(link);
        link->connectStart(queue.get());
        link->placeStartAt(3);
    }
    // The scene let go of its items without deleting them; the registry still owns them.
    QCOMPARE(network.GetElements().size(), 2u);
    for (const auto &[name, element] : network.GetElements())
        QCOMPARE(cTQNetworkElement::fromElement(element.get())->scene(), nullptr);
    // There is no check after this: the items are destroyed without a scene, and a destructor that
    // still reached for one would crash the test here.
    network.ClearElements();
}

void tst_Items::movingANodeCarriesItsAttachedEnds()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &combi = model.add<cTQCombi>({300, 100});
    cTQLink &link = model.link(queue, 0, combi, 14);
    combi.setPos(400, 250);
    QCOMPARE(link.endMarker()->scenePos(), scenePointOf(*combi.connectionPointByIndex(14)));
    // endPoint() is in the link's own coordinates, hence the mapping. The drawn route has to
    // finish at the same spot, or the arrow would come away from its marker.
    QCOMPARE(link.endPoint(), link.mapFromScene(scenePointOf(*combi.connectionPointByIndex(14))));
    QCOMPARE(link.route().currentPosition(), link.endPoint());
}

void tst_Items::releaseSnapsToTheGrid()
{
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    queue.setPos(1005, 995);
    // A release event made by hand and sent straight to the item, so neither a view nor a mouse
    // press is needed.
    QGraphicsSceneMouseEvent release(QEvent::GraphicsSceneMouseRelease);
    release.setButton(Qt::LeftButton);
    model.scene.sendEvent(&queue, &release);
    // Both coordinates lie halfway between multiples of ten and go up: 1005 to 1010 and 995 to
    // 1000. Rounding halves to even would give 1000 for the first and fail.
    QCOMPARE(queue.pos(), QPointF(1010, 1000));
}

void tst_Items::labelsFollowTheKind()
{
    cEditorModel model;
    auto &combi = model.add<cTQCombi>({300, 100});
    combi.SetDurationText("5");
    // The order of lines is priority, name, duration; without a priority its line is left out
    // rather than left empty.
    QCOMPARE(combi.labelText(), QString::fromStdString(combi.GetName()) + "\n5");
    combi.SetPriorityText("2");
    QCOMPARE(combi.labelText(), "2\n" + QString::fromStdString(combi.GetName()) + "\n5");
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    QCOMPARE(queue.labelText(), QString::fromStdString(queue.GetName()) + "\n0");
    // The count is set before the run flag, and the label read after both shows it. While running,
    // the combi adds its own count behind its name.
    queue.CurCount = 2.5;
    model.network.SetRunning(1);
    QCOMPARE(queue.labelText(), QString::fromStdString(queue.GetName()) + "\n2.5");
    QCOMPARE(combi.labelText(), "2\n" + QString::fromStdString(combi.GetName()) + " | 0\n5");
    // A fusion queue carries the name of the queue it refers to. It shows that queue's count while
    // running and the name alone once stopped.
    auto &fusion = model.add<cTQFusionQueue>({200, 200}, "", queue.GetName());
    QCOMPARE(fusion.labelText(), QString::fromStdString(queue.GetName()) + "\n2.5");
    model.network.SetRunning(0);
    QCOMPARE(fusion.labelText(), QString::fromStdString(queue.GetName()));
    auto &fork = model.add<cTQFork>({500, 100}, model.defaultType());
    // Scene y grows downwards, so -15 lifts the label of the small fork above its place, while a
    // queue's label is not shifted.
    QCOMPARE(fork.labelOffsetY(), -15.0);
    QCOMPARE(queue.labelOffsetY(), 0.0);
}

// The rows stand on both sides of each limit: up to ten characters stay whole, 11 to 19 break
// after the tenth, and from twenty on the second line becomes three dots.
void tst_Items::shortenedDurationText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("ten characters stay") << "Uniform(3)"
                                         << "Uniform(3)";
    QTest::newRow("fifteen break after ten") << "Uniform(3,5)+10"
                                             << "Uniform(3,\n5)+10";
    QTest::newRow("nineteen still break") << "1234567890123456789"
                                          << "1234567890\n123456789";
    QTest::newRow("twenty are cut") << "12345678901234567890"
                                    << "1234567890\n...";
    QTest::newRow("twenty-five are cut") << "Triangular(1,2,3)+Exp(4)x"
                                         << "Triangular\n...";
}

void tst_Items::shortenedDurationText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(cTQNode::shortenedText(text), shown);
}

void tst_Items::highlightStatesSetTheOutlinePen()
{
    cEditorModel model;
    auto &combi = model.add<cTQCombi>({300, 100});
    auto &queue = model.add<cTQQueue>({100, 100}, model.defaultType());
    auto &fusion = model.add<cTQFusionQueue>({200, 200}, "", queue.GetName());
    QCOMPARE(combi.highlightState(), -1);
    // -1 means no highlight. State 3 gives a thin red outline, states 1 and 2 a thicker black one,
    // so on a queue those two differ in the number and not in the pen.
    combi.setHighlight(3);
    QCOMPARE(combi.outlinePen(), QPen(Qt::red, 2));
    queue.setHighlight(1);
    QCOMPARE(queue.outlinePen(), QPen(Qt::black, 3));
    // Nothing was set on the fusion queue: it takes its state from the queue it names.
    QCOMPARE(fusion.highlightState(), 1);
    QCOMPARE(fusion.outlinePen(), QPen(Qt::black, 3));
    queue.setHighlight(2);
    QCOMPARE(queue.outlinePen(), QPen(Qt::black, 3));
    QCOMPARE(queue.highlightState(), 2);
}

// A connection point is drawn and hit-tested as the cached ellipse item without a pen, at 1 %
// opacity, that it once was: the same pixels, bounds and shape.
void tst_Items::connectionPointsLookAndHitAsPenlessEllipses()
{
    cEditorModel model;
    model.add<cTQQueue>({100, 100}, model.defaultType());
    // Two models with the same queue in the same place: the first draws its own points, the second
    // has them hidden and replaced by ellipses.
    cEditorModel reference;
    cTQQueue &plain = reference.add<cTQQueue>({100, 100}, reference.defaultType());
    std::vector<QGraphicsEllipseItem *> ellipses;
    for (tNodeCP *point : plain.connectionPoints()) {
        point->setVisible(false);
        // As a child of the queue the ellipse shares the coordinates of the point it replaces, and
        // is destroyed with its parent.
        auto *ellipse = new QGraphicsEllipseItem(point->boundingRect(), &plain);
        // With a pen, the ellipse's bounds and shape would grow by the outline and no longer match
        // the point.
        ellipse->setPen(Qt::NoPen);
        ellipse->setBrush(QBrush(Qt::green, Qt::SolidPattern));
        ellipse->setOpacity(0.01);
        ellipse->setZValue(100);
        ellipse->setCacheMode(QGraphicsItem::DeviceCoordinateCache);
        QCOMPARE(point->shape(), ellipse->shape());
        QCOMPARE(point->opaqueArea(), ellipse->opaqueArea());
        ellipses.push_back(ellipse);
    }
    const QImage drawn = shown(model.scene);
    QCOMPARE(drawn, shown(reference.scene));
    for (QGraphicsEllipseItem *ellipse : ellipses)
        ellipse->setVisible(false);
    // Guards the comparison above. At 1 % opacity a colour channel changes by at most about 2.55
    // of 255; if that were lost in rounding, two pictures without points would be equal too and
    // prove nothing.
    QVERIFY(drawn != shown(reference.scene)); // the faint points are in the picture
}

// Makes a main() with a QApplication, which the view needs. The moc file is included because the
// Q_OBJECT class is declared in this source file.
QTEST_MAIN(tst_Items)
#include "tst_items.moc"
