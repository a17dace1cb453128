/*
 * Looks up an editor node by name, giving null without a model.
 */
#include "editor/cTQRegistry.h"

#include "editor/cTQNode.h"

cTQNode *findNodeItem(std::string_view name)
{
    const cNetwork *network = cNetwork::Instance();
    return network ? dynamic_cast<cTQNode *>(network->FindElement(name)) : nullptr;
}
