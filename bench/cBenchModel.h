#pragma once
// Building blocks of the benchmark models: elements registered in a network and links
// between them, as the model file reader makes them.
#include "engine/cLink.h"
#include "engine/cNetwork.h"

#include <memory>
#include <string>

template <class T> T &AddElement(cNetwork &net, const std::string &name)
{
    auto element = std::make_shared<T>();
    element->Rename(name);
    net.AddElement(element);
    return *element;
}

// A link without a type takes the one its ends give it.
inline cLink &AddLink(cNetwork &net, cNode &from, cNode &to, const std::string &name,
                      cResType *type)
{
    auto link = std::make_shared<cLink>(name);
    net.AddElement(link);
    if (type)
        link->SetResType(type);
    link->SetPredecessor(&from);
    link->SetSuccessor(&to);
    return *link;
}
