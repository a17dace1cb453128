// The main window's Edit menu: undo and redo of every edit, the clipboard, deletion of the
// selection and Select All.
#include "app/tfApp.h"

#include "editor/cTQFusionQueue.h"
#include "editor/cTQLink.h"
#include "editor/cTQNetworkElement.h"
#include "editor/cTQNode.h"
#include "editor/cTQScene.h"
#include "editor/cTQView.h"
#include "editor/tLinkCP.h"
#include "engine/cLink.h"
#include "modelfile/cModelClipboard.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QUndoStack>

#include <set>

namespace {

// Edits are recorded as whole-model snapshots. After a change has been made, recordEdit compares
// the model's present state with m_state, the last one known, and pushes both as one command if
// they differ. Undo and redo hand a stored state to restoreState, which clears the model, rebuilds
// it and updates m_state. Paste, duplicate and delete change the model first and record the result
// as a single step. The actions must be created before the menu is filled and the signals are
// connected, since both use the action pointers.
constexpr int HistoryLimit = 200;
constexpr double PasteStep = 20.0; // two grid steps, so pasted nodes stay on the grid

// One edit: the model's state before and after it. The first redo is the edit itself, which
// is already done when the command is pushed.
class cEditCommand : public QUndoCommand
{
public:
    cEditCommand(std::function<void(const tModelState &)> restore, tModelState before,
                 tModelState after, const QString &text)
        : QUndoCommand(text)
        , m_restore(std::move(restore))
        , m_before(std::move(before))
        , m_after(std::move(after))
    { }

    void undo() override { m_restore(m_before); }
    void redo() override
    {
        // QUndoStack::push calls redo at once. Restoring there would rebuild a model that is
        // already in this state, so the first call only sets the flag; a redo after an undo does
        // put m_after back.
        if (m_done)
            m_restore(m_after);
        m_done = true;
    }

private:
    std::function<void(const tModelState &)> m_restore;
    // Both are complete states, not differences, so a command can be applied without looking at
    // what the model holds at that moment.
    tModelState m_before;
    tModelState m_after;
    bool m_done = false;
};

// The names whose record under key differs between two model texts.
std::set<QString> changedRecords(const QString &before, const QString &after, const QString &key)
{
    // The blank is part of the prefix, so that a longer keyword beginning with the same letters
    // does not match.
    const QString prefix = key + QLatin1Char(' ');
    auto records = [&prefix](const QString &text) {
        std::set<QString> lines;
        for (const QString &line : text.split(QLatin1Char('\n')))
            if (line.startsWith(prefix))
                lines.insert(line);
        return lines;
    };
    const std::set<QString> old = records(before);
    std::set<QString> names;
    // Only lines new in the later text count. If "POSNODE A 20 40;" becomes "POSNODE A 40 40;",
    // the second line is not in the old set and yields "A"; an unchanged line yields nothing, and
    // neither does a record that has merely vanished. The semicolon is removed for the case where
    // the name is the last word of its record.
    for (const QString &line : records(after))
        if (!old.count(line))
            names.insert(line.section(QLatin1Char(' '), 1, 1).remove(QLatin1Char(';')));
    return names;
}

QString nameOf(const cNetworkElement &element)
{
    return QString::fromStdString(element.GetName());
}

QAction *editAction(QObject *parent, const QString &text, const char *objectName,
                    QKeySequence::StandardKey key)
{
    auto *action = new QAction(text, parent);
    action->setObjectName(QLatin1String(objectName));
    // A standard key can stand for several key sequences on a platform; setShortcuts takes them
    // all.
    action->setShortcuts(key);
    return action;
}

} // namespace

