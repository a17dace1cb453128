#include "modelfile/cModelState.h"

#include "editor/cDialogRes.h"
#include "editor/cTQDialogParts.h"
#include "editor/cTQLink.h"
#include "editor/cTQNode.h"
#include "editor/tLinkCP.h"
#include "editor/tNodeCP.h"
#include "engine/cNetwork.h"
#include "engine/cResType.h"
#include "modelfile/cModelFileWriter.h"

#include <QGraphicsScene>

#include <algorithm>
#include <vector>

// Extra records, one a line, words split at blanks:
//   TYPE name kind             the types in the order they were made
//   OPENLINK name type start end startPoint startIndex startSide sx sy endPoint endIndex
//            endSide ex ey     an incomplete link: the nodes its model ends are drawn at, and
//                              for each marker the node and index it sits on ("0" for none),
//                              its side and its position
//   LINKPOS name x y           where a link item sits
//   SERIAL name serial         an element's creation serial
//   COUNTER value              the serial counter
namespace {
const QString kNone = QStringLiteral("0"); // never an element name: names begin with a letter

QString exact(double value)
{
    return QString::number(value, 'g', 17);
}

QString nameOf(const cNetworkElement *element)
{
    return element ? QString::fromStdString(element->GetName()) : kNone;
}

QString line(const QStringList &words)
{
    return words.join(QLatin1Char(' ')) + QLatin1Char('\n');
}

bool isComplete(const cLink &link)
{
    const int kind = link.GetKind();
    return kind == cLink::KindDraw || kind == cLink::KindRelease || kind == cLink::KindFlow;
}

QString typeRecords(const tModelFileContext &context)
{
    std::vector<const tResRecord *> records;
    for (const auto &[key, record] : context.resDialog.records())
        records.push_back(record.get());
    auto made = [&context](const tResRecord *record) {
        const cResType *type = context.network.FindResType(record->name.toStdString());
        return type ? type->Serial() : 0;
    };
    std::stable_sort(
        records.begin(), records.end(),
        [&made](const tResRecord *a, const tResRecord *b) { return made(a) < made(b); });
    QString text;
    for (const tResRecord *record : records)
        text += line({QStringLiteral("TYPE"), record->name, record->kind});
    return text;
}

void markerWords(QStringList &words, const tLinkCP *marker)
{
    const tNodeCP *point = marker->attachedPoint();
    words << nameOf(point ? point->node() : nullptr) << QString::number(point ? point->index() : -1)
          << QString::number(int(marker->side())) << exact(marker->pos().x())
          << exact(marker->pos().y());
}

QString openLinkRecord(const cTQLink &link)
{
    QStringList words{QStringLiteral("OPENLINK"), nameOf(&link)};
    const QString type = dialogParts::typeName(link);
    words << (type.isEmpty() ? kNone : type) << nameOf(link.startNode()) << nameOf(link.endNode());
    markerWords(words, link.startMarker());
    markerWords(words, link.endMarker());
    return line(words);
}

QString elementRecords(const tModelFileContext &context)
{
    QString open;
    QString places;
    QString serials;
    for (const auto &[key, element] : context.network.GetElements()) {
        serials += line({QStringLiteral("SERIAL"), nameOf(element.get()),
                         QString::number(element->GetSerial())});
        auto *link = dynamic_cast<cTQLink *>(element.get());
        if (!link)
            continue;
        if (!isComplete(*link))
            open += openLinkRecord(*link);
        places += line({QStringLiteral("LINKPOS"), nameOf(link), exact(link->pos().x()),
                        exact(link->pos().y())});
    }
    return open + places + serials;
}

cTQNode *nodeNamed(const tModelFileContext &context, const QString &name)
{
    return dynamic_cast<cTQNode *>(context.network.FindElement(name.toStdString()));
}

// words: node, index, side, x, y.
void placeMarker(const tModelFileContext &context, tLinkCP *marker, const QStringList &words)
{
    cTQNode *item = nodeNamed(context, words[0]);
    tNodeCP *point = item ? item->connectionPointByIndex(words[1].toInt()) : nullptr;
    if (point) {
        marker->attach(point);
        return;
    }
    marker->setFree();
    marker->setSide(ConnectionSide(words[2].toInt()));
    marker->setPos(words[3].toDouble(), words[4].toDouble());
}

void restoreOpenLink(const QStringList &words, const tModelFileContext &context)
{
    if (words.size() != 15)
        return;
    auto link = std::make_shared<cTQLink>(words[1].toStdString());
    if (cResType *type = context.network.FindResType(words[2].toStdString()))
        link->SetResType(type);
    if (cTQNode *start = nodeNamed(context, words[3]))
        link->connectStart(start);
    if (cTQNode *end = nodeNamed(context, words[4]))
        link->connectEnd(end);
    if (!context.network.AddElement(link))
        return;
    context.scene.addItem(link.get());
    placeMarker(context, link->startMarker(), words.mid(5, 5));
    placeMarker(context, link->endMarker(), words.mid(10, 5));
    link->writeTabs();
}

// The markers are the link's children: attached ones go back onto their points.
void restoreLinkPos(const QStringList &words, const tModelFileContext &context)
{
    auto *link = words.size() == 4
                     ? dynamic_cast<cTQLink *>(context.network.FindElement(words[1].toStdString()))
                     : nullptr;
    if (!link)
        return;
    link->setPos(words[2].toDouble(), words[3].toDouble());
    for (tLinkCP *marker : {link->startMarker(), link->endMarker()})
        if (const tNodeCP *point = marker->attachedPoint())
            marker->moveOnto(*point);
}

void restoreExtra(const QStringList &words, const tModelFileContext &context)
{
    const QString &key = words[0];
    if (key == QLatin1String("OPENLINK")) {
        restoreOpenLink(words, context);
    } else if (key == QLatin1String("LINKPOS")) {
        restoreLinkPos(words, context);
    } else if (key == QLatin1String("SERIAL") && words.size() == 3) {
        if (cNetworkElement *element = context.network.FindElement(words[1].toStdString()))
            element->RestoreSerial(words[2].toInt());
    } else if (key == QLatin1String("COUNTER") && words.size() == 2) {
        cNetworkElement::SetSerialCounter(words[1].toInt());
    }
}

QList<QStringList> extraRecords(const QString &extras)
{
    QList<QStringList> records;
    for (const QString &text : extras.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        records << text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return records;
}
} // namespace

tModelState takeModelState(const tModelFileContext &context)
{
    cModelFileScope scope;
    scope.reportIncomplete = false;
    tModelState state;
    state.file = cModelFileWriter(context, scope).Text();
    state.extras =
        typeRecords(context) + elementRecords(context) +
        line({QStringLiteral("COUNTER"), QString::number(cNetworkElement::GetSerialCounter())});
    // Kept for the whole editing session: the room the appending left goes back.
    state.file.squeeze();
    state.extras.squeeze();
    return state;
}

// Types first, in the order they were made (the file's GENTYPE lines then find them), then
// the file, then what the file leaves out.
void restoreModelState(const tModelState &state, const tModelFileContext &context)
{
    const QList<QStringList> extras = extraRecords(state.extras);
    for (const QStringList &words : extras)
        if (words.size() == 3 && words[0] == QLatin1String("TYPE"))
            context.resDialog.addType(words[1], words[2]);
    readModelText(state.file, context);
    for (const QStringList &words : extras)
        restoreExtra(words, context);
    context.scene.update();
}
