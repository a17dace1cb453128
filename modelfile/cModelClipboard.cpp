/*
 * Copies nodes as model file records and pastes such records back as new elements. Copying widens
 * the chosen nodes by the links between them and leaves the text to the file writer. Pasting sends
 * each record through the normal file reader, after cPaste has replaced the names the text defines
 * with those the new elements received. Links are put in place last, when all pasted nodes have
 * their positions.
 */
#include "modelfile/cModelClipboard.h"

#include "editor/cTQLink.h"
#include "editor/cTQNode.h"
#include "editor/tLinkCP.h"
#include "editor/tNodeCP.h"
#include "engine/cException.h"
#include "engine/cNetwork.h"
#include "modelfile/cEditorModelBuilder.h"
#include "modelfile/cModelFileLines.h"
#include "modelfile/cModelFileReader.h"
#include "modelfile/cModelFileWords.h"
#include "modelfile/cModelFileWriter.h"

#include <map>
#include <set>

namespace {
QStringList split(const QString &line)
{
    // Uses the model file's own word rules, so that a record falls into the same words here as in
    // the reader.
    QStringList words;
    for (const std::string &word : cModelFileWords::Split(line.toStdString()))
        words << cEditorModelBuilder::Text(word);
    return words;
}

QString number(double value)
{
    return QString::fromStdString(cModelFileWords::Number(value));
}

bool isOneOf(const QString &word, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (word == QLatin1String(key))
            return true;
    return false;
}

bool isDefinition(const QString &key)
{
    return isOneOf(key, {"COMBI", "NORMAL", "CONSOLIDATOR", "QUEUE", "ASSEMBLER", "DISASSEMBLER",
                         "FORK", "DYNAFORK", "FUSIONQUEUE", "DRAWLINK", "RELEASELINK", "FLOWLINK"});
}

// The word positions that name elements, after the defined name of a definition.
std::vector<int> nameReferences(const QString &key)
{
    // Positions count from the key at 0, so in "DRAWLINK L A B" the references are A and B. The
    // defined name at 1 is left out, because Define needs it unchanged as the key of m_newNames.
    if (key == QLatin1String("FUSIONQUEUE"))
        return {2};
    if (isOneOf(key, {"DRAWLINK", "RELEASELINK", "FLOWLINK"}))
        return {2, 3};
    if (key == QLatin1String("POSLINK"))
        return {1, 4, 5};
    // These define something or name a type, so no word of theirs may be exchanged for an
    // element's new name.
    if (isDefinition(key) || isOneOf(key, {"GENTYPE", "COMPTYPE", "CHARTYPE", "SAVEPROPS"}))
        return {};
    return {1};
}

std::set<std::string> elementNames(const cNetwork &network)
{
    // A copy of the names, which stays as it was while the network grows; Define relies on that to
    // compare before and after.
    std::set<std::string> names;
    for (const auto &[name, element] : network.GetElements())
        names.insert(name);
    return names;
}

// Serves one paste: the sets, the name map and the list of created elements fill up during Run and
// are not reset.
class cPaste
{
public:
    cPaste(const tModelFileContext &context, QPointF offset)
        : m_context(context)
        , m_offset(offset)
        , m_builder(context)
        , m_reader(m_builder, context.progress)
    { }

    std::vector<std::string> Run(const QString &text);

private:
    void Line(QStringList words);
    bool Rewrite(QStringList &words) const;
    void Define(const QStringList &words);
    void Feed(const QStringList &words);

