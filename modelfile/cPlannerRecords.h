#pragma once
// The model file records of the planner settings: one COSTRATE line per resource type that
// has a cost or an equipment mark, and one PRODUCTION line. They follow the serial counter,
// and a model without planner settings has none, so older files read and write unchanged.
// No record contains a text that the reader looks for in other lines (an element keyword
// followed by a blank, "<CODE>", "SAVEPROPS", the position and counter keys): a word that
// could is written in its escaped form, "%" and the hexadecimal bytes of its UTF-8 text.
#include "engine/cPlannerSettings.h"
#include "modelfile/cModelFileWords.h"

#include <string>

class cNetwork;

class cPlannerRecords
{
public:
    // The records for the model's settings; empty when there are none.
    static std::string Write(const cNetwork &network);
    // Applies a line's words when they are one of the records; false for any other line. A
    // record that lacks words or holds a number that does not read is skipped.
    static bool Read(const cModelFileWords::tWords &words, tPlannerSettings &settings);

    // A word as written, and read back.
    static std::string EncodeWord(const std::string &word);
    static std::string DecodeWord(const std::string &word);
};
