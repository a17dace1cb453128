#pragma once
// Registers the compiled-in images (":/tfApp/images/") and the user guide (":/guide/") of the
// static resource library; for programs other than main, such as the tests.
void initTallyflowResources();
