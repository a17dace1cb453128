/*
 * Joins a predecessor node to a successor node and decides what kind of link that makes. Connect
 * classifies both nodes, looks the pair up in one of two rule tables, then attaches the node,
 * binds the resource type and sets the kind, which also restores that kind's default expression.
 * The casts of both ends are cached for the run, and simple DRAWUNTIL and ENOUGH texts are
 * recognised so that a count can stand in for their evaluation. Changes to ends, kind, expressions
 * or statements therefore have to forget these plain forms.
 */
#include "engine/cLink.h"

#include "engine/DefaultExpression.h"
#include "engine/IsKeyword.h"
#include "engine/cFastPaths.h"
#include "engine/cNetwork.h"
#include "engine/cNodeActCombi.h"
#include "engine/cNodeActNormal.h"
#include "engine/cNodeAuxAssembler.h"
#include "engine/cNodeAuxDisAssembler.h"
#include "engine/cNodeAuxDynafork.h"
#include "engine/cNodeAuxFork.h"
#include "engine/cNodeConsolidator.h"
#include "engine/cNodeQueue.h"
#include "engine/cResType.h"
#include "engine/cTraceText.h"

#include <algorithm>
#include <array>

namespace {
// Node kinds as the connection rules see them; rows use Queue..Disassembler without the
// Combi/Normal split (both are activities).
enum eEnd { EndQueue, EndCombi, EndNormal, EndFork, EndAssembler, EndDisassembler, EndOther };

// A node that matches none of the casts is EndOther. The tables have no column for it, so Connect
// turns it away before the lookup.
eEnd Classify(cNode *node)
{
    if (dynamic_cast<cNodeQueue *>(node))
        return EndQueue;
    if (dynamic_cast<cNodeActCombi *>(node))
        return EndCombi;
    if (dynamic_cast<cNodeActNormal *>(node) || dynamic_cast<cNodeConsolidator *>(node))
        return EndNormal;
    if (dynamic_cast<cNodeAuxFork *>(node) || dynamic_cast<cNodeAuxDynafork *>(node))
        return EndFork;
    if (dynamic_cast<cNodeAuxAssembler *>(node))
        return EndAssembler;
    if (dynamic_cast<cNodeAuxDisAssembler *>(node))
        return EndDisassembler;
    return EndOther;
}

// Combi and Normal share a row as predecessors but have separate columns as successors, which is
// why the tables have five rows and six columns.
int Row(eEnd predecessor)
{
    switch (predecessor) {
    case EndQueue: return 0;
    case EndCombi:
    case EndNormal: return 1;
    case EndFork: return 2;
    case EndAssembler: return 3;
    default: return 4;
    }
}

// One cell of a connection table: the kind, where the type comes from (P predecessor,
// S successor, C the link's own, chosen; U unchanged) and whether both types must agree.
struct tRule
{
    int kind;
    // Connect handles C and U alike in keeping the link's present type; C also requires that there
    // is one.
    char type;
    bool sameType;
};

constexpr tRule No{cLink::KindInvalidPair, 'U', false};
constexpr tRule DrawP{cLink::KindDraw, 'P', false};
constexpr tRule RelS{cLink::KindRelease, 'S', false};
constexpr tRule RelP{cLink::KindRelease, 'P', false};
constexpr tRule RelC{cLink::KindRelease, 'C', false};
constexpr tRule RelU{cLink::KindRelease, 'U', false};
constexpr tRule EqRelP{cLink::KindRelease, 'P', true};
constexpr tRule FlowP{cLink::KindFlow, 'P', false};
constexpr tRule FlowS{cLink::KindFlow, 'S', false};
constexpr tRule EqFlowP{cLink::KindFlow, 'P', true};
constexpr tRule EqFlowS{cLink::KindFlow, 'S', true};

using tTable = std::array<std::array<tRule, 6>, 5>;

// Columns: Queue, Combi, Normal/Consolidator, Fork/Dynafork, Assembler, Disassembler.
constexpr tTable SuccessorRules{{
    {No, DrawP, No, No, No, No},
    {RelS, No, RelC, RelS, RelC, RelS},
    {EqFlowP, No, FlowP, EqFlowP, FlowP, EqFlowP},
    {EqRelP, No, RelP, EqRelP, RelP, RelS},
    {RelS, No, RelC, RelS, RelC, RelP},
}};

// Used when the predecessor is the end being set. An activity leading to a Normal has U here and C
// in the table above: setting the predecessor does not ask for a type, setting the successor does.
constexpr tTable PredecessorRules{{
    {No, DrawP, No, No, No, No},
    {RelS, No, RelU, RelS, RelU, RelS},
    {EqFlowS, No, FlowP, EqFlowS, FlowP, EqFlowS},
    {EqFlowS, No, FlowP, EqFlowS, FlowP, FlowS},
    {RelS, No, RelU, RelS, RelP, RelS},
}};

// Null both for a node that cannot hold a type and for one not bound yet. Two nulls compare equal,
// so they pass the sameType check in Connect.
cResType *TypeOf(cNode *node)
{
    auto *holder = dynamic_cast<cHomogHolder *>(node);
    return holder ? holder->GetResType() : nullptr;
}
} // namespace

