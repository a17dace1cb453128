// Model code operations of cNetwork; the statement language replaces these.
#include "engine/cNetwork.h"

void cNetwork::ParseCode(const std::vector<std::string> &, bool) {}

void cNetwork::AddInitialContents() {}

void cNetwork::RunIfHooks() {}

void cNetwork::StartResults() {}

void cNetwork::CollectReplication() {}
