/*
 * Holds the behaviour shared by every editor item: a property dialog built on demand, the exchange
 * of texts between its fields and the model element, and run highlighting. Texts go out through
 * writeTabs and come back through readTabs; both call hooks that the concrete kind supplies.
 * Before the dialog exists, field texts wait in a pending map, and ensureDialog later moves them
 * into the real fields. A text the model refuses is kept in a refusal map and laid over the field
 * again after each refill, until it is accepted or the user cancels.
 */
#include "editor/cTQNetworkElement.h"

#include "editor/cTQEditorHub.h"
#include "editor/cTQRegistry.h"
#include "editor/cTQSettings.h"
#include "engine/cException.h"
#include "engine/cNetwork.h"
#include "engine/cNetworkElement.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLineEdit>
#include <QMessageBox>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

cTQNetworkElement::cTQNetworkElement() = default;

cTQNetworkElement::~cTQNetworkElement()
{
    delete m_dialog.data();
}

void cTQNetworkElement::ensureDialog() const
{
    if (m_dialogBuilt)
        return;
    // The method is const so that const readers such as dialog() and tabWidget() can trigger the
    // late build.
    auto *self = const_cast<cTQNetworkElement *>(this);
    // Set before the build, not after: building or filling may call dialog(), tabWidget() or
    // setFieldText, which test this flag and would otherwise start a second build or put the text
    // in the pending map.
    self->m_dialogBuilt = true;
    self->buildPropertiesDialog();
    self->writeFields();
    // The marks on the widgets that now exist; a text set since then wins over the refused one.
    const auto pending = std::exchange(self->m_pendingFields, {});
    self->showRefusals();
    for (const auto &[key, text] : pending)
        if (QLineEdit *field = keyedField(key))
            field->setText(text);
}

void cTQNetworkElement::writeTabs()
{
    // Without a dialog, dropping the pending texts is enough, because fieldText then falls back to
    // the model's value. The showRefusals call that follows puts refused texts back into the
    // emptied map.
    if (!m_dialogBuilt)
        m_pendingFields.clear();
    else
        writeFields();
    showRefusals();
}

void cTQNetworkElement::readTabs()
{
    // The kind's readFields works on real fields, so texts still pending must first be moved into
    // them by the build.
    ensureDialog();
    readFields();
}

QString cTQNetworkElement::modelFieldText(std::string_view) const
{
    return {};
}

QWidget *cTQNetworkElement::propertiesWidget()
{
    ensureDialog();
    if (m_tabWidget)
        m_tabWidget->setCurrentIndex(0);
    return m_dialog;
}

int cTQNetworkElement::highlightState() const
{
    return m_highlightState;
}

void cTQNetworkElement::setHighlight(int state)
{
    m_highlightState = state;
}

const cNetworkElement &cTQNetworkElement::modelElement() const
{
    return const_cast<cTQNetworkElement *>(this)->modelElement();
}

QString cTQNetworkElement::fieldText(std::string_view key) const
{
    if (!m_dialogBuilt) {
        // A pending text wins over the model's even when it is empty; only a key with no entry
        // falls through to modelFieldText.
        auto pending = m_pendingFields.find(key);
        return pending != m_pendingFields.end() ? pending->second : modelFieldText(key);
    }
    const QLineEdit *field = keyedField(key);
    return field ? field->text() : QString();
}

void cTQNetworkElement::setFieldText(std::string_view key, const QString &text)
{
    if (!m_dialogBuilt) {
        m_pendingFields.insert_or_assign(std::string(key), text);
        return;
    }
    // A key without a registered line edit is ignored silently.
    if (QLineEdit *field = keyedField(key))
        field->setText(text);
}

void cTQNetworkElement::registerField(std::string_view key, QLineEdit *field)
{
    // emplace keeps the first line edit registered for a key; a second registration of the same
    // key changes nothing.
    m_keyedFields.emplace(key, field);
}

QLineEdit *cTQNetworkElement::keyedField(std::string_view key) const
{
    auto it = m_keyedFields.find(key);
    return it == m_keyedFields.end() ? nullptr : it->second;
}

cTQNetworkElement *cTQNetworkElement::fromElement(cNetworkElement *element)
{
    // A cross-cast between two bases of the same object; it gives null for a null pointer and for
    // a model element that is not an editor item.
    return dynamic_cast<cTQNetworkElement *>(element);
}

