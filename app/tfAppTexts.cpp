/*
 * Supplies the fixed wording of the program's help: titles and rich-text bodies for the about and
 * variables pages, and a table of model code statements and functions. Nothing here depends on a
 * model or a window; each function looks its wording up through Qt's translation at the time of
 * the call, except the table, which is built once and then shared. Two translation contexts are in
 * use: the page texts are looked up under "tfApp", the table's descriptions under "tfAppTexts".
 */
#include "app/tfAppTexts.h"

#include <QCoreApplication>

namespace {
// Stands in for QObject::tr, which free functions in a namespace do not have.
QString tr(const char *text)
{
    // The context is part of the lookup key, so changing it would lose the existing translations
    // of these pages. Without a matching translation Qt returns the English text itself.
    return QCoreApplication::translate("tfApp", text);
}
} // namespace

QString tfAppTexts::aboutTitle()
{
    return tr("About TALLYFLOW");
}

QString tfAppTexts::aboutText()
{
    // The adjacent literals join into one string, which is a single translation key: a change to
    // any sentence, even to a space, leaves the whole page untranslated until its translation is
    // updated too. Each piece ends with its own space where the sentence goes on, since joining
    // adds none.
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

// Like the about text this is one translation key, and it is HTML, so a literal less-than sign or
// ampersand added to it must be escaped. Italics mark the words that a user replaces with an
// element's name. Exponential takes a rate and not a mean: Exponential(0.5) has a mean of 2.
QString tfAppTexts::variablesText()
{
    return tr(
        "<b>Variables and Functions available in TALLYFLOW</b>"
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

namespace tfAppTexts {

// The reference stays valid until the program ends, so callers need not copy the table. Each entry
// holds the syntax, its description and an example that can be typed as it stands. Only the
// description is translated, because keywords and examples must match the model language.
const std::vector<tCodeEntry> &codeReference()
{
    // Hides the file's own tr within this function, which is what puts the table under its other
    // context.
    auto tr = [](const char *text) { return QCoreApplication::translate("tfAppTexts", text); };
    // Filled on the first call only, so the descriptions keep the language in force then; a
    // translator installed later does not change them. The order matters to the reader: "runs it
    // just before an instance ends" relies on the ONSTART entry above it, which says that "it" is
    // the statement. A new entry should not separate such neighbours.
    static const std::vector<tCodeEntry> entries = {
        {"SEED n", tr("seeds random stream 0"), "SEED 12345"},
        {"STREAMS n", tr("makes the streams 1 to n for the s functions"), "STREAMS 3"},
        {"MULTISIM n", tr("runs the model n times"), "MULTISIM 10"},
        {"SAVEVALUE name expr", tr("declares a value and stores expr in it"), "SAVEVALUE Trips 0"},
        {"VARIABLE name expr", tr("declares a name worth expr whenever it is read"),
         "VARIABLE Waiting TrkWait.CurCount"},
        {"ADDTORESULTS name expr", tr("adds a result computed at the end of every run"),
         "ADDTORESULTS Hours SimTime/60"},
        {"SETATTRIBUTE element attribute expr",
         tr("changes an activity's Duration or a queue's InitialContent"),
         "SETATTRIBUTE Load Duration Uniform(3,5)"},
        {"INIT queue amount", tr("puts resources into a queue at the start"), "INIT TrkWait 3"},
        {"SIMULATECONDITION expr", tr("ends the run once expr holds"),
         "SIMULATECONDITION SoilPile.CurCount<=0"},
        {"PRINT buffer \"format\" values", tr("appends a line to a print buffer"),
         "PRINT log \"t=%f\" SimTime"},
        {"POST \"format\" values", tr("sends a message to the controlling script"),
         "POST \"done\""},
        {"ASSIGN target expr", tr("sets a named value or a resource attribute"),
         "ASSIGN Trips Trips+1"},
        {"ONSTART activity statement", tr("runs the statement when an instance starts"),
         "ONSTART Load ASSIGN Trips Trips+1"},
        {"BEFOREEND activity statement", tr("runs it just before an instance ends"),
         "BEFOREEND Load PRINT log \"end %f\" SimTime"},
        {"ONEND activity statement", tr("runs it when an instance has ended"),
         "ONEND Load ASSIGN Trips Trips+1"},
        {"BEFOREDRAWS combi statement", tr("runs it before the Combi draws"),
         "BEFOREDRAWS Load PRINT log \"draw %f\" SimTime"},
        {"ONENTRY queue statement", tr("runs it when resources enter the queue"),
         "ONENTRY TrkWait PRINT log \"back %f\" SimTime"},
        {"ONFLOW link statement", tr("runs it when resources pass the link"),
         "ONFLOW Link3 ASSIGN Trips Trips+1"},
        {"BEFORETIMEADVANCE statement", tr("runs it before every advance of the clock"),
         "BEFORETIMEADVANCE PRINT log \"%f\" SimTime"},
        {"AFTERTIMEADVANCE statement", tr("runs it after every advance of the clock"),
         "AFTERTIMEADVANCE PRINT log \"%f\" SimTime"},
        {"IF condition statement", tr("runs it after an advance whenever the condition holds"),
         "IF SoilPile.CurCount<10 POST \"low\""},
        {"Rnd()", tr("a uniform sample from [0, 1)"), "Rnd()"},
        {"Uniform(min,max)", tr("a uniform sample between min and max"), "Uniform(3,5)"},
        {"Triangular(min,mode,max)", tr("a triangular sample"), "Triangular(2,3,6)"},
        {"Pert(min,mode,max)", tr("a beta-PERT sample"), "Pert(2,3,6)"},
        {"Pertpg(low,mode,high)", tr("a beta-PERT sample over a widened range"), "Pertpg(2,3,6)"},
        {"Exponential(rate)", tr("an exponential sample"), "Exponential(0.5)"},
        {"Gamma(shape,scale)", tr("a gamma sample"), "Gamma(2,1.5)"},
        {"Normal(mean,sd)", tr("a normal sample"), "Normal(10,2)"},
        {"sUniform(min,max,stream)", tr("the s forms draw from the given stream"),
         "sUniform(3,5,1)"},
    };
    return entries;
}

} // namespace tfAppTexts