cLink::cLink(const std::string &name)
{
    // A refused name falls back to the default, so that no link is left without a name.
    if (name.empty() || !Rename(name))
        AssignDefaultName("Link");
}

// Takes the link off both nodes' lists, so that neither keeps a pointer to it.
cLink::~cLink()
{
    if (m_successor)
        m_successor->RemoveInLink(this);
    if (m_predecessor)
        m_predecessor->RemoveOutLink(this);
}

bool cLink::Rename(const std::string &newName)
{
    // A copy, since the base class changes the name and the nodes need the old one to find their
    // entry.
    const std::string oldName = Name();
    if (!cNetworkElement::Rename(newName))
        return false;
    if (oldName != Name()) {
        if (m_predecessor)
            m_predecessor->LinkRenamed(this, oldName);
        // A link that leads from a node back to itself tells that node once.
        if (m_successor && m_successor != m_predecessor)
            m_successor->LinkRenamed(this, oldName);
    }
    return true;
}

std::string cLink::GetKeyword() const
{
    switch (m_kind) {
    case KindDraw: return "DRAWLINK";
    case KindRelease: return "RELEASELINK";
    case KindFlow: return "FLOWLINK";
    default: return {};
    }
}

double cLink::GetProperty(std::string_view keyword)
{
    if (IsKeyword(keyword, "nDraws"))
        return m_drawCount;
    // Does not return, so an unknown keyword yields an error and no value.
    Throw(eErrorCode::Expression, "Invalid keyword", "In link " + Name());
}

void cLink::Reset()
{
    m_drawCount = 0;
    ForgetPlainForms();
}

// The one-step draw depends on m_onFlow being empty, so clearing the statements can change which
// plain forms apply.
void cLink::ForgetRunCommand()
{
    m_onFlow.clear();
    ForgetPlainForms();
}

// Does nothing when the successor is missing or is not a cNodeReceiver.
void cLink::ForSuccessor(const std::function<void(cNodeReceiver &)> &op)
{
    if (m_receiver)
        op(*m_receiver);
}

// Must follow each change of an end, or the cached pointers would still aim at the former node. A
// missing end gives null in all its casts.
void cLink::CacheEnds()
{
    m_receiver = dynamic_cast<cNodeReceiver *>(m_successor);
    m_successorCombi = dynamic_cast<cNodeActCombi *>(m_successor);
    m_successorNormal = dynamic_cast<cNodeActNormal *>(m_successor);
    m_predecessorQueue = dynamic_cast<cNodeQueue *>(m_predecessor);
    m_predecessorPool = dynamic_cast<cReleasers *>(m_predecessor);
    // PredNode in the link's expressions now names another node.
    cNetwork::AdvanceNameGeneration();
}

// `end` is the link's own m_successor or m_predecessor, cleared here by reference. The cached
// casts are left as they were, so the caller has to run CacheEnds afterwards.
void cLink::Detach(cNode *&end, bool asSuccessor)
{
    if (end) {
        if (asSuccessor)
            end->RemoveInLink(this);
        else
            end->RemoveOutLink(this);
    }
    end = nullptr;
}

