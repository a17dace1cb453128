#pragma once
// Building blocks the property dialogs of several kinds share: the single-tab widget, line
// edits of the usual width, label-field rows, and the resource-type combo box with its
// refresh and its effect on the element and its links.
#include <QString>

class cHomogHolder;
class cNode;
class QComboBox;
class QLayout;
class QLineEdit;
class QTabWidget;
class QWidget;

namespace dialogParts {

// A tab widget holding the page as its one tab.
QTabWidget *singleTab(QWidget *page, const QString &title);
// A line edit at most 200 pixels wide unless unlimited; objectName for lookups.
QLineEdit *lineEdit(const QString &objectName, bool limitWidth = true);
// A horizontal row of the label, the field and a stretch, without spacing.
QLayout *labelledRow(const QString &label, QWidget *field);
// The combo box of every resource type name of the model, in name order.
QComboBox *typeCombo();
// Refills it; a current text equal to oldName becomes newName, any other stays current.
void refillTypeCombo(QComboBox &combo, const QString &newName, const QString &oldName);
// The holder's type name, empty when it has none.
QString typeName(const cHomogHolder &holder);
// When the chosen name differs from the holder's type, the holder and every link into and
// out of the node take the type of that name.
void applyTypeChoice(cHomogHolder &holder, cNode &node, const QComboBox &combo);

} // namespace dialogParts
