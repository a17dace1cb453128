#pragma once
// The rich texts of the About and the variable-list boxes.
#include <QString>

namespace tfAppTexts {
QString aboutTitle();
QString aboutText();
QString variablesTitle();
QString variablesText();
} // namespace tfAppTexts
