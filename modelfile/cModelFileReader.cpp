#include "modelfile/cModelFileReader.h"

#include "engine/cException.h"
#include "engine/cLink.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeConsolidator.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"
#include "modelfile/cModelBuilder.h"
#include "modelfile/cModelFileWords.h"
#include "modelfile/cPlannerRecords.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTextStream>

#include <memory>
#include <utility>

namespace {
using W = cModelFileWords;

const QRegularExpression &elementKeys()
{
    static const QRegularExpression keys(QStringLiteral(
        "COMBI |NORMAL |QUEUE |FUSIONQUEUE |CONSOLIDATOR |ASSEMBLER |DISASSEMBLER |FORK "
        "|DYNAFORK |RELEASELINK |DRAWLINK |FLOWLINK "));
    return keys;
}

bool isOneOf(const QString &word, std::initializer_list<const char *> keys)
{
    for (const char *key : keys)
        if (word == QLatin1String(key))
            return true;
    return false;
}

// Whether the line holds one of the words of "A|B|C" anywhere, as a regular expression of them
// would find; searched as text, since compiling one per record was most of a large load.
bool contains(const QString &line, const char *pattern)
{
    for (const QLatin1String word : QLatin1String(pattern).tokenize(u'|'))
        if (line.contains(word))
            return true;
    return false;
}

std::string text(const QString &word)
{
    return word.toStdString();
}

// Steps that take a record's key and name off the word list before the later steps look.
QStringList withoutRecord(const QStringList &words)
{
    return words.mid(2);
}

// A record needs its key, its name and a value: an empty value would be refused by the
// language, and skipping it keeps the element's default.
bool hasValue(const QStringList &words)
{
    return words.size() >= 3;
}

int linkKind(const QString &keyword)
{
    if (keyword == "DRAWLINK")
        return cLink::KindDraw;
    return keyword == "RELEASELINK" ? cLink::KindRelease : cLink::KindFlow;
}

cResType *homogType(const cNode *node)
{
    auto *holder = dynamic_cast<const cHomogHolder *>(node);
    return holder ? holder->GetResType() : nullptr;
}
} // namespace

cModelFileReader::cModelFileReader(cModelBuilder &builder, std::function<bool()> progress)
    : m_builder(builder)
    , m_network(builder.Network())
    , m_progress(std::move(progress))
{ }

bool cModelFileReader::Read(QTextStream &stream)
{
    int lines = 0;
    while (!stream.atEnd()) {
        if (m_progress && ++lines % ProgressLines == 0 && !m_progress())
            return false;
        const QString line = stream.readLine();
        ++m_lineNumber;
        if (!line.isEmpty())
            ReadLine(line, stream);
    }
    Finish();
    return true;
}

void cModelFileReader::Bad(const QString &element, const QString &reason)
{
    m_badLines.push_back({m_lineNumber, element, reason});
}

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("cModelFileReader", text);
}

// The keys of the format; the reader ignores the last group, as files of other writers hold it.
bool isKey(const QString &word)
{
    return isOneOf(
        word,
        {"GENTYPE",          "CHARTYPE",     "COMPTYPE",     "SAVEPROPS",    "COMBI",
         "NORMAL",           "QUEUE",        "FUSIONQUEUE",  "CONSOLIDATOR", "ASSEMBLER",
         "DISASSEMBLER",     "FORK",         "DYNAFORK",     "RELEASELINK",  "DRAWLINK",
         "FLOWLINK",         "DURATION",     "PRIORITY",     "SEMAPHORE",    "CONSOLIDATEWHEN",
         "MKINITIALCONTENT", "ENOUGH",       "DRAWAMT",      "DRAWUNTIL",    "DRAWORDER",
         "DRAWWHERE",        "RELEASEAMT",   "RELEASEUNTIL", "RELEASEORDER", "RELEASEWHERE",
         "STRENGTH",         "POSLINK",      "POSNODE",      "RANKCOUNT",    "MKSEED",
         "MKNREPS",          "MKSTREAMS",    "MKTIMELIMIT",  "MKACTLIMIT",   "MKQLIMIT",
         "MKENOUGHCOND",     "MKENOUGHVALUE"});
}
} // namespace

