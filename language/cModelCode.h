#pragma once
// Turning the model code into statements: the extraction of statement texts from lines, and
// the splitting of the code dialog's text into lines. The parse into lists and hooks, the
// generated initial contents and the IF hooks are operations of cNetwork (cModelCode.cpp).
#include <string>
#include <vector>

class cNetwork;

// The statement texts of the given lines in order, without their ';', comments cut at a
// backslash, blank statements left out. At most one statement is taken per line; what a line
// leaves waits for the next one, and what the last line leaves is taken apart at the end.
std::vector<std::string> ExtractStatements(const std::vector<std::string> &lines);

// The text split at line feeds, empty lines kept ("a\n" gives "a" and "").
std::vector<std::string> SplitLines(const std::string &text);

// What the code dialog does when it closes and the model-file reader after a load: the
// SAVEVALUE and VARIABLE statements of the code text run at once, so that expressions checked
// afterwards can use their names. The initialisation list is empty afterwards, also when a
// statement throws (its cException passes on).
void RunDeclarations(cNetwork &network, const std::string &codeText);
