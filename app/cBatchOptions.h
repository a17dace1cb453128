#pragma once
// The options every batch form of the program takes before its model file (the headless run,
// and the forms that run many models or replications): the run limits. One parser, so that the
// forms agree on spelling, units and errors. QtCore only.
#include "app/cModelRun.h"
#include "engine/cNetwork.h"

#include <QString>
#include <QStringList>

struct cBatchOptions
{
    tRunLimits limits;
    QStringList arguments; // what is left, in order
    QString error;         // set when an option is unknown or its value is not a positive number

    // --time-limit SECONDS (real time of the run command) and --sim-time-limit T (the clock
    // never passes T), each also as --name=value; "--" ends the options.
    static cBatchOptions Parse(const QStringList &args);
    static QString Usage();
};
