#pragma once
// A palette icon: shows the tool's picture and starts a drag carrying the tool name. Created by
// the main window, a child of the palette page.
#include <QLabel>

class QMimeData;

class cTQElemIcon : public QLabel
{
    Q_OBJECT
public:
    static const QString MimeType; // "netWorkElement"

    explicit cTQElemIcon(const QString &toolName, QWidget *parent = nullptr);

    QString toolName() const { return m_toolName; }

    // The drag payload: the tool name in QDataStream's QString form.
    // What the tool's element does, in one line.
    static QString describeTool(const QString &toolName);
    static QMimeData *makePayload(const QString &toolName);
    static QString toolFromPayload(const QByteArray &data);
    // The picture shown while the icon's own drag is in progress.
    static QPixmap dimmed(const QPixmap &pixmap);

protected:
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_toolName;
};
