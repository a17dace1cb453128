#pragma once
// Base of every editor item, node or link. Each concrete item is at once the model element it
// shows (it also derives from the engine's element classes) and is owned with it by the
// model's element registry through a shared reference. The item owns its property dialog,
// built by the kind when it is first asked for (most of a large model is never opened, and a
// dialog costs far more than the element); the main window borrows it as its properties panel.
// Until it is built, the field texts are the element's own.
// User-interface thread only.
#include <QDialog>
#include <QGraphicsItem>
#include <QObject>
#include <QPen>
#include <QPointF>
#include <QPointer>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <string_view>

class cNetworkElement;
class QDialogButtonBox;
class QGraphicsScene;
class QLineEdit;
class QTabWidget;
class QVBoxLayout;
class QWidget;

class cTQNetworkElement
    : public QObject
    , public QGraphicsItem
{
    Q_OBJECT
    Q_INTERFACES(QGraphicsItem)

public:
    cTQNetworkElement();
    ~cTQNetworkElement() override;

    // The property dialog with its tabs reset to tab 0, built when needed.
    virtual QWidget *propertiesWidget();
    // Builds the dialog and fills its fields from the element, once.
    void ensureDialog() const;
    bool hasDialog() const { return m_dialogBuilt; }
    virtual int highlightState() const;
    // Stores the animation highlight state and sets the outline pen as the kind shows it.
    virtual void setHighlight(int state);

    // The model element this item is.
    virtual cNetworkElement &modelElement() = 0;
    const cNetworkElement &modelElement() const;

    // The current text of the property field for a model-file key (DURATION, PRIORITY,
    // MKINITIALCONTENT, ENOUGH, ...); empty when the kind has no such field. The model file
    // reads and writes the fields through these.
    virtual QString fieldText(std::string_view key) const;
    virtual void setFieldText(std::string_view key, const QString &text);

    // A text the element refused for a key: it stays in its field, marked, until the user
    // fixes it or cancels the dialog; the element keeps the expression in force meanwhile.
    struct tRefusal
    {
        QString text;
        QString reason;
    };
    using tRefusals = std::map<std::string, tRefusal, std::less<>>;
    const tRefusals &refusals() const { return m_refusals; }
    bool hasRefusals() const { return !m_refusals.empty(); }
    void markRefused(std::string_view key, const QString &text, const QString &reason);

    // Scene position of the last left press on a link.
    QPointF lastPress() const { return m_lastPress; }
    void setLastPress(QPointF pos) { m_lastPress = pos; }
    // The dialog and its parts, built when needed.
    QDialog *dialog() const
    {
        ensureDialog();
        return m_dialog;
    }
    // The dialog if it was built, else null.
    QDialog *builtDialog() const { return m_dialog; }
    QTabWidget *tabWidget() const
    {
        ensureDialog();
        return m_tabWidget;
    }
    // Repaints the properties tab at once so that it shows the run figures; a hidden one is
    // skipped here, as repaint would do, without the call chain on every instance change.
    void repaintTabWidget();
    QDialogButtonBox *buttonBox() const
    {
        ensureDialog();
        return m_buttonBox;
    }
    const QPen &outlinePen() const { return m_outlinePen; }

    // The editor item of a model element, or null.
    static cTQNetworkElement *fromElement(cNetworkElement *element);
    // Takes every editor item out of the scene without deleting it. The registry owns the
    // items, so a scene must never delete them: the scene's owner calls this before the
    // scene is destroyed.
    static void detachElements(QGraphicsScene &scene);

public slots:
    // Element to dialog fields; in run mode the editable fields are disabled. A dialog not
    // built yet is left so: it gets the element's texts when it is built, and texts set
    // through setFieldText meanwhile are forgotten, as the fields would be overwritten.
    // Refused texts stay over the element's, marked.
    void writeTabs();
    // Dialog fields to element, in the kind's order, then accepts the dialog (built first if
    // need be). Throws cException from a refused expression, leaving the fields after it
    // unapplied.
    void readTabs();
    // readTabs; a refused expression is shown in an "Error" box and the dialog stays open.
    virtual void editExceptions();

protected:
    virtual void buildPropertiesDialog() = 0;
    // writeTabs and readTabs of the kind, on a built dialog.
    virtual void writeFields() = 0;
    virtual void readFields() = 0;
    // The text the field of that key would get from the element (fieldText before the dialog
    // is built); empty for a key the kind has no field for.
    virtual QString modelFieldText(std::string_view key) const;

    // The frame shared by every kind: the kind's tabs above OK (editExceptions) and Cancel.
    void buildDialogFrame(QTabWidget *tabs);
    // The name step of readTabs: a refused name is reported, the element keeps its old name.
    // Returns whether the name was taken.
    bool applyName(const QString &name);
    // The same from the name field: a refused name stays in it, selected, for correcting.
    void applyName(QLineEdit *field);
    // The last step of readTabs: accepts the dialog unless the name field waits for a fix.
    void acceptUnlessNameRefused();
    // Hands the field of the key to the model. A refused text stays in the field, marked, and
    // the exception goes on; an accepted one clears the mark.
    void applyField(std::string_view key, const std::function<void(const std::string &)> &set);
    // applyField on a field marked selected: its text is selected in blue while it is handed
    // to the model and deselected once accepted, so a refused text stays selected for the box.
    void applySelected(std::string_view key, const std::function<void(const std::string &)> &set);
    // The widget that shows the field of a key (the keyed line edit unless the kind has another).
    virtual QWidget *fieldWidget(std::string_view key) const;
    // Editable fields are disabled in run mode.
    static void enableForEditing(std::initializer_list<QWidget *> fields);
    // Makes the line edit the field of a model-file key for fieldText and setFieldText.
    void registerField(std::string_view key, QLineEdit *field);
    QLineEdit *keyedField(std::string_view key) const;
    // Repaints the item and, at once, the viewport of the view (animation steps).
    void repaintNow();
    // An animation step: the highlight state, a repaint at once and, if asked, the wait.
    void showHighlight(int state, bool wait = false);
    // showHighlight while a run is animated; nothing otherwise.
    void animatedHighlight(int state, bool wait = false);
    // Waits the animation delay in a local event loop, so the window stays responsive.
    static void animationWait();

    QPen m_outlinePen{Qt::black};
    int m_highlightState = -1;

private:
    QPointF m_lastPress;
    // The dialog may end up inside the main window's widget tree; QPointer notices when that
    // tree deleted it first.
    QPointer<QDialog> m_dialog;
    QTabWidget *m_tabWidget = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;
    QVBoxLayout *m_dialogLayout = nullptr;
    std::map<std::string, QLineEdit *, std::less<>> m_keyedFields;
    // Field texts set before the dialog was built; they go into the fields when it is.
    std::map<std::string, QString, std::less<>> m_pendingFields;
    bool m_dialogBuilt = false;
    tRefusals m_refusals;
    bool m_nameRefused = false;

    void showRefusals();
    void forgetRefusals();
    void clearRefusal(std::string_view key);
};
