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
    static double zoomScale(int zoomValue, double screenFactor);
    void applyZoom(int zoomValue);

signals:
    void elemDropped(const QString &toolName, const QPoint &position);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool acceptPalettePayload(QDropEvent *event);

    double m_screenFactor = 1.0;
};
