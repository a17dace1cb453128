#pragma once
// The window's model builder: the elements are the editor's items, entered in the scene; the
// resource types go through the resources dialog and the code through the code editor.
#include "modelfile/cModelBuilder.h"

#include <QString>

struct tModelFileContext;

class cEditorModelBuilder : public cModelBuilder
{
public:
    explicit cEditorModelBuilder(const tModelFileContext &context);

    cNetwork &Network() override;
    void AddType(const std::string &name, const std::string &kind) override;
    void SetTypeSaveProps(const std::string &name, const std::string &props) override;
    std::shared_ptr<cNode> MakeNode(const std::string &key, cResType *type) override;
    std::shared_ptr<cNode> MakeFusionQueue(const std::string &name,
                                           const std::string &queueName) override;
    std::shared_ptr<cLink> MakeLink(const std::string &name) override;
    void Connect(cLink &link, cNode &node, bool start) override;
    void Entered(cNetworkElement &element) override;
    void SetCode(const std::string &code) override;
    void Refused(cNetworkElement &element, const std::string &key, const std::string &text,
                 const std::string &reason) override;
    void PlaceNode(cNode &node, double x, double y) override;
    bool PlaceLinkEnds(cLink &link, int start, int end) override;
    void Finish() override;

    // A text of the reader for the window, with a leading U+FEFF kept (the usual conversion
    // drops one, which the file's text held).
    static QString Text(const std::string &utf8);

private:
    const tModelFileContext &m_context;
};