// The node must not be null. The old node is told before `end` is overwritten, as afterwards it
// could no longer be reached.
void cLink::Attach(cNode *&end, cNode *node, bool asSuccessor)
{
    Detach(end, asSuccessor);
    end = node;
    if (asSuccessor)
        node->AddInLink(this);
    else
        node->AddOutLink(this);
    CacheEnds();
}

// Unlike Detach, this drops the pointers without calling into the node.
void cLink::ForgetNode(const cNode *node)
{
    if (m_predecessor == node)
        m_predecessor = nullptr;
    if (m_successor == node)
        m_successor = nullptr;
    CacheEnds();
    SetKind(KindEndMissing);
}

// Setting a release or draw kind overwrites RELEASEAMT or ENOUGH with its default, even when the
// link had that kind before. Texts of the model's own must therefore be set after the ends are
// connected.
void cLink::SetKind(int kind)
{
    m_kind = kind;
    if (kind == KindRelease)
        m_releaseAmt = DefaultExpression("1");
    else if (kind == KindDraw)
        m_enough = DefaultExpression("PredNode.CurCount");
    ForgetPlainForms();
}

int cLink::SetSuccessor(cNode *node)
{
    return Connect(node, true);
}

int cLink::SetPredecessor(cNode *node)
{
    return Connect(node, false);
}

// Returns the resulting kind, or the reason for refusing. A refused node is not attached and the
// other end stays as it is.
int cLink::Connect(cNode *node, bool asSuccessor)
{
    cNode *&end = asSuccessor ? m_successor : m_predecessor;
    cNode *other = asSuccessor ? m_predecessor : m_successor;
    // With one end still open there is no pair to judge: the node is attached, or the end cleared
    // if node is null, and the kind waits for the second end. An unsuitable node changes nothing.
    if (!node || !other) {
        if (node && Classify(node) == EndOther)
            return m_kind;
        if (node)
            Attach(end, node, asSuccessor);
        else
            Detach(end, asSuccessor);
        // Needed for the Detach branch, which does not refresh the casts itself.
        CacheEnds();
        SetKind(KindEndMissing);
        return KindEndMissing;
    }
    cNode *pred = asSuccessor ? other : node;
    cNode *succ = asSuccessor ? node : other;
    const eEnd predEnd = Classify(pred);
    const eEnd succEnd = Classify(succ);
    if (predEnd == EndOther || succEnd == EndOther)
        return m_kind;
    const tTable &rules = asSuccessor ? SuccessorRules : PredecessorRules;
    // Setting a Combi as the successor of a Queue reads row 0, column 1, which is DrawP: a draw
    // link that takes the queue's type. SetKind then gives it "PredNode.CurCount" as ENOUGH.
    const tRule rule = rules[Row(predEnd)][succEnd];
    if (rule.kind == KindInvalidPair)
        return KindInvalidPair;
    // The mismatch is recorded as the link's kind, while its ends, type and expressions stay
    // untouched. An invalid pair, above, does not even change the kind.
    if (rule.sameType && TypeOf(pred) != TypeOf(succ)) {
        m_kind = KindTypeMismatch;
        return KindTypeMismatch;
    }
    // A successor without a type of its own needs the link's type; a link that has none yet
    // stays as it was and reports an end missing instead of waiting for a type.
    if (rule.type == 'C' && !GetResType())
        return KindEndMissing;
    cResType *type = rule.type == 'P'   ? TypeOf(pred)
                     : rule.type == 'S' ? TypeOf(succ)
                                        : GetResType();
    Attach(end, node, asSuccessor);
    if (type != GetResType())
        SetResType(type);
    SetKind(rule.kind);
    return rule.kind;
}

// Runs the statements in the order they were added; an exception from one leaves the later ones
// unrun.
void cLink::RunOnFlow()
{
    for (auto &statement : m_onFlow)
        statement->Execute();
}

// The link takes ownership. A first statement rules out the one-step draw, so the plain forms must
// be looked at again.
void cLink::AddOnFlow(std::unique_ptr<cStatement> statement)
{
    m_onFlow.push_back(std::move(statement));
    ForgetPlainForms();
}