void tfApp::createEditActions()
{
    m_undoStack = new QUndoStack(this);
    // Qt accepts a limit only while the stack is empty, so it is set here. Each command keeps two
    // whole states, and the limit bounds that memory: the 201st edit drops the oldest one.
    m_undoStack->setUndoLimit(HistoryLimit);
    m_undoAction = editAction(this, tr("&Undo"), "undoAction", QKeySequence::Undo);
    m_redoAction = editAction(this, tr("&Redo"), "redoAction", QKeySequence::Redo);
    m_cutAction = editAction(this, tr("Cu&t"), "cutAction", QKeySequence::Cut);
    m_copyAction = editAction(this, tr("&Copy"), "copyAction", QKeySequence::Copy);
    m_pasteAction = editAction(this, tr("&Paste"), "pasteAction", QKeySequence::Paste);
    m_duplicateAction = new QAction(tr("D&uplicate"), this);
    m_duplicateAction->setObjectName(QStringLiteral("duplicateAction"));
    // QKeySequence has no standard key for duplicating, hence the explicit shortcut and no call of
    // editAction.
    m_duplicateAction->setShortcut(QKeySequence(tr("Ctrl+D")));
    m_deleteAction = editAction(this, tr("&Delete"), "deleteAction", QKeySequence::Delete);
    m_selectAllAction =
        editAction(this, tr("Select &All"), "selectAllAction", QKeySequence::SelectAll);
}

void tfApp::createEditMenu()
{
    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    edit->addAction(m_undoAction);
    edit->addAction(m_redoAction);
    edit->addSeparator();
    edit->addAction(m_cutAction);
    edit->addAction(m_copyAction);
    edit->addAction(m_pasteAction);
    edit->addAction(m_duplicateAction);
    edit->addAction(m_deleteAction);
    edit->addSeparator();
    edit->addAction(m_selectAllAction);
}

void tfApp::connectEditActions()
{
    connect(m_undoAction, &QAction::triggered, this, &tfApp::undo);
    connect(m_redoAction, &QAction::triggered, this, &tfApp::redo);
    connect(m_cutAction, &QAction::triggered, this, &tfApp::cutSelection);
    connect(m_copyAction, &QAction::triggered, this, &tfApp::copySelection);
    connect(m_pasteAction, &QAction::triggered, this, &tfApp::pasteClipboard);
    connect(m_duplicateAction, &QAction::triggered, this, &tfApp::duplicateSelection);
    connect(m_deleteAction, &QAction::triggered, this, &tfApp::deleteSelection);
    connect(m_selectAllAction, &QAction::triggered, this, &tfApp::selectAll);
    // A push, an undo and a redo all move the stack's index, so the texts, the enabled states and
    // the title follow without a call from those methods.
    connect(m_undoStack, &QUndoStack::indexChanged, this, &tfApp::updateEditActions);
    connect(m_undoStack, &QUndoStack::cleanChanged, this, &tfApp::updateEditActions);
    updateEditActions();
}

// Undo, redo and whatever changes the model wait while a run uses it; Copy and Select All not.
void tfApp::updateEditActions()
{
    // Lets the method be called before createEditActions has made the stack and the actions.
    if (!m_undoStack)
        return;
    // The flag is read at the time of the call, so this method has to run again whenever
    // m_runInProgress changes.
    const bool editing = !m_runInProgress;
    const QString undoText = m_undoStack->undoText();
    const QString redoText = m_undoStack->redoText();
    // The command's text is built into the entry: after a recorded "Move A" the menu reads "Undo
    // Move A". An empty text means there is nothing to undo.
    m_undoAction->setText(undoText.isEmpty() ? tr("&Undo") : tr("&Undo %1").arg(undoText));
    m_redoAction->setText(redoText.isEmpty() ? tr("&Redo") : tr("&Redo %1").arg(redoText));
    m_undoAction->setEnabled(editing && m_undoStack->canUndo());
    m_redoAction->setEnabled(editing && m_undoStack->canRedo());
    for (QAction *action : {m_cutAction, m_pasteAction, m_duplicateAction, m_deleteAction})
        action->setEnabled(editing);
    showModified();
}

// The title's "[*]" shows an asterisk while the model has changes the file lacks.
void tfApp::showModified()
{
    setWindowModified(isModelModified());
}

bool tfApp::isModelModified() const
{
    // Two sources are joined: m_modified for changes marked by setModelModified, which undo cannot
    // take back, and the stack's clean mark for recorded edits. Undoing back to the clean mark
    // therefore clears the asterisk only if m_modified is false.
    return m_modified || !m_undoStack->isClean();
}

void tfApp::setModelModified()
{
    m_modified = true;
    showModified();
}

