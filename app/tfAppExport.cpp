// File > Export Picture: the whole diagram or the selection as PNG (at a chosen resolution), SVG
// or PDF, drawn without the dot grid and the selection marks.
#include "app/tfApp.h"

#include "editor/cTQNetworkElement.h"
#include "editor/cTQScene.h"

#include <QAction>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QRadioButton>
#include <QSpinBox>
#include <QStatusBar>
#include <QSvgGenerator>
#include <QVBoxLayout>

namespace {
// A picture is made by rendering one rectangle of the scene into a PNG, SVG or PDF device.
// exportPicture asks for the area, the resolution and the path, and writePicture computes the
// rectangle, hides the grid and the selection through cPlainScene, and chooses the writer by the
// path's suffix. All three writers work at ScreenDpi, so that text keeps its proportion to the
// shapes; the chosen resolution affects PNG only. Each writer returns false on failure, and this
// result decides the message in the status bar.
constexpr int ScreenDpi = 96; // a scene unit is one pixel at the zoom of 15
constexpr int DefaultDpi = 300;
constexpr int MessageMs = 2000;
// A point is 1/72 inch and a pixel here 1/96 inch, so the factor is 0.75.
constexpr double PointsPerPixel = 72.0 / ScreenDpi;

// Takes the grid and the selection away while it lives.
class cPlainScene
{
public:
    // The selected items are stored in the initializer list, before the body clears the selection.
    explicit cPlainScene(cTQScene &scene)
        : m_scene(scene)
        , m_selected(scene.selectedItems())
    {
        m_scene.clearSelection();
        m_scene.setGridShown(false);
    }
    // Running in the destructor, this restores the view on every way out of writePicture. The
    // items are kept as plain pointers, so none may be deleted while the object lives.
    ~cPlainScene()
    {
        m_scene.setGridShown(true);
        for (QGraphicsItem *item : m_selected)
            item->setSelected(true);
    }
    cPlainScene(const cPlainScene &) = delete;
    cPlainScene &operator=(const cPlainScene &) = delete;

private:
    cTQScene &m_scene;
    QList<QGraphicsItem *> m_selected;
};

bool writePng(cTQScene &scene, const QRectF &source, const QString &path, int dpi)
{
    // At 300 dpi the scale is 3.125, so an area of 400 by 200 units becomes an image of 1250 by
    // 625 pixels.
    const double scale = double(dpi) / ScreenDpi;
    // Painted at the screen's resolution, so that the labels' point sizes come out as in the
    // view and only the scale makes the picture finer; the file then says its resolution.
    QImage image((source.size() * scale).toSize(), QImage::Format_ARGB32);
    // Qt wants dots per metre: 96 dpi divided by 0.0254 gives 3779 after truncation.
    image.setDotsPerMeterX(int(ScreenDpi / 0.0254));
    image.setDotsPerMeterY(int(ScreenDpi / 0.0254));
    // A new QImage has undefined pixels, and the scene is drawn without its grid, so the
    // background must be filled.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    scene.render(&painter, QRectF(QPointF(0, 0), image.size()), source);
    // Painting has to be finished before the image is changed and saved.
    painter.end();
    // Only the stored resolution changes, not the pixels; 300 dpi becomes 11811 dots per metre, so
    // the picture keeps its natural size in print.
    image.setDotsPerMeterX(int(dpi / 0.0254));
    image.setDotsPerMeterY(int(dpi / 0.0254));
    return image.save(path, "PNG");
}

bool writeSvg(cTQScene &scene, const QRectF &source, const QString &path)
{
    QSvgGenerator svg;
    svg.setFileName(path);
    // The nominal size is rounded to whole pixels, while the view box keeps the fractions, so one
    // drawing unit remains one scene unit.
    svg.setSize(source.size().toSize());
    svg.setViewBox(QRectF(QPointF(0, 0), source.size()));
    svg.setResolution(ScreenDpi);
    svg.setTitle(QFileInfo(path).completeBaseName());
    QPainter painter;
    // Fails, for example, when the file cannot be opened for writing.
    if (!painter.begin(&svg))
        return false;
    scene.render(&painter, QRectF(QPointF(0, 0), source.size()), source);
    return painter.end();
}

// One page the size of the diagram.
bool writePdf(cTQScene &scene, const QRectF &source, const QString &path)
{
    QPdfWriter pdf(path);
    pdf.setResolution(ScreenDpi); // the labels' point sizes as in the view
    // An area 400 units wide gives a page of 300 points, which is 400 pixels again at 96 dpi.
    pdf.setPageSize(QPageSize(source.size() * PointsPerPixel, QPageSize::Point));
    // Without margins, the width and height used for rendering below cover the whole page.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
    pdf.setTitle(QFileInfo(path).completeBaseName());
    QPainter painter;
    if (!painter.begin(&pdf))
        return false;
    painter.setRenderHint(QPainter::Antialiasing);
    scene.render(&painter, QRectF(0, 0, pdf.width(), pdf.height()), source);
    return painter.end();
}
} // namespace

