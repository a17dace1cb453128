#pragma once
// A link item: the engine link drawn as an orthogonal arrow with rounded corners between two
// end markers, which the user drags onto node connection points. A link end drawn at a
// fusion queue is connected in the model to the queue the fusion queue stands for, while its
// marker stays at the fusion queue. Owned by the element registry; the markers are child
// items. User-interface thread only.
#include "editor/cTQNetworkElement.h"
#include "engine/cLink.h"

#include <QPainterPath>

#include <string>
#include <vector>

class cTQFusionQueue;
class cTQNode;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class tLinkCP;

class cTQLink
    : public cTQNetworkElement
    , public cLink
{
    Q_OBJECT

public:
    enum { Type = UserType + 3 };

    // An empty name gives the default "Link%d"; the type is the table's "Default".
    explicit cTQLink(const std::string &name = {}, QGraphicsItem *parent = nullptr);
    ~cTQLink() override;

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    QPainterPath shape() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

    void buildPropertiesDialog() override;
    cNetworkElement &modelElement() override { return *this; }

    // Connects the model start (end) to the node, or detaches it for null. A fusion queue is
    // remembered as where the end is drawn and the model end goes to the queue it stands
    // for. False when the pair of node kinds is invalid (nothing changes then); a type
    // mismatch counts as accepted and leaves the model end detached with kind 3.
    bool connectStart(cTQNode *node);
    bool connectEnd(cTQNode *node);
    // Attaches the start (end) marker to the connection point of that index of the node
    // where the end is drawn (its fusion queue, else the model node). False without one.
    bool placeStartAt(int index);
    bool placeEndAt(int index);

    tLinkCP *startMarker() const { return m_startMarker; }
    tLinkCP *endMarker() const { return m_endMarker; }
    QPointF startPoint() const { return m_startPoint; }
    QPointF endPoint() const { return m_endPoint; }
    cTQFusionQueue *startFusionQueue() const { return m_startFusionQueue; }
    cTQFusionQueue *endFusionQueue() const { return m_endFusionQueue; }
    bool startAtFusionQueue() const { return m_startAtFusionQueue; }
    bool endAtFusionQueue() const { return m_endAtFusionQueue; }
    // The node item where the end is drawn: its fusion queue, else the model node; or null.
    cTQNode *startNode() const;
    cTQNode *endNode() const;
    const QPainterPath &route() const { return m_route; }
    // The draw-until text as the fields were last filled by writeTabs.
    QString writtenDrawUntil() const { return m_writtenDrawUntil; }

    // A marker moved or changed side: new end points and route.
    void updatePoints();
    // The marker's attached point changed: an end drawn at a fusion queue stays so only
    // while its marker sits on that fusion queue.
    void markerAttached(const tLinkCP &marker);
    // The fusion queue where an end is drawn goes away: that end becomes free, in the model
    // too, since the fusion queue has no model node that would detach it.
    void fusionQueueGone(const cTQFusionQueue &fusionQueue);
    // The queue of that name goes away: an end drawn at one of its fusion queues becomes
    // free as well, like the ends drawn at the queue itself.
    void queueGone(const std::string &queueName);

protected:
    QString modelFieldText(std::string_view key) const override;
    void writeFields() override;
    void readFields() override;

public slots:
    void populateResCB(const QString &newName = QString(), const QString &oldName = QString());

private:
    bool connectSide(cTQNode *node, bool start);
    bool placeAt(tLinkCP *marker, cTQNode *node, int index);
    void showRowsForKind();
    void readKindFields();
    void applyFields(std::initializer_list<const char *> keys);
    void applySelectedField(const char *key);
    void applyReleaseType();
    bool carriesGeneric() const;
    QLineEdit *addField(const char *key, const QString &label);

    QPainterPath m_route;
    QPointF m_startPoint;
    QPointF m_endPoint;
    tLinkCP *m_startMarker = nullptr;
    tLinkCP *m_endMarker = nullptr;
    cTQFusionQueue *m_startFusionQueue = nullptr;
    bool m_startAtFusionQueue = false;
    cTQFusionQueue *m_endFusionQueue = nullptr;
    bool m_endAtFusionQueue = false;
    QString m_writtenDrawUntil;

    QFormLayout *m_form = nullptr;
    QLabel *m_nameLabel = nullptr;
    std::vector<const char *> m_keys;
    QLabel *m_badLinkText = nullptr;
    QComboBox *m_typeCombo = nullptr;
};