// A line whose first word is no key is noted; the tests of the format still run on it, as
// they look for keys anywhere in some lines.
void cModelFileReader::CountRecord(const QStringList &words, const QString &line)
{
    if (isKey(words[0]) || line.contains(QLatin1String("<CODE>")))
        ++m_records;
    else if (!line.contains(QLatin1String("SAVEPROPS")))
        Bad(words.value(1), tr("%1 is not a record of a model file").arg(words[0]));
}

void cModelFileReader::SetExpression(cNetworkElement &element, const std::string &key,
                                     const QStringList &words,
                                     const std::function<void(const std::string &)> &set)
{
    const QString value = W::Value(words);
    try {
        set(text(value));
    } catch (const cException &e) {
        const QString reason = QString::fromStdString(e.GetMessage());
        Bad(words[1], reason);
        m_builder.Refused(element, key, value, reason);
    }
}

template <typename T> T *cModelFileReader::Find(const QString &name) const
{
    return dynamic_cast<T *>(m_network.FindElement(text(name)));
}

cNode *cModelFileReader::FindNode(const QString &name) const
{
    return Find<cNode>(name);
}

void cModelFileReader::ReadLine(const QString &line, QTextStream &stream)
{
    QStringList words = W::Split(line);
    if (words.isEmpty())
        return;
    // The planner's records contain nothing the steps below look for.
    if (cPlannerRecords::Read(words, m_network.PlannerSettings()))
        return;
    CountRecord(words, line);
    Definitions(words, line);
    if (line.contains(QLatin1String("<CODE>"))) {
        ReadCode(stream);
    } else if (line.contains(QLatin1String("SAVEPROPS"))) {
        SaveProps(words);
    } else if (isOneOf(words[0], {"DURATION", "PRIORITY", "SEMAPHORE"})) {
        ActivityExpression(words);
        words = withoutRecord(words);
    }
    if (!words.isEmpty() && words[0] == "CONSOLIDATEWHEN") {
        ConsolidationCondition(words);
        words = withoutRecord(words);
    }
    if (!words.isEmpty() && words[0] == "MKINITIALCONTENT") {
        InitialContent(words);
        words = withoutRecord(words);
    }
    // A record of only a key and a name has nothing left for the steps below.
    if (words.isEmpty())
        return;
    if (isOneOf(words[0], {"ENOUGH", "DRAWAMT", "DRAWUNTIL", "DRAWORDER", "DRAWWHERE", "RELEASEAMT",
                           "RELEASEUNTIL", "RELEASEORDER", "RELEASEWHERE", "STRENGTH"}))
        LinkExpression(words);
    else if (contains(line, "POSNODE|POSLINK|MKENOUGHCOND|MKENOUGHVALUE"))
        Position(words);
    else if (contains(line, "MKSEED|MKNREPS|MKSTREAMS|MKTIMELIMIT|MKACTLIMIT|MKQLIMIT|RANKCOUNT"))
        Counter(words);
}

void cModelFileReader::Definitions(const QStringList &words, const QString &line)
{
    if (isOneOf(words[0], {"GENTYPE", "CHARTYPE", "COMPTYPE"})) {
        if (words.size() >= 2)
            m_builder.AddType(words[1], words[0]);
        else
            Bad({}, tr("%1 without a name").arg(words[0]));
        return;
    }
    if (!line.contains(elementKeys()))
        return;
    if (isOneOf(words[0], {"COMBI", "NORMAL", "CONSOLIDATOR", "QUEUE", "ASSEMBLER", "DISASSEMBLER",
                           "FORK", "DYNAFORK"}))
        CreateNode(words);
    else if (words[0] == "FUSIONQUEUE")
        CreateFusionQueue(words);
    else if (isOneOf(words[0], {"RELEASELINK", "DRAWLINK", "FLOWLINK"}))
        CreateLink(words);
}

