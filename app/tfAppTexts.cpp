#include "app/tfAppTexts.h"

#include <QCoreApplication>

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("tfApp", text);
}
} // namespace

QString tfAppTexts::aboutTitle()
{
    return tr("About TALLYFLOW");
}

QString tfAppTexts::aboutText()
{
    return tr("<h3>TALLYFLOW 1.0.0</h3>"
              "<p>Written and maintained by the TALLYFLOW developers.</p>"
              "<p>TALLYFLOW plans construction operations with activity cycle diagrams: draw "
              "queues, activities and links, give them durations and resources, and let a "
              "discrete-event simulation show how the operation performs, once or over many "
              "replications.</p>"
              "<p>You may use, copy and pass on this program for teaching, research and the "
              "planning of construction work.</p>"
              "<p>The modelling method follows the activity cycle diagrams of construction "
              "simulation, in which idle resources wait in queues and activities start when "
              "the queues before them can supply them. Questions and reports go to whoever "
              "gave you this copy.</p>"
              "<p>This program is provided as it is, without any warranty; check its results "
              "before you rely on them.</p>");
}

QString tfAppTexts::variablesTitle()
{
    return tr("Variables and Functions in TALLYFLOW");
}

QString tfAppTexts::variablesText()
{
    return tr("<b>Variables and Functions available in TALLYFLOW</b>"
              "<p>Words in <i>italics</i> stand for the names of elements in the model; the "
              "arguments of a function go in parentheses.</p>"
              "<p>For the method see D. W. Halpin and L. S. Riggs, Planning and Analysis of "
              "Construction Operations, Wiley, 1992.</p>"
              "<p>Global Variables (accessible all the time):</p>"
              "<ul><li>SimTime</li>"
              "<li><i>Activity</i>.AveDur, AveInter, CurInst, InContext, FirstStart, LastStart, "
              "MaxDur, MaxInter, MinDur, MinInter, SDDur, SDInter, TotInst</li>"
              "<li><i>Queue</i>.LastAmtReceived, AveCount, AveWait, CurCount, MaxCount, "
              "MinCount, SDCount, TotCount</li></ul>"
              "<p>Functions:</p>"
              "<ul><li>Exponential(rate) (mean 1/rate)</li><li>Gamma(a,b)</li><li>Normal(mean,sd)</li>"
              "<li>NormalInv(mean,stdev,cumulative)</li><li>StdNormalInv(Cumulative)</li>"
              "<li>Triangular(low,mode,high)</li><li>Uniform(low,high)</li></ul>");
}
