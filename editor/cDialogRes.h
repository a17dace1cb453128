#pragma once
// The resource types dialog: adds types, renames them, switches a type between generic and
// compound characterized, and sets a compound type's saved properties. It keeps one record per
// type beside the network's resource-type table and changes the table at once on every action;
// OK and Cancel only close it. Created once by the main window, which forwards newResAdded as
// its own signal; the model file reader and writer use the records. User-interface thread only.
#include <QDialog>
#include <QString>

#include <map>
#include <memory>
#include <string>

class cNetwork;
class cResType;
class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QRadioButton;

// One type as the dialog and the model file know it.
struct tResRecord
{
    int serial = 0;
    QString name;
    QString kind; // "GENTYPE" or "COMPTYPE" ("CHARTYPE" only from a foreign file)
    QString saveProps;
};

class cDialogRes : public QDialog
{
    Q_OBJECT

public:
    using tRecords = std::map<std::string, std::unique_ptr<tResRecord>>;

    explicit cDialogRes(cNetwork &network, QWidget *parent = nullptr);
    ~cDialogRes() override;

    void addType(const QString &name, const QString &kind);
    void refresh();
    void clearTypes();
    void setTypeSaveProps(const QString &name, const QString &text);

    // The records by name (byte order), as the model file writer lists them.
    const tRecords &records() const { return m_records; }
    const tResRecord *findRecord(const QString &name) const;
    const tResRecord *currentRecord() const { return m_current; }
    // True for a name that can be a type: not empty, no blank or semicolon (the model file
    // splits there) and no "<CODE>" (it opens the code block).
    static bool isAcceptableName(const QString &name);

    QLineEdit *newNameEdit() const { return m_newNameEdit; }
    QPushButton *addButton() const { return m_addButton; }
    QListWidget *typeList() const { return m_typeList; }
    QLineEdit *nameEdit() const { return m_nameEdit; }
    QLineEdit *savePropsEdit() const { return m_savePropsEdit; }
    QGroupBox *kindGroup() const { return m_kindGroup; }
    QRadioButton *genericButton() const { return m_genericButton; }
    QRadioButton *compoundButton() const { return m_compoundButton; }
    QDoubleSpinBox *costEdit() const { return m_costEdit; }
    QCheckBox *equipmentBox() const { return m_equipmentBox; }

signals:
    // A type was added (both names the same) or renamed from oldName to newName.
    void newResAdded(const QString &newName, const QString &oldName);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private slots:
    void addResourceClicked();
    void typeClicked(QListWidgetItem *item);
    void renameCurrent();
    void kindClicked();
    void savePropsEntered();
    // The cost and the equipment mark go to the model's planner settings at once.
    void costChanged();

private:
    QWidget *buildTypesTab();
    QWidget *buildListPart();
    QWidget *buildFieldsPart();
    QWidget *buildKindPart();
    void connectWidgets();
    void showRecord(tResRecord *record);
    void showKind(const QString &kind);
    QListWidgetItem *listItem(const QString &name) const;
    std::unique_ptr<cResType> makeType(const QString &name, const QString &kind) const;
    void replaceType(tResRecord &record);
    void applySaveProps(const tResRecord &record);

    cNetwork &m_network;
    tRecords m_records;
    tResRecord *m_current = nullptr;
    int m_lastSerial = 0;

    QLineEdit *m_newNameEdit = nullptr;
    QPushButton *m_addButton = nullptr;
    QListWidget *m_typeList = nullptr;
    QLineEdit *m_nameEdit = nullptr;
    QLabel *m_savePropsLabel = nullptr;
    QLineEdit *m_savePropsEdit = nullptr;
    QGroupBox *m_kindGroup = nullptr;
    QRadioButton *m_genericButton = nullptr;
    QRadioButton *m_compoundButton = nullptr;
    QDoubleSpinBox *m_costEdit = nullptr;
    QCheckBox *m_equipmentBox = nullptr;
};