void cModelFileReader::CreateNode(const QStringList &words)
{
    const QString &key = words[0];
    if (words.size() < 2) {
        Bad({}, tr("%1 without a name").arg(key));
        return;
    }
    if (isOneOf(key, {"COMBI", "NORMAL", "CONSOLIDATOR"})) {
        Enter(m_builder.MakeNode(key, nullptr), words[1]);
        return;
    }
    cResType *type = words.size() >= 3 ? m_network.FindResType(text(words[2])) : nullptr;
    if (!type) {
        Bad(words[1], words.size() >= 3 ? tr("no resource type %1 was defined before").arg(words[2])
                                        : tr("the resource type is missing"));
        return;
    }
    Enter(m_builder.MakeNode(key, type), words[1]);
}

void cModelFileReader::CreateFusionQueue(const QStringList &words)
{
    if (words.size() < 3 || !Find<cNodeQueue>(words[2])) {
        Bad(words.value(1), words.size() < 3 ? tr("the queue it stands for is missing")
                                             : tr("no queue %1 was defined before").arg(words[2]));
        return;
    }
    Enter(m_builder.MakeFusionQueue(text(words[1]), text(words[2])), words[1]);
}

void cModelFileReader::CreateLink(const QStringList &words)
{
    if (words.size() < 4) {
        Bad(words.value(1), tr("the link needs a name and both ends"));
        return;
    }
    cNode *from = FindNode(words[2]);
    cNode *to = FindNode(words[3]);
    cResType *named = words.size() == 5 ? m_network.FindResType(text(words[4])) : nullptr;
    if (!from || !to) {
        Bad(words[1], tr("no node %1 was defined before").arg(from ? words[3] : words[2]));
        return;
    }
    if (words.size() == 5 && !named) {
        Bad(words[1], tr("no resource type %1 was defined before").arg(words[4]));
        return;
    }
    std::shared_ptr<cLink> link = m_builder.MakeLink(text(words[1]));
    // The type goes on before the ends: a link between two activities takes its type from
    // the link itself, and one without a type could not be attached.
    if (named)
        link->SetResType(named);
    m_builder.Connect(*link, *from, true);
    m_builder.Connect(*link, *to, false);
    if (named) {
        link->SetResType(named);
    } else if (words.size() == 4) {
        if (cResType *type = homogType(link->GetPredecessor()))
            link->SetResType(type);
        else if (cResType *type = homogType(link->GetSuccessor()))
            link->SetResType(type);
    }
    link->SetKind(linkKind(words[0]));
    Enter(link, words[1]);
}

void cModelFileReader::Enter(const std::shared_ptr<cNetworkElement> &element, const QString &name)
{
    // A refused name leaves the default one, which the report gives.
    if (!element->Rename(text(name)))
        Bad(name, m_network.HasElement(text(name))
                      ? tr("the name is already used; the element is named %1")
                            .arg(QString::fromStdString(element->GetName()))
                      : tr("the name is refused; the element is named %1")
                            .arg(QString::fromStdString(element->GetName())));
    if (!m_network.AddElement(element)) {
        Bad(name, tr("the element could not be entered in the model"));
        return;
    }
    m_builder.Entered(*element);
}

void cModelFileReader::ReadCode(QTextStream &stream)
{
    QString code;
    for (;;) {
        const QString line = stream.readLine();
        ++m_lineNumber;
        if (stream.atEnd() || line.contains(QLatin1String("<CODE>")))
            break;
        code += line + QLatin1Char('\n');
    }
    m_builder.SetCode(code);
}

void cModelFileReader::SaveProps(const QStringList &words)
{
    if (words.size() < 2)
        return;
    QString props;
    for (const QString &word : words.mid(2))
        props += word + QLatin1Char(' ');
    m_builder.SetTypeSaveProps(words[1], props);
}

bool cModelFileReader::HasTarget(const QStringList &words, bool found, const char *kind)
{
    if (words.size() < 2) {
        Bad({}, tr("%1 without an element name").arg(words[0]));
        return false;
    }
    if (!hasValue(words))
        return false; // the writer's form of an empty text: the element keeps its own
    if (!found) {
        Bad(words[1], m_network.HasElement(text(words[1]))
                          ? tr("%1 is not %2").arg(words[1], tr(kind))
                          : tr("no element %1 was defined before").arg(words[1]));
        return false;
    }
    return true;
}