void tfApp::resetHistory()
{
    // Clearing the stack can already refresh the title through its signals, while m_modified still
    // has its old value; this is why showModified comes again at the end.
    m_undoStack->clear();
    // The model as it is now becomes the base against which the next edit is compared.
    m_state = takeModelState(modelFileContext());
    m_modified = false;
    // Forgetting the last text makes the next paste start at one step again, even if the clipboard
    // is unchanged.
    m_lastPasted.clear();
    showModified();
}

void tfApp::recordEdit(const QString &text)
{
    // A difference that arises during a run is not recorded here. As m_state stays unchanged too,
    // it becomes part of the next edit recorded.
    if (m_runInProgress)
        return;
    tModelState after = takeModelState(modelFileContext());
    // Callers may report an edit without knowing whether anything changed; an equal state leaves
    // no empty undo step and keeps the redo steps, which a push would discard.
    if (after == m_state)
        return;
    auto restore = [this](const tModelState &state) { restoreState(state); };
    // The command needs the old m_state as its "before", so m_state is replaced only after the
    // push.
    m_undoStack->push(new cEditCommand(restore, m_state, after, text));
    m_state = std::move(after);
}

// The view stays where it was; messages of the code's declarations were shown when the edit
// was made, so the rebuilt model shows none.
void tfApp::restoreState(const tModelState &state)
{
    // The scroll positions are read before the contents are cleared, since the rebuild may move
    // them, and are set again at the end.
    const int x = m_view->horizontalScrollBar()->value();
    const int y = m_view->verticalScrollBar()->value();
    QString quiet;
    // The rollback puts the previous pointer back when the method ends, so m_quietLoadError never
    // keeps the address of the local string.
    const QScopedValueRollback<QString *> quietCode(m_quietLoadError, &quiet);
    clearModelContents();
    restoreModelState(state, modelFileContext());
    cTQFusionQueue::refreshAll();
    // Without this the next recordEdit would compare with the state from before the undo and
    // record the undo itself as an edit.
    m_state = state;
    m_view->horizontalScrollBar()->setValue(x);
    m_view->verticalScrollBar()->setValue(y);
}

void tfApp::undo()
{
    if (!refuseDuringRun())
        m_undoStack->undo();
}

void tfApp::redo()
{
    if (!refuseDuringRun())
        m_undoStack->redo();
}

// A press that took a link end connected or freed it; any other changed nodes or links by
// moving them.
void tfApp::recordMouseEdit()
{
    if (m_runInProgress)
        return;
    // The state is taken here as well as in recordEdit because the text depends on what changed:
    // the position records of both states must be compared while m_state is still the old one.
    const tModelState after = takeModelState(modelFileContext());
    if (after == m_state)
        return;
    if (const tLinkCP *marker = m_scene->pressedLinkEnd()) {
        const QString link = nameOf(*marker->link());
        // The end is looked at after the mouse action: a point it is now attached to means it was
        // connected, none means it was freed.
        recordEdit(marker->attachedPoint() ? tr("Connect %1").arg(link)
                                           : tr("Disconnect %1").arg(link));
        return;
    }
    std::set<QString> moved = changedRecords(m_state.file, after.file, QStringLiteral("POSNODE"));
    // Nodes and links keep their positions in different texts, "file" and "extras". Merging the
    // two sets of names counts an element once.
    moved.merge(changedRecords(m_state.extras, after.extras, QStringLiteral("LINKPOS")));
    if (moved.size() == 1)
        recordEdit(tr("Move %1").arg(*moved.begin()));
    else
        recordEdit(tr("Move %1 elements").arg(moved.size()));
}

void tfApp::recordPanelEdit(cTQNetworkElement *element, const QString &oldName)
{
    // The panel has already applied its values, so the element carries the new name and the old
    // one must come from the caller.
    const QString name = nameOf(element->modelElement());
    recordEdit(name == oldName ? tr("Edit %1").arg(name)
                               : tr("Rename %1 to %2").arg(oldName, name));
}

QString tfApp::selectionRecords() const
{
    std::vector<cNetworkElement *> elements;
    for (cTQNetworkElement *item : m_scene->selectedElements())
        elements.push_back(&item->modelElement());
    return modelClipboard::copyRecords(const_cast<tfApp *>(this)->modelFileContext(), elements);
}

