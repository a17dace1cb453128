#pragma once
// A small editor model for the item tests: the network with the generic type Default and the
// compound type Load, a scene that leaves its items to the registry, and builders that create,
// register and place items and join them with links.
#include "editor/cTQLink.h"
#include "editor/cTQNetworkElement.h"
#include "editor/cTQNode.h"
#include "engine/cNetwork.h"

#include <QGraphicsScene>
#include <QStringList>

#include <memory>
#include <utility>

class cResType;
class QComboBox;
class QLayout;

// The registry owns the items: the scene only shows them.
class cTestScene : public QGraphicsScene
{
public:
    cTestScene();
    ~cTestScene() override;
};

class cEditorModel
{
public:
    cEditorModel();

    cResType *defaultType() const;
    cResType *loadType() const;

    template <typename Item, typename... Args> Item &add(QPointF pos, Args &&...args)
    {
        auto item = std::make_shared<Item>(std::forward<Args>(args)...);
        Item &ref = *item;
        network.AddElement(item);
        scene.addItem(&ref);
        ref.setPos(pos);
        return ref;
    }
    // A link connected and drawn from the start node's point to the end node's point.
    cTQLink &link(cTQNode &from, int fromIndex, cTQNode &to, int toIndex);
    void remove(const cNetworkElement &element);

    cNetwork network;
    cTestScene scene;
};

// The entries of a combo box, top to bottom.
QStringList comboEntries(const QComboBox &combo);
// A layout's contents in reading order, nested layouts, plain container widgets and group
// boxes included: a label without object name gives its text, a group box its title and then
// its contents, a button its text, any other widget "<Class>", a line edit with a width limit
// "<QLineEdit 200>".
QStringList layoutEntries(const QLayout &layout);