void tfApp::createExportAction()
{
    m_exportAction = new QAction(tr("Export &Picture..."), this);
    m_exportAction->setObjectName(QStringLiteral("exportAction"));
    m_exportAction->setStatusTip(tr("Save the diagram or the selection as a picture"));
    connect(m_exportAction, &QAction::triggered, this, &tfApp::exportPicture);
}

bool tfApp::writePicture(const QString &path, bool selectionOnly, int dpi)
{
    const QList<cTQNetworkElement *> selection = m_scene->selectedElements();
    // This must be caught here, because an empty list given to elementsRect below stands for the
    // whole diagram.
    if (selectionOnly && selection.isEmpty())
        return false;
    const QRectF source =
        m_scene->elementsRect(selectionOnly ? selection : QList<cTQNetworkElement *>());
    if (source.isEmpty())
        return false;
    // Created only after the selection and its rectangle have been read, since it clears the
    // selection. It has to be a named object: it must live until the writer has returned.
    const cPlainScene plain(*m_scene);
    // The case does not matter, so "Plan.SVG" is written as SVG. A suffix other than svg or pdf
    // leads to PNG.
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("svg"))
        return writeSvg(*m_scene, source, path);
    if (suffix == QLatin1String("pdf"))
        return writePdf(*m_scene, source, path);
    return writePng(*m_scene, source, path, dpi);
}

// What to draw and how finely, then where; the file type follows the chosen filter.
void tfApp::exportPicture()
{
    QDialog ask(this);
    ask.setWindowTitle(tr("Export Picture"));
    auto *form = new QFormLayout;
    auto *whole = new QRadioButton(tr("The whole diagram"));
    auto *selection = new QRadioButton(tr("The selection"));
    const bool anySelected = !m_scene->selectedElements().isEmpty();
    selection->setEnabled(anySelected);
    (anySelected ? selection : whole)->setChecked(true);
    auto *dpi = new QSpinBox;
    // The lower limit equals the screen's resolution, so the scale for PNG runs from 1 to 12.5.
    dpi->setRange(ScreenDpi, 1200);
    dpi->setValue(DefaultDpi);
    dpi->setSuffix(tr(" dpi"));
    form->addRow(whole);
    form->addRow(selection);
    form->addRow(tr("PNG resolution:"), dpi);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    // Once in this layout, the buttons and radio buttons belong to the dialog, which lives to the
    // end of the method; their values can therefore still be read after it has closed.
    auto *layout = new QVBoxLayout(&ask);
    layout->addLayout(form);
    layout->addWidget(buttons);
    if (ask.exec() != QDialog::Accepted)
        return;
    const QString png = tr("PNG picture (*.png)");
    const QString svg = tr("SVG drawing (*.svg)");
    const QString pdf = tr("PDF document (*.pdf)");
    // Passed in as the preselected filter and overwritten with the one the user chose.
    QString filter = png;
    QString path = QFileDialog::getSaveFileName(this, tr("Export Picture"), QStringLiteral("."),
                                                QStringList({png, svg, pdf}).join(";;"), &filter);
    if (path.isEmpty())
        return;
    const QString wanted = filter == svg   ? QStringLiteral("svg")
                           : filter == pdf ? QStringLiteral("pdf")
                                           : QStringLiteral("png");
    // The filter decides only when no suffix was typed: "plan" with the SVG filter becomes
    // "plan.svg", but "plan.pdf" stays a PDF under any filter.
    if (QFileInfo(path).suffix().isEmpty())
        path += QLatin1Char('.') + wanted;
    const bool written = writePicture(path, selection->isChecked(), dpi->value());
    statusBar()->showMessage(written ? tr("Picture exported") : tr("Export canceled"), MessageMs);
}
