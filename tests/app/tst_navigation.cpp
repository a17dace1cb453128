// Finding one's way in a model: zoom about the cursor, zoom steps, fitting the model into the
// view (also when it opens), the recent files, and pictures of the diagram for a report.
#include "appTestSupport.h"

#include "app/tfApp.h"
#include "editor/cTQLabelFit.h"
#include "editor/cTQNode.h"
#include "editor/cTQScene.h"
#include "editor/cTQView.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QMenu>
#include <QSettings>
#include <QSlider>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

namespace {

// Each test drives a tfApp window of its own, from a WindowFixture, through the zoom slider, named
// actions, wheel events and direct calls, and reads back what the window then shows. Zoom has two
// readings that are compared with each other: the slider holds whole steps from MinZoom up, while
// the view's zoomValue can be a fraction after a fit. Helpers find the slider and the actions by
// object name, and whether a model fits is judged from its elements' rectangle mapped to viewport
// pixels. Files go to the fixture's folder, so saved models, pictures and settings of one test do
// not meet those of another.
const QString WorkedExample =
    QStringLiteral(TALLYFLOW_SOURCE_DIR "/tests/modelfile/worked_example.tfnet");

QSlider *zoomSlider(tfApp &w)
{
    return w.findChild<QSlider *>(QStringLiteral("zoomSlider"));
}

QAction *action(tfApp &w, const char *name)
{
    return w.findChild<QAction *>(QLatin1String(name));
}

bool fitsTheViewport(tfApp &w)
{
    // mapFromScene rounds to whole pixels, so the mapped rectangle may stick out by a pixel
    // although the model fits; the viewport is widened by one pixel on each side to allow for
    // that.
    const QRect shown = w.view()->mapFromScene(w.scene()->elementsRect()).boundingRect();
    return w.view()->viewport()->rect().adjusted(-1, -1, 1, 1).contains(shown);
}

// Nodes far apart, saved: a model larger than the view at any slider step but the smallest.
QString saveSpreadModel(tfApp &w, const QString &path)
{
    dropTool(w, QStringLiteral("Queue"), QPoint(100, 100));
    dropTool(w, QStringLiteral("Combi"), QPoint(150, 120));
    // Combi2 is the name the Combi gets as the second drop in a window that holds nothing else, so
    // the Queue has to be dropped first and callers pass a fresh window.
    auto *combi = dynamic_cast<cTQNode *>(w.FindElement("Combi2"));
    combi->setPos(3500, 2500);
    combi->placeLinkEnds();
    w.saveModelTo(path);
    return path;
}

} // namespace

class tst_Navigation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initAppTests(); }
    void ctrlWheelZoomsAboutTheCursor();
    void zoomStepsAndFitMoveTheSlider();
    void aModelLargerThanTheViewOpensFitted();
    void recentFilesKeepTheLastEightAndDropMissingOnes();
    void picturesLeaveOutGridAndSelection();
    void examplesOpenFittedWithTheirLabelsInside();
};

void tst_Navigation::ctrlWheelZoomsAboutTheCursor()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    QVERIFY(w.loadModel(WorkedExample));
    zoomSlider(w)->setValue(12);
    // Taken after the slider is set, since the pixel under which scene point (300, 200) lies
    // depends on the zoom. The point is then mapped back from the whole pixel, so that rounding is
    // not counted as movement.
    const QPoint cursor = w.view()->mapFromScene(QPointF(300, 200));
    const QPointF under = w.view()->mapToScene(cursor);
    // An angle delta of 120 is one notch of a usual wheel; 240 is two notches, which take the
    // slider from 12 to 14.
    QWheelEvent wheel(cursor, w.view()->viewport()->mapToGlobal(cursor), QPoint(), QPoint(0, 240),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.view()->viewport(), &wheel);
    QCOMPARE(zoomSlider(w)->value(), 14);
    // The scene point under the cursor may shift a little because scroll bars move in whole
    // pixels, hence a distance of up to 2 scene units instead of equality.
    QVERIFY(QLineF(w.view()->mapToScene(cursor), under).length() < 2.0);
    // Without Ctrl the wheel scrolls as before.
    QWheelEvent scroll(cursor, w.view()->viewport()->mapToGlobal(cursor), QPoint(), QPoint(0, -120),
                       Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(w.view()->viewport(), &scroll);
    QCOMPARE(zoomSlider(w)->value(), 14);
}

