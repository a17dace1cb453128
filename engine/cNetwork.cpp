#include "engine/cNetwork.h"

namespace {
cNetwork *g_network = nullptr;
}

cNetwork::cNetwork()
{
    g_network = this;
}

cNetwork::~cNetwork()
{
    if (g_network == this)
        g_network = nullptr;
}

cNetwork *cNetwork::Instance()
{
    return g_network;
}

double cNetwork::Get(const std::string &)
{
    return 0.0;
}

void cNetwork::Message(const std::string &) {}
