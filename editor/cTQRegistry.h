#pragma once
// Walks over the model's element registry for editor items, in registry (name) order. Empty
// when there is no model. User-interface thread only.
#include "engine/cNetwork.h"
#include "engine/cNetworkElement.h"

#include <string_view>
#include <vector>

class cTQNode;

template <typename Item> std::vector<Item *> registeredItems()
{
    std::vector<Item *> items;
    if (const cNetwork *network = cNetwork::Instance())
        for (const auto &[name, element] : network->GetElements())
            if (auto *item = dynamic_cast<Item *>(element.get()))
                items.push_back(item);
    return items;
}

// The registered node item of that name, or null.
cTQNode *findNodeItem(std::string_view name);
