#pragma once
// The editor's line to the main window, so the items need none of the application's code.
// The main window forwards its newResAdded signal here and connects the request signals to
// its own operations (all direct connections on the user-interface thread, so a request is
// served before emit returns). Process-wide; instance() owns it.
#include <QObject>
#include <QString>

class cHomogHolder;
class cTQNetworkElement;

class cTQEditorHub : public QObject
{
    Q_OBJECT

public:
    static cTQEditorHub &instance();

signals:
    // A resource type was added (new and old name equal) or renamed; refreshes the items'
    // resource type lists.
    void newResAdded(const QString &newName = QString(), const QString &oldName = QString());
    // An item asks for its property panel to be shown (the main window's showElementPanel).
    void elementPanelRequested(cTQNetworkElement *element);
    // An assembler or disassembler asks for the resource types dialog, shown modal.
    void resourceTypesDialogRequested();
    // An assembler's or disassembler's resource dialog chose a type (the main window's
    // qResDone binds the holder to it).
    void resDlgClosed(cHomogHolder *holder, const QString &typeName);
    // An element's property panel applied its fields (OK), whether or not all were accepted;
    // oldName is the element's name before (the main window records the edit for undo).
    void elementEdited(cTQNetworkElement *element, const QString &oldName);
};
