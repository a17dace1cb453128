// The user guide's examples of the language are run as they stand: every ```tally box of the
// guide's Markdown starts from a fresh model with one empty generic queue Q1, and each of its
// lines is a statement ("...;"), an expression with its value ("TEXT → VALUE"), a refusal
// ("TEXT → error: MESSAGE", the message's start) or a print buffer's last line
// ("print NAME → LINE").
#include "network_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

struct tGuideLine
{
    std::string file;
    int number = 0;
    std::string text;
};

using tGuideBox = std::vector<tGuideLine>;

void PrintTo(const tGuideLine &line, std::ostream *out)
{
    *out << line.file << ':' << line.number;
}

std::vector<tGuideBox> GuideBoxes()
{
    std::vector<tGuideBox> boxes;
    std::vector<std::filesystem::path> files;
    for (const auto &entry : std::filesystem::directory_iterator(TALLYFLOW_GUIDE_DIR))
        if (entry.path().extension() == ".md")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const auto &path : files) {
        std::ifstream in(path);
        std::string line;
        int number = 0;
        bool inBox = false;
        while (std::getline(in, line)) {
            ++number;
            if (!inBox && line == "```tally") {
                inBox = true;
                boxes.emplace_back();
            } else if (inBox && line.rfind("```", 0) == 0) {
                inBox = false;
            } else if (inBox && !line.empty()) {
                boxes.back().push_back({path.filename().string(), number, line});
            }
        }
    }
    return boxes;
}

constexpr std::string_view kArrow = " → ";
constexpr std::string_view kError = "error: ";

class Guide
    : public LanguageTest
    , public ::testing::WithParamInterface<tGuideBox>
{
protected:
    Guide() { Queue("Q1", Generic("Soil")); }

    void RunLine(const tGuideLine &line)
    {
        SCOPED_TRACE(line.file + ":" + std::to_string(line.number) + ": " + line.text);
        const std::size_t arrow = line.text.find(kArrow);
        const std::string left = line.text.substr(0, arrow);
        const std::string right =
            arrow == std::string::npos ? std::string() : line.text.substr(arrow + kArrow.size());
        if (left.rfind("print ", 0) == 0) {
            const std::string *text = net.GetRunOutput().FindText(left.substr(6));
            ASSERT_NE(text, nullptr);
            std::string last = *text;
            if (!last.empty() && last.back() == '\n')
                last.pop_back();
            last = last.substr(last.rfind('\n') == std::string::npos ? 0 : last.rfind('\n') + 1);
            // PRINT follows every argument word with a space.
            while (!last.empty() && last.back() == ' ')
                last.pop_back();
            EXPECT_EQ(last, right);
            return;
        }
        const bool statement = !left.empty() && left.back() == ';';
        try {
            if (statement) {
                Exec(left.substr(0, left.size() - 1));
                EXPECT_EQ(arrow, std::string::npos) << "ran without an error";
            } else {
                // The value the run sees: without the check evaluation that typing it makes.
                const double value = cExpression(left, true).Evaluate();
                ASSERT_EQ(right.rfind(kError, 0), std::string::npos) << "gave " << value;
                const double expected = std::strtod(right.c_str(), nullptr);
                EXPECT_NEAR(value, expected, 1e-12 * std::max(1.0, std::fabs(expected)));
            }
        } catch (const cException &e) {
            ASSERT_EQ(right.rfind(kError, 0), 0u) << "refused: " << e.GetMessage();
            const std::string message = right.substr(kError.size());
            EXPECT_EQ(e.GetMessage().substr(0, message.size()), message);
        }
    }
};

TEST_P(Guide, GivesWhatTheGuideSays)
{
    for (const tGuideLine &line : GetParam())
        RunLine(line);
}

INSTANTIATE_TEST_SUITE_P(Examples, Guide, ::testing::ValuesIn(GuideBoxes()),
                         [](const ::testing::TestParamInfo<tGuideBox> &info) {
                             std::string name = info.param.front().file + "_line" +
                                                std::to_string(info.param.front().number);
                             for (char &c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

} // namespace
