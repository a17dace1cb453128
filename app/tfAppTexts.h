#pragma once
// The rich texts of the About and the variable-list boxes.
#include <QString>

#include <vector>

namespace tfAppTexts {
QString aboutTitle();
QString aboutText();
QString variablesTitle();
QString variablesText();

// One entry of the code dialog's reference: the form, what it does, an example to insert.
struct tCodeEntry
{
    QString syntax;
    QString meaning;
    QString example;
};
// The statements, the hooks and the functions of the model code.
const std::vector<tCodeEntry> &codeReference();
} // namespace tfAppTexts
