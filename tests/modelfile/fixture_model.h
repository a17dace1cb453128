#pragma once
// A model as the main window holds it, without the window: the network, the resource types
// dialog, a scene that leaves its items to the registry, the code editor and the model file
// context over them. Builders create, register and place items and join them with links.
#include "editor/cDialogRes.h"
#include "editor/cTQLink.h"
#include "editor/cTQNetworkElement.h"
#include "editor/cTQNode.h"
#include "engine/cNetwork.h"
#include "engine/cNetworkElement.h"
#include "modelfile/cModelFile.h"

#include <QFile>
#include <QGraphicsScene>
#include <QTextEdit>

#include <memory>
#include <string>
#include <utility>
#include <vector>

// The registry owns the items: the scene only shows them.
class cModelScene : public QGraphicsScene
{
public:
    cModelScene() { setSceneRect(0, 0, 5000, 5000); }
    ~cModelScene() override { cTQNetworkElement::detachElements(*this); }
};

class cModel
{
public:
    // A fresh model numbers its elements from 0, as after clearing the model.
    cModel() { cNetworkElement::SetSerialCounter(0); }

    template <typename Item, typename... Args>
    Item &add(const std::string &name, QPointF pos, Args &&...args)
    {
        auto item = std::make_shared<Item>(std::forward<Args>(args)...);
        Item &ref = *item;
        if (!name.empty())
            ref.Rename(name);
        network.AddElement(item);
        scene.addItem(&ref);
        ref.setPos(pos);
        ref.writeTabs();
        return ref;
    }

    cTQLink &link(cTQNode &from, int fromIndex, cTQNode &to, int toIndex, cResType *type = nullptr)
    {
        cTQLink &link = add<cTQLink>({}, QPointF(0, 0));
        if (type)
            link.SetResType(type);
        link.connectStart(&from);
        link.connectEnd(&to);
        link.placeStartAt(fromIndex);
        link.placeEndAt(toIndex);
        link.writeTabs();
        return link;
    }

    cResType *type(const std::string &name) const { return network.FindResType(name); }
    template <typename T> T *find(const std::string &name) const
    {
        return dynamic_cast<T *>(network.FindElement(name));
    }

    bool read(const QString &path) { return readModelFile(path, context); }
    bool write(const QString &path) { return writeModelFile(path, context); }

    int codeApplied = 0;
    cNetwork network;
    cDialogRes dialog{network};
    cModelScene scene;
    QTextEdit code;
    tModelFileContext context{network, dialog,  scene, code, [this] { applyCode(); },
                              nullptr, nullptr, {}};

private:
    // As the code dialog applies its text when it closes: declarations only.
    void applyCode()
    {
        ++codeApplied;
        std::vector<std::string> lines;
        for (const QString &line : code.toPlainText().split('\n'))
            lines.push_back(line.toStdString());
        network.ParseCode(lines, true);
        network.RunInitStatements();
        network.InitStatements().clear();
    }
};

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<no file>");
}

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(bytes);
}
