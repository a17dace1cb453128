/*
 * Registers two Qt resource sets that static linking could drop.
 */
#include "tallyflowResources.h"

#include <QtGlobal>

void initTallyflowResources()
{
    Q_INIT_RESOURCE(tallyflow_images);
    Q_INIT_RESOURCE(tallyflow_guide);
}
