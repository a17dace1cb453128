#pragma once
// Applies the lines of a model file to the live model in the file's order. Each line runs
// through the tests of the format in their order (several may apply to one line). A line that
// lacks words its layout needs, names an element that is missing or of another kind, names a
// type that no earlier line defined, gives a connection point that does not exist, has a key
// the format does not know or an expression the language refuses is skipped whole and noted
// as a bad line; the rest of the file still loads. A refused expression stays, marked, in its
// element's field. The model is made through a builder: the editor's items or plain engine
// elements.
#include "modelfile/cModelFileRead.h"
#include "modelfile/cModelFileWords.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class cModelBuilder;
class cModelFileLines;
class cNetworkElement;
class cNetwork;
class cNode;

class cModelFileReader
{
public:
    static constexpr int ProgressLines = 1000;
    using tWords = cModelFileWords::tWords;

    // progress, when set, is called every ProgressLines lines; false cancels the reading.
    explicit cModelFileReader(cModelBuilder &builder, std::function<bool()> progress = {});

    // Applies every line, then tells the builder it is finished; false when progress
    // canceled it.
    bool Read(cModelFileLines &lines);
    const std::vector<tBadLine> &BadLines() const { return m_badLines; }
    // Lines with a key of the format (the code block counts as one).
    int Records() const { return m_records; }

    // Applies one line; a code block reads its further lines from the others.
    void ReadLine(const std::string &line, cModelFileLines &lines);
    // The end of the reading: every property field shows the model's values.
    void Finish();

private:
    void Bad(const std::string &element, const std::string &reason);
    void CountRecord(const tWords &words, const std::string &line);
    // Hands the value to the setter; a refusal marks the field and is noted.
    void SetExpression(cNetworkElement &element, const std::string &key, const tWords &words,
                       const std::function<void(const std::string &)> &set);
    // A property line with an element of the kind found (false: noted, or an empty value).
    bool HasTarget(const tWords &words, bool found, const char *kind);
    void Definitions(const tWords &words, const std::string &line);
    void CreateNode(const tWords &words);
    void CreateFusionQueue(const tWords &words);
    void CreateLink(const tWords &words);
    void Enter(const std::shared_ptr<cNetworkElement> &element, const std::string &name);
    void ReadCode(cModelFileLines &lines);
    void SaveProps(const tWords &words);
    void ActivityExpression(const tWords &words);
    void ConsolidationCondition(const tWords &words);
    void InitialContent(const tWords &words);
    void LinkExpression(const tWords &words);
    void Position(const tWords &words);
    void PlaceNode(const tWords &words);
    void PlaceLinkEnds(const tWords &words);
    void Counter(const tWords &words);
    cNode *FindNode(const std::string &name) const;
    template <typename T> T *Find(const std::string &name) const;

    cModelBuilder &m_builder;
    cNetwork &m_network;
    std::function<bool()> m_progress;
    std::vector<tBadLine> m_badLines;
    int m_lineNumber = 0;
    int m_records = 0;
};
