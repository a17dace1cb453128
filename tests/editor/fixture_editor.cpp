#include "fixture_editor.h"

#include "editor/tLinkCP.h"
#include "engine/cResType.h"

cTestScene::cTestScene()
{
    setSceneRect(0, 0, 5000, 5000);
}

cTestScene::~cTestScene()
{
    cTQNetworkElement::detachElements(*this);
}

cEditorModel::cEditorModel()
{
    network.AddResType(std::make_unique<cResTypeGen>("Default"));
    network.AddResType(std::make_unique<cResTypeCompound>("Load"));
}

cResType *cEditorModel::defaultType() const
{
    return network.FindResType("Default");
}

cResType *cEditorModel::loadType() const
{
    return network.FindResType("Load");
}

cTQLink &cEditorModel::link(cTQNode &from, int fromIndex, cTQNode &to, int toIndex)
{
    cTQLink &link = add<cTQLink>(QPointF(0, 0));
    link.connectStart(&from);
    link.connectEnd(&to);
    link.placeStartAt(fromIndex);
    link.placeEndAt(toIndex);
    return link;
}

void cEditorModel::remove(const cNetworkElement &element)
{
    network.RemoveElement(element.GetName());
}