void tst_Navigation::zoomStepsAndFitMoveTheSlider()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    zoomSlider(w)->setValue(20);
    action(w, "zoomInAction")->trigger();
    QCOMPARE(zoomSlider(w)->value(), 21);
    QCOMPARE(w.view()->zoomValue(), 21.0);
    action(w, "zoomOutAction")->trigger();
    action(w, "zoomOutAction")->trigger();
    QCOMPARE(zoomSlider(w)->value(), 19);
    QCOMPARE(action(w, "fitAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+0")));

    saveSpreadModel(w, f.dir.filePath(QStringLiteral("spread.tfnet")));
    // Checked before the fit, so that the fit below has something to change.
    QVERIFY(!fitsTheViewport(w));
    action(w, "fitAction")->trigger();
    QVERIFY(fitsTheViewport(w));
    // The slider stood at 19 after the two steps out, so a smaller value shows that the fit itself
    // zoomed out.
    QVERIFY(w.view()->zoomValue() < 19);
    // The slider takes the nearest whole step but not less than MinZoom. With a MinZoom of at most
    // 6, a fitted 6.4 shows as 6; a fit below MinZoom leaves the slider at MinZoom while the view
    // keeps the smaller value.
    QCOMPARE(zoomSlider(w)->value(),
             std::max(tAppSettings::MinZoom, int(std::lround(w.view()->zoomValue()))));
    // A step from a fitted value goes to the next slider step.
    const double fitted = w.view()->zoomValue();
    // The step starts from the view's value and not from the rounded slider. From 6.6 it goes to
    // floor(6.6) + 1 = 7; counting from the slider's 7 would skip to 8.
    action(w, "zoomInAction")->trigger();
    QCOMPARE(w.view()->zoomValue(),
             std::max(double(tAppSettings::MinZoom), std::floor(fitted) + 1));
}

void tst_Navigation::aModelLargerThanTheViewOpensFitted()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    const QString path = saveSpreadModel(w, f.dir.filePath(QStringLiteral("spread.tfnet")));
    // At the largest zoom the spread model cannot fit, so the check after loading passes only if
    // opening the model changed the zoom.
    zoomSlider(w)->setValue(tAppSettings::MaxZoom);
    QVERIFY(w.loadModel(path));
    QVERIFY(fitsTheViewport(w));
    // One that fits keeps the stored zoom.
    zoomSlider(w)->setValue(10);
    QVERIFY(w.loadModel(WorkedExample));
    QCOMPARE(w.view()->zoomValue(), 10.0);
    QVERIFY(fitsTheViewport(w));
}

void tst_Navigation::recentFilesKeepTheLastEightAndDropMissingOnes()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    QStringList saved;
    for (int i = 1; i <= 9; ++i) {
        // Prepending keeps the newest file first, as the menu does: after the loop saved[0] is m9,
        // saved[3] is m6 and saved[8] is m1.
        saved.prepend(QDir(f.dir.path()).absoluteFilePath(QStringLiteral("m%1.tfnet").arg(i)));
        QVERIFY(w.saveModelTo(saved.first()));
    }
    QVERIFY(w.saveModelTo(saved[3])); // again: to the top, not twice
    // The first eight are m9 down to m2, so m1 has dropped out. Moving index 3 to the front gives
    // m6, m9, m8, m7, m5 and so on down to m2.
    QStringList expected = saved.mid(0, 8);
    expected.move(3, 0);
    QCOMPARE(w.recentFiles(), expected);
    auto *menu = w.findChild<QMenu *>(QStringLiteral("recentMenu"));
    QCOMPARE(menu->actions().size(), 8);
    QCOMPARE(menu->actions().first()->text(), QStringLiteral("&1 m6.tfnet"));
    // Kept in the settings file at once, for the next program run.
    QCOMPARE(QSettings(f.settingsPath(), QSettings::IniFormat).value("RECENTFILES").toStringList(),
             expected);

    // expected[1] is m9. Its entry stays in the list while the file is gone; only the attempt to
    // open it reports the name in the status bar and removes the entry, which takes the menu from
    // 8 to 7.
    QVERIFY(QFile::remove(expected[1]));
    w.openRecent(expected[1]);
    QVERIFY(w.statusBar()->currentMessage().contains(QStringLiteral("m9.tfnet")));
    QVERIFY(!w.recentFiles().contains(expected[1]));
    QCOMPARE(menu->actions().size(), 7);
    w.openRecent(expected[2]);
    QCOMPARE(w.currentModelPath(), expected[2]);
}

