/*
 * Creates the one hub on first use and returns it thereafter.
 */
#include "editor/cTQEditorHub.h"

cTQEditorHub &cTQEditorHub::instance()
{
    static cTQEditorHub hub;
    return hub;
}