void cTQNetworkElement::detachElements(QGraphicsScene &scene)
{
    // Items added since the event loop last ran wait in a list for their polish, which every
    // removal searches whole: the scene's own queued call takes them out of it first.
    QCoreApplication::sendPostedEvents(&scene, QEvent::MetaCall);
    // Bottom first: the scene keeps its top-level items in the order they came, and finds
    // each one it removes from the front, so this order removes every item in constant time
    // (the default, top first, made clearing a large model quadratic).
    // The model's elements go in that order by their stacking value and creation number, which
    // costs far less than sorting every item of the scene (connection points too).
    std::vector<cTQNetworkElement *> elements;
    // Child items are skipped because they leave the scene together with their parent.
    for (cTQNetworkElement *item : registeredItems<cTQNetworkElement>())
        if (item->scene() == &scene && !item->parentItem())
            elements.push_back(item);
    std::stable_sort(elements.begin(), elements.end(),
                     [](cTQNetworkElement *a, cTQNetworkElement *b) {
                         // Stacking value first, then creation number: an item with z 0 and serial
                         // 7 goes before one with z 1 and serial 3.
                         return std::pair(a->zValue(), a->modelElement().GetSerial()) <
                                std::pair(b->zValue(), b->modelElement().GetSerial());
                     });
    for (cTQNetworkElement *item : elements)
        scene.removeItem(item);
    // Whatever else the scene still holds (another model's items), as before.
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder))
        if (!item->parentItem() && dynamic_cast<cTQNetworkElement *>(item))
            scene.removeItem(item);
}

void cTQNetworkElement::editExceptions()
{
    // Taken before readTabs, which may rename the element; listeners of elementEdited receive the
    // name it had before.
    const QString oldName = QString::fromStdString(modelElement().GetName());
    try {
        readTabs();
    } catch (const cException &e) {
        const QString text = e.GetMessage().empty()
                                 ? tr("Error in expression in recently closed dialog.\n")
                                 : QString::fromStdString(e.GetMessage());
        QMessageBox::critical(m_dialog, tr("Error"), text);
    }
    // The fields before a refused one are applied, so the edit counts either way.
    emit cTQEditorHub::instance().elementEdited(this, oldName);
}

void cTQNetworkElement::buildDialogFrame(QTabWidget *tabs)
{
    m_tabWidget = tabs;
    m_dialog = new QDialog;
    m_dialogLayout = new QVBoxLayout(m_dialog);
    m_dialogLayout->setSizeConstraint(QLayout::SetNoConstraint);
    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_dialogLayout->addWidget(tabs);
    m_dialogLayout->addWidget(m_buttonBox);
    // OK does not close the dialog by itself. It closes only when the kind's readFields gets as
    // far as acceptUnlessNameRefused, so an exception on the way leaves it open.
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &cTQNetworkElement::editExceptions);
    // Connected ahead of reject, and slots run in connection order, so the marks are gone and the
    // fields refilled before the dialog closes.
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &cTQNetworkElement::forgetRefusals);
    connect(m_buttonBox, &QDialogButtonBox::rejected, m_dialog, &QDialog::reject);
}

bool cTQNetworkElement::applyName(const QString &name)
{
    const std::string wanted = name.toStdString();
    // Rename only reports failure, so the code below works out the reason: a well-formed name that
    // the network already holds is a duplicate, and anything else gets the naming rules.
    if (modelElement().Rename(wanted))
        return true;
    const cNetwork *network = cNetwork::Instance();
    if (cNetworkElement::IsValidName(wanted) && network && network->HasElement(wanted))
        QMessageBox::critical(m_dialog, tr("Naming Error"),
                              tr("The name %1 is already used").arg(name));
    else
        QMessageBox::critical(
            m_dialog, tr("Naming Error"),
            tr("Element name must start with a letter; be less than 16 characters; "
               "can contain only letters numbers, and underscores."));
    return false;
}

void cTQNetworkElement::applyName(QLineEdit *field)
{
    // Cleared on each attempt, so an earlier refusal cannot keep the dialog open once a good name
    // is entered.
    m_nameRefused = false;
    if (applyName(field->text()))
        return;
    m_nameRefused = true;
    field->setFocus();
    field->selectAll();
}

void cTQNetworkElement::acceptUnlessNameRefused()
{
    // Reads and resets the flag in one step. A refused name does not throw, so the steps of
    // readTabs after it still run and only the closing is held back.
    if (std::exchange(m_nameRefused, false))
        return;
    m_dialog->accept();
}

