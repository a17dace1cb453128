// The main window's View menu: zoom steps, Ctrl with the wheel about the cursor, and fitting
// the model into the view (also when a model opens larger than the view).
#include "app/tfApp.h"

#include "editor/cTQNetworkElement.h"
#include "editor/cTQScene.h"
#include "editor/cTQView.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>
#include <cmath>

void tfApp::createViewActions()
{
    m_zoomInAction = new QAction(tr("Zoom &In"), this);
    m_zoomInAction->setObjectName(QStringLiteral("zoomInAction"));
    // Ctrl+= as well: on most keyboards plus is the shifted equals key.
    m_zoomInAction->setShortcuts({QKeySequence(QKeySequence::ZoomIn), QKeySequence(tr("Ctrl+="))});
    m_zoomOutAction = new QAction(tr("Zoom &Out"), this);
    m_zoomOutAction->setObjectName(QStringLiteral("zoomOutAction"));
    m_zoomOutAction->setShortcuts(QKeySequence::ZoomOut);
    m_fitAction = new QAction(tr("&Fit to Window"), this);
    m_fitAction->setObjectName(QStringLiteral("fitAction"));
    m_fitAction->setShortcut(QKeySequence(tr("Ctrl+0")));
    connect(m_zoomInAction, &QAction::triggered, this, [this] { zoomStep(1); });
    connect(m_zoomOutAction, &QAction::triggered, this, [this] { zoomStep(-1); });
    connect(m_fitAction, &QAction::triggered, this, &tfApp::fitToView);
    connect(m_view, &cTQView::zoomWheel, this,
            [this](int steps, const QPoint &at) { zoomStep(steps, &at); });
}

void tfApp::createViewMenu()
{
    QMenu *view = menuBar()->addMenu(tr("&View"));
    view->addAction(m_zoomInAction);
    view->addAction(m_zoomOutAction);
    view->addAction(m_fitAction);
}

// Slider steps; a fitted zoom between two steps goes to the next one in that direction.
void tfApp::zoomStep(int steps, const QPoint *anchor)
{
    const double shown = m_view->zoomValue();
    const int from = steps > 0 ? int(std::floor(shown)) : int(std::ceil(shown));
    const int to = std::clamp(from + steps, tAppSettings::MinZoom, tAppSettings::MaxZoom);
    if (double(to) == shown)
        return;
    if (anchor)
        m_view->setZoomAnchor(*anchor);
    setZoomShown(to);
}

// The slider shows the nearest step it has; the view keeps the exact value.
void tfApp::setZoomShown(double zoomValue)
{
    m_view->applyZoom(zoomValue);
    const int step =
        std::clamp(int(std::lround(zoomValue)), tAppSettings::MinZoom, tAppSettings::MaxZoom);
    const QSignalBlocker quiet(m_zoomSlider);
    m_zoomSlider->setValue(step);
    m_settings.zoom = step;
}

// What the model's elements cover, taken from the model itself rather than from every item
// of the scene.
QRectF tfApp::modelRect()
{
    QList<cTQNetworkElement *> elements;
    elements.reserve(qsizetype(GetElements().size()));
    for (const auto &[name, element] : GetElements())
        if (cTQNetworkElement *item = cTQNetworkElement::fromElement(element.get()))
            elements.push_back(item);
    return m_scene->elementsRect(elements);
}

void tfApp::fitToView()
{
    fitRect(modelRect());
}

// Never closer than the slider goes, so a small model is not blown up.
void tfApp::fitRect(const QRectF &model)
{
    if (model.isEmpty())
        return;
    setZoomShown(std::min(m_view->fittingZoom(model), double(tAppSettings::MaxZoom)));
    m_view->centerOn(model.center());
}

void tfApp::fitIfLarger()
{
    const QRectF model = modelRect();
    if (model.isEmpty())
        return;
    if (m_view->fittingZoom(model) < m_view->zoomValue())
        fitRect(model);
    else
        m_view->ensureVisible(model, 0, 0);
}