    const tModelFileContext &m_context;
    QPointF m_offset;
    // Must stay declared before m_reader, which is constructed with a reference to it.
    cEditorModelBuilder m_builder;
    cModelFileReader m_reader;
    std::set<QString> m_defined;           // names the text defines
    std::map<QString, QString> m_newNames; // defined name -> the new element's name
    std::vector<std::string> m_created;
    // Types present before the first record was applied.
    std::set<QString> m_typesBefore;
};

std::vector<std::string> cPaste::Run(const QString &text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    std::vector<QStringList> records;
    for (const QString &line : lines) {
        // The clipboard carries no model code and no serial counter: such lines are foreign.
        if (line.contains(QLatin1String("<CODE>")) || line.contains(QLatin1String("RANKCOUNT")))
            continue;
        QStringList words = split(line);
        // From here on each record has a key and a first word, which is why words[0] and words[1]
        // are used below without a check.
        if (words.size() < 2)
            continue;
        // Gathered for the whole text before any record is applied, so that a name is known to
        // belong to the text even where its definition failed or comes later.
        if (isDefinition(words[0]))
            m_defined.insert(words[1]);
        records.push_back(words);
    }
    // Must come before the records are applied: a type they add would otherwise look like the
    // model's own, and its saved properties would be skipped.
    for (const auto &[name, type] : m_context.network.GetResTypes())
        m_typesBefore.insert(QString::fromStdString(name));
    for (QStringList &words : records)
        Line(words);
    m_reader.Finish();
    return m_created;
}

// A name the text defines goes to its new element; a definition that made nothing takes its
// records with it (they would land on an element of the model of that name).
bool cPaste::Rewrite(QStringList &words) const
{
    for (int at : nameReferences(words[0])) {
        // A name the text does not define means an element of the model and stays, as with a
        // fusion queue pasted without its queue.
        if (at >= words.size() || !m_defined.count(words[at]))
            continue;
        const auto found = m_newNames.find(words[at]);
        if (found == m_newNames.end())
            return false;
        words[at] = found->second;
    }
    // Only node positions are shifted. With offset (5, 5) and A renamed to A1, "POSNODE A 10 20"
    // becomes "POSNODE A1 15 25".
    if (words[0] == QLatin1String("POSNODE") && words.size() >= 4) {
        words[2] = number(words[2].toDouble() + m_offset.x());
        words[3] = number(words[3].toDouble() + m_offset.y());
    }
    return true;
}

void cPaste::Line(QStringList words)
{
    // The model's own saved properties of a type stay.
    if (words[0] == QLatin1String("SAVEPROPS") && m_typesBefore.count(words[1]))
        return;
    if (!Rewrite(words))
        return;
    if (isDefinition(words[0]))
        Define(words);
    else
        Feed(words);
}

void cPaste::Define(const QStringList &words)
{
    // The new element may be given another name than the record asks for, so it is found by
    // comparing the network's names before and after. If nothing was added, m_newNames gets no
    // entry and Rewrite drops the records that refer to it.
    const std::set<std::string> before = elementNames(m_context.network);
    Feed(words);
    for (const std::string &name : elementNames(m_context.network)) {
        if (before.count(name))
            continue;
        m_newNames[words[1]] = QString::fromStdString(name);
        m_created.push_back(name);
    }
}

void cPaste::Feed(const QStringList &words)
{
    // Puts the words back into the form of a file line, ended by its semicolon. The record is
    // complete in itself, so the source of lines passed along is empty.
    const QString line = words.join(QLatin1Char(' ')) + QLatin1Char(';');
    cModelFileLines none = cModelFileLines::FromText({});
    // Caught per record, so that one refused text does not end the paste.
    try {
        m_reader.ReadLine(line.toStdString(), none);
    } catch (const cException &) {
        // A refused expression leaves the element's default, as in the panel.
    }
}

// The markers are children of the link: a pasted link sits at its start node, so that its
// bounds cover the nodes it joins wherever they are.
void placeLinks(const tModelFileContext &context, const std::vector<std::string> &names)
{
    for (const std::string &name : names) {
        auto *link = dynamic_cast<cTQLink *>(context.network.FindElement(name));
        if (!link || !link->startNode())
            continue;
        // The link moves before its markers, since as its children they move along with it and
        // would be carried off their points again.
        link->setPos(link->startNode()->pos());
        for (tLinkCP *marker : {link->startMarker(), link->endMarker()})
            if (const tNodeCP *point = marker->attachedPoint())
                marker->moveOnto(*point);
    }
}
} // namespace

namespace modelClipboard {

QString copyRecords(const tModelFileContext &context,
                    const std::vector<cNetworkElement *> &elements)
{
    std::set<const cNetworkElement *> scope;
    // Links among the chosen elements are passed over; the loop below decides on links by their
    // nodes alone.
    for (cNetworkElement *element : elements)
        if (dynamic_cast<cTQNode *>(element))
            scope.insert(element);
    if (scope.empty())
        return QString();
    for (const auto &[name, element] : context.network.GetElements()) {
        auto *link = dynamic_cast<cTQLink *>(element.get());
        // A link joins only with both ends in the scope, so the text has no link to a node left
        // behind. The scope holds no null, so a link with a missing end fails the test.
        if (link && scope.count(link->startNode()) && scope.count(link->endNode()))
            scope.insert(link);
    }
    cModelFileScope only;
    only.elements = &scope;
    only.reportIncomplete = false;
    return cModelFileWriter(context, only).Text();
}

std::vector<std::string> pasteRecords(const QString &text, const tModelFileContext &context,
                                      QPointF offset)
{
    const std::vector<std::string> created = cPaste(context, offset).Run(text);
    // Done after the whole run, because a link's records may be applied before its nodes have
    // reached their final positions.
    placeLinks(context, created);
    return created;
}

} // namespace modelClipboard