void tst_Navigation::picturesLeaveOutGridAndSelection()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.show();
    QVERIFY(w.loadModel(WorkedExample));
    auto *load = dynamic_cast<cTQNode *>(w.FindElement("Load"));
    load->setSelected(true);
    const QRectF whole = w.scene()->elementsRect();

    const QString png = f.dir.filePath(QStringLiteral("model.png"));
    // The second argument limits the picture to the selection, the third is the resolution. At 96
    // a scene unit is one pixel, so 192 gives an image twice the size of the elements' rectangle.
    QVERIFY(w.writePicture(png, false, 192));
    const QImage image(png);
    QCOMPARE(image.size(), (whole.size() * 2).toSize());
    // A grid dot in the empty margin, and the selected node's left edge: white, and black.
    const QPointF dot(std::ceil(whole.left() / 10) * 10, std::ceil(whole.top() / 10) * 10);
    // Scene points become pixels by taking off the rectangle's corner and doubling. With a left
    // side of -37 the first multiple of 10 inside is -30, which is 7 units in and so pixel 14.
    QCOMPARE(image.pixelColor(((dot - whole.topLeft()) * 2).toPoint()), QColor(Qt::white));
    const QPointF edge = load->mapToScene(QPointF(-30, 0));
    const QColor outline = image.pixelColor(((edge - whole.topLeft()) * 2).toPoint());
    QVERIFY2(outline.blue() < 100, qPrintable(outline.name()));
    QVERIFY(load->isSelected()); // the selection is back afterwards

    QVERIFY(w.writePicture(f.dir.filePath(QStringLiteral("load.png")), true, 96));
    QCOMPARE(QImage(f.dir.filePath(QStringLiteral("load.png"))).size(),
             w.scene()->elementsRect(w.scene()->selectedElements()).size().toSize());

    // The same call writes SVG and PDF; only the file name's ending differs, so the contents are
    // checked for the mark of each format.
    QVERIFY(w.writePicture(f.dir.filePath(QStringLiteral("model.svg")), false, 96));
    QFile svg(f.dir.filePath(QStringLiteral("model.svg")));
    QVERIFY(svg.open(QIODevice::ReadOnly));
    QVERIFY(svg.readAll().contains("<svg"));
    QVERIFY(w.writePicture(f.dir.filePath(QStringLiteral("model.pdf")), false, 96));
    QFile pdf(f.dir.filePath(QStringLiteral("model.pdf")));
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.read(5) == "%PDF-");

    // Has to come after the selection picture above. With nothing selected, a picture of the
    // selection is refused with false.
    w.scene()->clearSelection();
    QVERIFY(!w.writePicture(f.dir.filePath(QStringLiteral("none.png")), true, 96));
}

// With TALLYFLOW_PICTURES set to a folder, the windows are saved there to be looked at.
void tst_Navigation::examplesOpenFittedWithTheirLabelsInside()
{
    WindowFixture f;
    tfApp &w = *f.window;
    w.resize(1200, 800);
    w.show();
    const QString pictures = qEnvironmentVariable("TALLYFLOW_PICTURES");
    const QDir examples(QStringLiteral(TALLYFLOW_SOURCE_DIR "/examples"));
    const QStringList files =
        examples.entryList({QStringLiteral("*.tfnet")}, QDir::Files, QDir::Name);
    // Without this check a wrong folder would give an empty loop and a test that passes without
    // looking at a model.
    QVERIFY(!files.isEmpty());
    for (const QString &file : files) {
        // Set again for each file, as the fit of the previous model would otherwise be the
        // starting zoom of the next one.
        zoomSlider(w)->setValue(tAppSettings::MaxZoom);
        QVERIFY(w.loadModel(examples.filePath(file)));
        QVERIFY2(fitsTheViewport(w), qPrintable(file));
        for (const auto &[name, element] : w.GetElements()) {
            // The elements also include some that are not nodes; the cast gives null for them and
            // they are passed over.
            const auto *node = dynamic_cast<const cTQNode *>(element.get());
            if (!node)
                continue;
            const tFittedLabel label =
                fitLabel(node->shownLabel(), nodeLabelBox(node->nodeKind()).size(),
                         QStringLiteral("Ariel"), 12);
            // Inside the node's box at the default size; what is cut is in the tooltip.
            const QFontMetricsF metrics(label.font);
            const QSizeF room = nodeLabelBox(node->nodeKind()).size();
            // The lines are stacked at the full font height and must stay within the box; the 0.01
            // here and for the widths absorbs floating-point rounding.
            QVERIFY(label.lines.size() * metrics.height() <= room.height() + 0.01);
            for (const QString &line : label.lines)
                QVERIFY2(metrics.horizontalAdvance(line) <= room.width() + 0.01, qPrintable(line));
            if (label.cut)
                QVERIFY(node->toolTipText().contains(QString::fromStdString(name)));
        }
        if (!pictures.isEmpty())
            w.grab().save(QDir(pictures).filePath(QStringLiteral("editing_") +
                                                  QFileInfo(file).completeBaseName() +
                                                  QStringLiteral(".png")));
    }
}

QTEST_MAIN(tst_Navigation)
#include "tst_navigation.moc"
