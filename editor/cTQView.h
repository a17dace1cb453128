#pragma once
// The drawing area's view: accepts palette drops and reports them as elemDropped; applies the
// zoom. Owned by the main window; user-interface thread.
#include <QGraphicsView>

class cTQView : public QGraphicsView
{
    Q_OBJECT
public:
    explicit cTQView(QGraphicsScene *scene, QWidget *parent = nullptr);

    // Primary screen's logical horizontal DPI / 96, taken when the view was made.
    double screenFactor() const { return m_screenFactor; }
    // Uniform scale for zoom slider value v and screen factor d: v / 15 * (d * 1.25).
    static double zoomScale(double zoomValue, double screenFactor);
    void applyZoom(double zoomValue);
    // The zoom value the view shows (between slider steps after a fit).
    double zoomValue() const { return m_zoomValue; }
    // The next applyZoom keeps the scene point under this viewport point where it is.
    void setZoomAnchor(QPoint viewportPoint)
    {
        m_zoomAnchor = viewportPoint;
        m_anchored = true;
    }
    // The largest zoom value at which the rectangle fits the viewport.
    double fittingZoom(const QRectF &sceneRect) const;

signals:
    void elemDropped(const QString &toolName, const QPoint &position);
    // Ctrl with the wheel: steps up (positive) or down, about the cursor's viewport point.
    void zoomWheel(int steps, const QPoint &position);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    bool acceptPalettePayload(QDropEvent *event);

    double m_screenFactor = 1.0;
    double m_zoomValue = 0.0;
    QPoint m_zoomAnchor;
    bool m_anchored = false;
};
