#include "editor/cTQNetworkElement.h"

#include "editor/cTQEditorHub.h"
#include "editor/cTQSettings.h"
#include "engine/cException.h"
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

cTQNetworkElement::cTQNetworkElement() = default;

cTQNetworkElement::~cTQNetworkElement()
{
    delete m_dialog.data();
}

void cTQNetworkElement::ensureDialog() const
{
    if (m_dialogBuilt)
        return;
    auto *self = const_cast<cTQNetworkElement *>(this);
    self->m_dialogBuilt = true;
    self->buildPropertiesDialog();
    self->writeFields();
    for (const auto &[key, text] : std::exchange(self->m_pendingFields, {}))
        if (QLineEdit *field = keyedField(key))
            field->setText(text);
}

void cTQNetworkElement::writeTabs()
{
    if (!m_dialogBuilt) {
        m_pendingFields.clear();
        return;
    }
    writeFields();
}

void cTQNetworkElement::readTabs()
{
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
    if (QLineEdit *field = keyedField(key))
        field->setText(text);
}

void cTQNetworkElement::registerField(std::string_view key, QLineEdit *field)
{
    m_keyedFields.emplace(key, field);
}

QLineEdit *cTQNetworkElement::keyedField(std::string_view key) const
{
    auto it = m_keyedFields.find(key);
    return it == m_keyedFields.end() ? nullptr : it->second;
}

cTQNetworkElement *cTQNetworkElement::fromElement(cNetworkElement *element)
{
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
    for (QGraphicsItem *item : scene.items(Qt::AscendingOrder))
        if (!item->parentItem() && dynamic_cast<cTQNetworkElement *>(item))
            scene.removeItem(item);
}

void cTQNetworkElement::editExceptions()
{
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
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &cTQNetworkElement::editExceptions);
    connect(m_buttonBox, &QDialogButtonBox::rejected, m_dialog, &QDialog::reject);
}

void cTQNetworkElement::applyName(const QString &name)
{
    if (modelElement().Rename(name.toStdString()))
        return;
    QMessageBox::critical(m_dialog, tr("Naming Error"),
        tr("Element name must start with a letter; be less than 16 characters; "
           "can contain only letters numbers, and underscores."));
}

void cTQNetworkElement::applySelected(
    QLineEdit *field, const std::function<void(const std::string &)> &set)
{
    QPalette palette = field->palette();
    palette.setColor(QPalette::Highlight, Qt::blue);
    field->setPalette(palette);
    field->selectAll();
    set(field->text().toStdString());
    field->deselect();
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
    update();
    QGraphicsView *view = cTQSettings::view();
    if (!view && scene() && !scene()->views().isEmpty())
        view = scene()->views().first();
    if (view)
        view->viewport()->repaint();
}

void cTQNetworkElement::showHighlight(int state, bool wait)
{
    setHighlight(state);
    repaintNow();
    if (wait)
        animationWait();
}

void cTQNetworkElement::animatedHighlight(int state, bool wait)
{
    if (cTQSettings::animate())
        showHighlight(state, wait);
}

void cTQNetworkElement::animationWait()
{
    QEventLoop loop;
    QTimer::singleShot(cTQSettings::animationDelay(), &loop, &QEventLoop::quit);
    loop.exec();
}