void tfApp::copySelection()
{
    const QString records = selectionRecords();
    // With nothing to copy, the clipboard keeps what it had.
    if (records.isEmpty())
        return;
    auto *mime = new QMimeData;
    // The same records are stored twice: under the program's own type for pasteClipboard and as
    // plain text for other programs.
    mime->setData(QLatin1String(modelClipboard::MimeType), records.toUtf8());
    mime->setText(records);
    // The clipboard takes ownership of the mime object, so it is not deleted here.
    QApplication::clipboard()->setMimeData(mime);
}

void tfApp::cutSelection()
{
    // Checked before copying, so that a refused cut leaves the clipboard alone as well.
    if (refuseDuringRun())
        return;
    copySelection();
    deleteSelection();
}

// Our own format first; plain text of the same records (from a mail, say) as well.
void tfApp::pasteClipboard()
{
    if (refuseDuringRun())
        return;
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return;
    const QString records =
        mime->hasFormat(QLatin1String(modelClipboard::MimeType))
            ? QString::fromUtf8(mime->data(QLatin1String(modelClipboard::MimeType)))
            : mime->text();
    if (records.isEmpty())
        return;
    // Repeated pastes of the same text step away from each other: 20, 40, then 60 units in both
    // directions. A different text starts at 20 again.
    m_pasteCount = records == m_lastPasted ? m_pasteCount + 1 : 1;
    m_lastPasted = records;
    pasteRecordsText(records, QPointF(PasteStep, PasteStep) * m_pasteCount, tr("Paste"));
}

void tfApp::duplicateSelection()
{
    if (refuseDuringRun())
        return;
    const QString records = selectionRecords();
    // The records bypass the clipboard and the paste counter, so duplicating changes neither, and
    // the copy is always one step from its source.
    if (!records.isEmpty())
        pasteRecordsText(records, QPointF(PasteStep, PasteStep), tr("Duplicate"));
}

void tfApp::pasteRecordsText(const QString &text, QPointF offset, const QString &verb)
{
    QString quiet;
    const QScopedValueRollback<QString *> quietCode(m_quietLoadError, &quiet);
    const std::vector<std::string> created =
        modelClipboard::pasteRecords(text, modelFileContext(), offset);
    // Nothing was created, so the selection stays and no edit is recorded.
    if (created.empty())
        return;
    cTQFusionQueue::refreshAll();
    // The new elements become the selection, ready to be moved or duplicated again.
    m_scene->clearSelection();
    for (const std::string &name : created)
        if (cTQNetworkElement *item = cTQNetworkElement::fromElement(FindElement(name)))
            item->setSelected(true);
    // Passing both values in one arg call replaces them together, so a "%2" inside an element's
    // name is not taken for a place marker.
    recordEdit(created.size() == 1 ? tr("%1 %2").arg(verb, QString::fromStdString(created.front()))
                                   : tr("%1 %2 elements").arg(verb).arg(created.size()));
}

// Links go first, so that each still finds the nodes it leaves.
void tfApp::deleteSelection()
{
    if (refuseDuringRun())
        return;
    // Names are collected first because removing elements changes the selection and destroys
    // items. The later lookup by name skips an element that is already gone.
    std::vector<std::string> links;
    std::vector<std::string> nodes;
    for (cTQNetworkElement *item : m_scene->selectedElements()) {
        cNetworkElement &element = item->modelElement();
        (dynamic_cast<cLink *>(&element) ? links : nodes).push_back(element.GetName());
    }
    // From here on "links" holds the whole list, links in front and nodes behind; its size is the
    // number shown in the text.
    links.insert(links.end(), nodes.begin(), nodes.end());
    if (links.empty())
        return;
    for (const std::string &name : links)
        if (cNetworkElement *element = FindElement(name))
            removeElementItem(*element);
    recordEdit(links.size() == 1 ? tr("Delete %1").arg(QString::fromStdString(links.front()))
                                 : tr("Delete %1 elements").arg(links.size()));
}

void tfApp::selectAll()
{
    m_scene->selectAllElements();
}