// The value comes from the full evaluation in every case; the plain forms are refreshed afterwards
// for later use. If the evaluation throws, they are not looked up.
double cLink::EvaluateEnoughFully() const
{
    const double value = m_enough.Evaluate(Name());
    if (!PlainFormsHold())
        FindPlainForms();
    return value;
}

// The rules of name resolution for these two texts in a link's own context: "nDraws" is the
// draw count unless a named value of that name is declared; "PredNode.CurCount" is the
// predecessor's CurCount unless an element is named PredNode. Both need the link to be the
// one registered under its name.
void cLink::FindPlainForms() const
{
    // Noted before the early return below, so that finding no plain form is also a result tied to
    // this generation of names.
    m_plainGeneration = cNameGeneration::Current();
    m_untilIsDrawCount = false;
    m_oneStepDraw = false;
    m_enoughField = nullptr;
    const cNetwork *network = cNetwork::Instance();
    // With the fast paths off, DRAWUNTIL and ENOUGH are evaluated where they would read a count.
    if (!cFastPaths::On() || !network || network->FindLink(Name()) != this)
        return;
    // The whole text must be equal: "nDraws+0" has the same value but still goes through the
    // evaluator.
    m_untilIsDrawCount =
        m_drawUntil.GetText() == "nDraws" && network->GetContext().GetKind("nDraws") == 0;
    m_oneStepDraw = m_untilIsDrawCount && m_onFlow.empty();
    // The pointer aims at the count inside the queue, so reading it gives the current value
    // without an evaluation. It is good only while that queue is the link's predecessor.
    if (m_predecessorQueue && m_enough.GetText() == "PredNode.CurCount" &&
        !network->FindView("PredNode"))
        m_enoughField = &m_predecessorQueue->CurCount;
}

bool cLink::EnoughReadsOwnQueueOnly() const
{
    const tOperatorTable &operators = cExpressionContext::OperatorTable();
    const std::string own = m_predecessor ? m_predecessor->Name() + '.' : std::string();
    for (const std::string &token : m_enough.GetPostfix()) {
        double number = 0.0;
        // The test for an empty prefix matters without a predecessor: every token starts with the
        // empty string and would pass.
        if (operators.count(token) || IsPlainNumber(token, number) || token == "nDraws" ||
            token.starts_with("PredNode.") || (!own.empty() && token.starts_with(own)))
            continue;
        return false;
    }
    return true;
}

double cLink::EvaluateStrength() const
{
    return m_strength.Evaluate({});
}

// Goes through the other overload, so a mere read also forgets the plain forms; the next
// EvaluateEnoughFully can find them again.
const cExpression *cLink::FindExpression(std::string_view key) const
{
    return const_cast<cLink *>(this)->FindExpression(key);
}

// Keys are compared exactly, so "enough" gives null. The forms are forgotten at the lookup and not
// at the change, so a caller should change the expression before the link is evaluated again.
cExpression *cLink::FindExpression(std::string_view key)
{
    // The caller may change the expression.
    ForgetPlainForms();
    const std::pair<std::string_view, cExpression *> table[] = {
        {"ENOUGH", &m_enough},
        {"DRAWAMT", &m_drawAmt},
        {"DRAWUNTIL", &m_drawUntil},
        {"DRAWORDER", &m_drawOrder},
        {"DRAWWHERE", &m_drawWhere},
        {"RELEASEAMT", &m_releaseAmt},
        {"RELEASEUNTIL", &m_releaseUntil},
        {"RELEASEORDER", &m_releaseOrder},
        {"RELEASEWHERE", &m_releaseWhere},
        {"STRENGTH", &m_strength},
    };
    for (auto &[name, expression] : table)
        if (name == key)
            return expression;
    return nullptr;
}

// An unknown key gives an empty string, the same answer as an expression whose text is empty.
std::string cLink::GetExpressionText(std::string_view key) const
{
    const cExpression *expression = FindExpression(key);
    return expression ? expression->GetText() : std::string();
}

// An unknown key is passed over without an error. The link's name goes along with the text to
// SetText.
void cLink::SetExpressionText(std::string_view key, const std::string &text)
{
    if (cExpression *expression = FindExpression(key))
        expression->SetText(text, false, Name());
}