void cModelFileReader::ActivityExpression(const QStringList &words)
{
    if (words[0] == "DURATION") {
        auto *activity = words.size() >= 2 ? Find<cNodeAct>(words[1]) : nullptr;
        if (HasTarget(words, activity, "an activity"))
            SetExpression(*activity, "DURATION", words,
                          [activity](const std::string &t) { activity->SetDurationText(t); });
        return;
    }
    auto *combi = words.size() >= 2 ? Find<cNodeActCombi>(words[1]) : nullptr;
    if (!HasTarget(words, combi, "a Combi"))
        return;
    if (words[0] == "PRIORITY")
        SetExpression(*combi, "PRIORITY", words,
                      [combi](const std::string &t) { combi->SetPriorityText(t); });
    else
        SetExpression(*combi, "SEMAPHORE", words,
                      [combi](const std::string &t) { combi->SetSemaphoreText(t); });
}

void cModelFileReader::ConsolidationCondition(const QStringList &words)
{
    auto *consolidator = words.size() >= 2 ? Find<cNodeConsolidator>(words[1]) : nullptr;
    if (HasTarget(words, consolidator, "a Consolidator"))
        SetExpression(*consolidator, "CONSOLIDATEWHEN", words,
                      [consolidator](const std::string &t) { consolidator->SetConditionText(t); });
}

void cModelFileReader::InitialContent(const QStringList &words)
{
    auto *queue = words.size() >= 2 ? Find<cNodeQueue>(words[1]) : nullptr;
    if (HasTarget(words, queue, "a Queue"))
        SetExpression(*queue, "MKINITIALCONTENT", words,
                      [queue](const std::string &t) { queue->SetInitialContentText(t); });
}

void cModelFileReader::LinkExpression(const QStringList &words)
{
    auto *link = words.size() >= 2 ? Find<cLink>(words[1]) : nullptr;
    if (!HasTarget(words, link, "a link"))
        return;
    const std::string key = text(words[0]);
    SetExpression(*link, key, words,
                  [link, key](const std::string &t) { link->SetExpressionText(key, t); });
}

void cModelFileReader::Position(const QStringList &words)
{
    if (words[0] == "POSNODE")
        PlaceNode(words);
    else if (words[0] == "POSLINK")
        PlaceLinkEnds(words);
}

void cModelFileReader::PlaceNode(const QStringList &words)
{
    cNode *node = words.size() >= 4 ? FindNode(words[1]) : nullptr;
    if (!node) {
        Bad(words.value(1), words.size() < 4 ? tr("a position needs a node name and two numbers")
                                             : tr("no node %1 was defined before").arg(words[1]));
        return;
    }
    m_builder.PlaceNode(*node, words[2].toDouble(), words[3].toDouble());
}

void cModelFileReader::PlaceLinkEnds(const QStringList &words)
{
    auto *link = words.size() >= 4 ? Find<cLink>(words[1]) : nullptr;
    if (!link) {
        Bad(words.value(1), words.size() < 4
                                ? tr("link ends need a link name and two connection points")
                                : tr("no link %1 was defined before").arg(words[1]));
        return;
    }
    const int start = int(words[2].toDouble());
    const int end = int(words[3].toDouble());
    // Both points must exist, so a marker is never placed while the other cannot be.
    if (!m_builder.PlaceLinkEnds(*link, start, end))
        Bad(words[1], tr("the link has no connection points %1 and %2").arg(words[2], words[3]));
}

void cModelFileReader::Counter(const QStringList &words)
{
    if (words[0] != "RANKCOUNT")
        return;
    if (words.size() != 2) {
        Bad({}, tr("RANKCOUNT takes one number"));
        return;
    }
    const int stored = words[1].toInt(nullptr, 10);
    if (stored > cNetworkElement::GetSerialCounter())
        cNetworkElement::SetSerialCounter(stored);
}

void cModelFileReader::Finish()
{
    m_builder.Finish();
}
