// The drawing area without elements: palette payloads, drops, zoom and the dot grid.
#include "appTestSupport.h"

#include "editor/cTQElemIcon.h"
#include "editor/cTQScene.h"
#include "editor/cTQView.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGraphicsRectItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

#include <memory>

class tst_View : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void payloadCarriesTheToolName();
    void dimmedPictureIsGreyedOver();
    void dropOfPaletteToolIsReported();
    void foreignPayloadIsIgnored();
    // Qt Test runs this slot first, then calls zoomScalesBySliderAndScreen once for each row added
    // here.
    void zoomScalesBySliderAndScreen_data();
    void zoomScalesBySliderAndScreen();
    void gridDotsLieOnTheTenGrid();
    void contextMenuClearsSelection();
};

void tst_View::payloadCarriesTheToolName()
{
    // No drag runs that would take the payload over, so the test owns it and deletes it at the
    // end.
    std::unique_ptr<QMimeData> mime(cTQElemIcon::makePayload(QStringLiteral("FusionQueue")));
    QCOMPARE(mime->formats(), QStringList({"netWorkElement"}));
    QByteArray expected;
    {
        // The payload is the QString as QDataStream writes it, with its length in front, not plain
        // text. The inner block ends the stream before the bytes are compared.
        QDataStream stream(&expected, QIODevice::WriteOnly);
        stream << QStringLiteral("FusionQueue");
    }
    QCOMPARE(mime->data("netWorkElement"), expected);
    QCOMPARE(cTQElemIcon::toolFromPayload(expected), QStringLiteral("FusionQueue"));
}

void tst_View::dimmedPictureIsGreyedOver()
{
    QPixmap white(4, 4);
    white.fill(Qt::white);
    const QImage dim = cTQElemIcon::dimmed(white).toImage();
    // White under (127, 127, 127) at alpha 127: about half way to grey.
    const QColor c = dim.pixelColor(1, 1);
    // In numbers: 255 * 128/255 + 127 * 127/255 is about 191. The tolerance of 1 allows for
    // rounding in the blend.
    QVERIFY(qAbs(c.red() - 191) <= 1 && c.red() == c.green() && c.green() == c.blue());
}

void tst_View::dropOfPaletteToolIsReported()
{
    cTQScene scene;
    cTQView view(&scene);
    view.resize(400, 300);
    QSignalSpy dropped(&view, &cTQView::elemDropped);
    std::unique_ptr<QMimeData> mime(cTQElemIcon::makePayload(QStringLiteral("Queue")));
    const QPoint at(120, 80);

    // The events only point to the payload, so mime has to outlive both. They go to the viewport,
    // where a scroll area receives its drag events.
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &enter);
    QVERIFY(enter.isAccepted());
    // Copy and move are both on offer, and the view has to settle on copy.
    QCOMPARE(enter.dropAction(), Qt::CopyAction);

    QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, mime.get(), Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped.first().at(0).toString(), QStringLiteral("Queue"));
    // The position arrives as the event had it, in viewport pixels, not mapped to the scene.
    QCOMPARE(dropped.first().at(1).toPoint(), at);
}

void tst_View::foreignPayloadIsIgnored()
{
    cTQScene scene;
    cTQView view(&scene);
    QSignalSpy dropped(&view, &cTQView::elemDropped);
    QMimeData text;
    // The text equals a tool name that the drop test accepts, so the refusal has to come from the
    // missing netWorkElement format.
    text.setText(QStringLiteral("Queue"));
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &enter);
    QVERIFY(!enter.isAccepted());
    // Sent although the enter event was refused: the drop handler has to check the format on its
    // own.
    QDropEvent drop(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, {});
    QApplication::sendEvent(view.viewport(), &drop);
    QCOMPARE(dropped.count(), 0);
}

void tst_View::zoomScalesBySliderAndScreen_data()
{
    QTest::addColumn<int>("zoom");
    QTest::addColumn<double>("factor");
    QTest::addColumn<double>("scale");
    // The scale is zoom / 15 * factor * 1.25: 25 at factor 1 gives about 2.083, 5 gives about
    // 0.417, and 15 at factor 2 gives 2.5.
    QTest::newRow("default at 96 dpi") << 25 << 1.0 << 25 / 15.0 * 1.25;
    QTest::newRow("smallest") << 5 << 1.0 << 5 / 15.0 * 1.25;
    QTest::newRow("high dpi") << 15 << 2.0 << 2.5;
}

void tst_View::zoomScalesBySliderAndScreen()
{
    QFETCH(int, zoom);
    QFETCH(double, factor);
    QFETCH(double, scale);
    QCOMPARE(cTQView::zoomScale(zoom, factor), scale);

    cTQScene scene;
    cTQView view(&scene);
    view.applyZoom(zoom);
    // The screen factor depends on the machine, so the expected scale is worked out from the
    // view's own value.
    const double expected = cTQView::zoomScale(zoom, view.screenFactor());
    QCOMPARE(view.transform(), QTransform::fromScale(expected, expected));
}

void tst_View::gridDotsLieOnTheTenGrid()
{
    cTQScene scene;
    scene.setBackgroundBrush(Qt::red); // never painted: the grid is all there is
    QImage image(40, 40, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // Source and target have the same size, so one scene unit is one pixel.
    scene.render(&painter, QRectF(0, 0, 40, 40), QRectF(3, 3, 40, 40));
    painter.end();
    // Source (3, 3) maps to pixel (0, 0): dots at scene 10, 20, 30, 40 sit at pixels 7, 17, ...
    QCOMPARE(image.pixelColor(7, 7), QColor(200, 200, 200));
    // Pixel (27, 17) is scene (30, 20). The white pixels below are scene (11, 10), right beside a
    // dot, and scene (5, 5), between the dots.
    QCOMPARE(image.pixelColor(27, 17), QColor(200, 200, 200));
    QCOMPARE(image.pixelColor(8, 7), QColor(Qt::white));
    QCOMPARE(image.pixelColor(2, 2), QColor(Qt::white));
}

void tst_View::contextMenuClearsSelection()
{
    cTQScene scene;
    auto *item = scene.addRect(0, 0, 20, 20);
    // Without this flag setSelected(true) has no effect, and the final check would pass without
    // testing anything.
    item->setFlag(QGraphicsItem::ItemIsSelectable);
    item->setSelected(true);
    QGraphicsSceneContextMenuEvent menu(QEvent::GraphicsSceneContextMenu);
    // The point lies inside the selected item, so the selection has to go even when the menu is
    // asked for on the item itself.
    menu.setScenePos(QPointF(10, 10));
    QApplication::sendEvent(&scene, &menu);
    QVERIFY(scene.selectedItems().isEmpty());
}

QTEST_MAIN(tst_View)
#include "tst_view.moc"