void cTQNetworkElement::applyField(std::string_view key,
                                   const std::function<void(const std::string &)> &set)
{
    const QString text = fieldText(key);
    try {
        set(text.toStdString());
    } catch (const cException &e) {
        // Recorded before the rethrow, so the mark is already in place when editExceptions shows
        // its message box.
        markRefused(key, text, QString::fromStdString(e.GetMessage()));
        throw;
    }
    clearRefusal(key);
}

void cTQNetworkElement::applySelected(std::string_view key,
                                      const std::function<void(const std::string &)> &set)
{
    // A key shown by something other than a registered line edit has no text to select, so it
    // takes the plain path.
    QLineEdit *field = keyedField(key);
    if (!field) {
        applyField(key, set);
        return;
    }
    QPalette palette = field->palette();
    palette.setColor(QPalette::Highlight, Qt::blue);
    field->setPalette(palette);
    field->selectAll();
    applyField(key, set);
    // Reached only when the text was accepted; an exception from applyField skips it and leaves
    // the selection standing.
    field->deselect();
}

QWidget *cTQNetworkElement::fieldWidget(std::string_view key) const
{
    return keyedField(key);
}

void cTQNetworkElement::markRefused(std::string_view key, const QString &text,
                                    const QString &reason)
{
    // A newer refusal of the same key replaces the older text and reason.
    m_refusals[std::string(key)] = {text, reason};
    showRefusals();
    update();
}

void cTQNetworkElement::showRefusals()
{
    for (const auto &[key, refusal] : m_refusals) {
        if (fieldText(key) != refusal.text) // unchanged, it keeps its selection
            setFieldText(key, refusal.text);
        // Before the dialog is built only the text is stored, through setFieldText; the colours
        // and tooltip follow when ensureDialog calls this again.
        if (QWidget *field = m_dialogBuilt ? fieldWidget(key) : nullptr) {
            field->setProperty("refused", true);
            field->setStyleSheet(
                QStringLiteral("background-color: #ffd8d8; border: 2px solid #c00000;"));
            field->setToolTip(tr("Refused, not in force: %1").arg(refusal.reason));
        }
    }
}

void cTQNetworkElement::clearRefusal(std::string_view keyView)
{
    // The key may be a view of the entry's own key, which the erase frees.
    const std::string key(keyView);
    const auto found = m_refusals.find(key);
    if (found == m_refusals.end())
        return;
    m_refusals.erase(found);
    // Only the marking is removed; the field's text stays as it is.
    if (QWidget *field = m_dialogBuilt ? fieldWidget(key) : nullptr) {
        field->setProperty("refused", false);
        field->setStyleSheet(QString());
        field->setToolTip(QString());
    }
    update();
}

// Cancel: the fields show the model's values again.
void cTQNetworkElement::forgetRefusals()
{
    // Each call erases the first entry, which ends the loop. It must finish before writeTabs,
    // which would otherwise lay the refused texts over the model's values again.
    while (!m_refusals.empty())
        clearRefusal(m_refusals.begin()->first);
    writeTabs();
}

void cTQNetworkElement::enableForEditing(std::initializer_list<QWidget *> fields)
{
    const bool editing = !cTQSettings::runMode();
    for (QWidget *field : fields)
        field->setEnabled(editing);
}

void cTQNetworkElement::repaintTabWidget()
{
    if (m_tabWidget && m_tabWidget->isVisible())
        m_tabWidget->repaint();
}

void cTQNetworkElement::repaintNow()
{
    // update only schedules a paint for the event loop; the viewport repaint below draws at once,
    // which a run step that does not return to the loop needs.
    update();
    QGraphicsView *view = cTQSettings::view();
    // With no view in the settings, the first view of the item's scene is used; with neither, only
    // the scheduled update remains.
    if (!view && scene() && !scene()->views().isEmpty())
        view = scene()->views().first();
    if (view)
        view->viewport()->repaint();
}

void cTQNetworkElement::showHighlight(int state, bool wait)
{
    // The state is set and drawn before the wait, so the new outline is what the user sees during
    // the delay.
    setHighlight(state);
    repaintNow();
    if (wait)
        animationWait();
}

void cTQNetworkElement::animatedHighlight(int state, bool wait)
{
    // When animation is off the state is not even stored, so the previous highlight stays.
    if (cTQSettings::animate())
        showHighlight(state, wait);
}

void cTQNetworkElement::animationWait()
{
    // Other events, user input included, are handled while this loop runs, so callers must not
    // assume that nothing changed when it returns.
    QEventLoop loop;
    QTimer::singleShot(cTQSettings::animationDelay(), &loop, &QEventLoop::quit);
    loop.exec();
}
