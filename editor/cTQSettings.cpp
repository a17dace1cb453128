/*
 * Reports run mode only when a network exists and is running.
 */
#include "editor/cTQSettings.h"

#include "engine/cNetwork.h"

bool cTQSettings::runMode()
{
    const cNetwork *network = cNetwork::Instance();
    return network && network->GetRunning() == 1;
}
