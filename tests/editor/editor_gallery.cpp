// Renders one item of every kind joined by links, and every kind's property dialog, to PNG
// files: editor_gallery <folder>. Run offscreen (QT_QPA_PLATFORM=offscreen).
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
#include "editor/cTQScene.h"
#include "editor/tLinkCP.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTabWidget>

namespace {
// The size is adjusted first so that the picture has the size the layout asks for. Hiding the
// widget afterwards keeps one dialog at a time on screen.
void save(QWidget &widget, const QString &path)
{
    widget.adjustSize();
    widget.show();
    widget.grab().save(path);
    widget.hide();
}
} // namespace

// Builds the network in the model's own scene, moves the items to a cTQScene for the two overall
// pictures, then saves the dialogs one by one. Without an argument the pictures go to the
// temporary folder.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QDir folder(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath());
    cEditorModel model;
    auto &queue = model.add<cTQQueue>({80, 80}, model.defaultType());
    auto &combi = model.add<cTQCombi>({240, 80});
    auto &normal = model.add<cTQNormal>({400, 80});
    auto &consolidator = model.add<cTQConsolidator>({560, 80});
    auto &pile = model.add<cTQQueue>({720, 80}, model.defaultType());
    // The fusion queue refers to its queue by name, so the queue has to exist first.
    auto &fusion = model.add<cTQFusionQueue>({80, 240}, "", queue.GetName());
    auto &fork = model.add<cTQFork>({240, 240}, model.defaultType());
    auto &dynafork = model.add<cTQDynafork>({400, 240}, model.defaultType());
    auto &assembler = model.add<cTQAssembler>({560, 240}, model.loadType());
    auto &disassembler = model.add<cTQDisassembler>({720, 240}, model.loadType());
    combi.SetDurationText("Uniform(3,5)+Normal(2,1)");
    combi.SetPriorityText("2");
    normal.SetDurationText("Uniform(3,5)+1");
    queue.SetInitialContentText("10");
    // The numbers are the points on the two nodes at which the link starts and ends.
    model.link(queue, 0, combi, 14);
    model.link(fusion, 12, combi, 1);
    model.link(combi, 17, normal, 16);
    model.link(normal, 19, consolidator, 16);
    model.link(consolidator, 11, pile, 8);
    model.link(normal, 7, fork, 6);
    model.link(fork, 0, dynafork, 4);
    model.link(dynafork, 0, assembler, 4);
    model.link(assembler, 0, disassembler, 4);
    cTQLink &back = model.link(disassembler, 6, pile, 4);
    back.setSelected(true);
    // This link stays unconnected, which adds the dialog of an incomplete link to the pictures.
    cTQLink &free = model.add<cTQLink>({120, 330});
    free.endMarker()->setColour(Qt::green);
    combi.setSelected(true);

    cTQScene scene;
    QImage image(820, 340, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The area is as large as the image, so the items are drawn at their own size, moved up by 20:
    // scene (80, 80) lands on pixel (80, 60).
    const QRectF area(0, 20, 820, 340);
    for (const auto &[name, element] : model.network.GetElements()) {
        // An item belongs to one scene at a time. It is taken out of the model's scene before the
        // other scene gets it, while the network goes on owning it.
        model.scene.removeItem(cTQNetworkElement::fromElement(element.get()));
        scene.addItem(cTQNetworkElement::fromElement(element.get()));
    }
    scene.render(&painter, QRectF(image.rect()), area);
    painter.end();
    image.save(folder.filePath("editor_items.png"));
    // The small shapes four times larger.
    QImage zoomed(1280, 400, QImage::Format_ARGB32);
    zoomed.fill(Qt::white);
    QPainter zoom(&zoomed);
    zoom.setRenderHint(QPainter::Antialiasing);
    // The strip from x 200 to 760 and y 190 to 290 holds the fork, dynafork, assembler and
    // disassembler placed at y = 240.
    scene.render(&zoom, QRectF(zoomed.rect()), QRectF(200, 190, 560, 100));
    zoom.end();
    zoomed.save(folder.filePath("editor_items_zoomed.png"));
    // A QGraphicsScene deletes the items it still holds when it is destroyed. These belong to the
    // network, so they must leave before the scene goes out of scope.
    cTQNetworkElement::detachElements(scene);

    for (const auto &[name, element] : model.network.GetElements()) {
        cTQNetworkElement *item = cTQNetworkElement::fromElement(element.get());
        item->writeTabs();
        // The first word of the tab title names the file: "Queue Properties" gives
        // dialog_queue.png. Links add their kind number, because their form differs by kind.
        QString kind = item->tabWidget()->tabText(0).section(' ', 0, 0).toLower();
        if (auto *link = dynamic_cast<cTQLink *>(item))
            kind += QStringLiteral("_kind%1").arg(link->GetKind());
        // The first item of a kind supplies the picture. A picture left by an earlier run is kept
        // too, so use an empty folder to draw all of them afresh.
        if (!QFile::exists(folder.filePath("dialog_" + kind + ".png")))
            save(*item->dialog(), folder.filePath("dialog_" + kind + ".png"));
    }
    // The resource dialog is separate from the property dialog, so the loop above does not reach
    // it.
    save(*assembler.resourceDialog(), folder.filePath("dialog_assembler_resource.png"));
    return 0;
}
