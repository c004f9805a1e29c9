// 方法's data-file readers over the asset store: a table or XML file found by its asset path
// (extension optional), and a missing or unusable file read as nothing with a line in the log.
#include <gtest/gtest.h>

#include <pugixml.hpp>

#include "services/方法.h"
#include "support/engine_fixture.h"

namespace {

using Grid = std::vector<std::vector<std::string>>;

// Each test writes its own files with asset() and reads them back through the singleton, and the
// log is how it tells one kind of failure from another, since every failure returns the same empty
// result.
class DataMethodsTest : public testsupport::EngineTest {
  protected:
    方法& m() { return 方法::单例(); }
    // Each child of the XML root as "element:NAME", "comment:TEXT" or "text:TEXT".
    std::vector<std::string> xmlChildren(const std::string& path) {
        // Filled only by the visitor, so a file the reader turns away without visiting a node
        // gives an empty list.
        std::vector<std::string> seen;
        m().读取xml(path, [&](pugi::xml_node n) {
            switch (n.type()) {
                case pugi::node_element:
                    seen.push_back(std::string("element:") + n.name() + "=" +
                                   n.attribute("名").value());
                    break;
                case pugi::node_comment:
                    seen.push_back(std::string("comment:") + n.value());
                    break;
                default:
                    seen.push_back(std::string("text:") + n.value());
            }
        });
        return seen;
    }
};

TEST_F(DataMethodsTest, TableFromAnAssetPath) {
    // The quoted cell keeps its comma and loses its quotes, and the closing \r\n adds no empty
    // fourth row.
    asset("数据/表.csv", "名字,数量,说明\r\n甲,1,\"a, b\"\r\n乙,2,c\r\n");
    Grid expected = {{"名字", "数量", "说明"}, {"甲", "1", "a, b"}, {"乙", "2", "c"}};
    EXPECT_EQ(m().读取csv("数据/表"), expected) << logText();
    EXPECT_EQ(m().读取csv("数据/表.csv"), expected);
}

TEST_F(DataMethodsTest, XmlChildrenInDocumentOrder) {
    asset("数据/配置.xml", "<数据><项 名=\"甲\"/><!--注--><项 名=\"乙\"/>尾</数据>");
    std::vector<std::string> expected = {"element:项=甲", "comment:注", "element:项=乙", "text:尾"};
    EXPECT_EQ(xmlChildren("数据/配置"), expected) << logText();
}

TEST_F(DataMethodsTest, UnusableFilesReadAsNothingAndAreLogged) {
    // The lone \r has to count as a row end: only then is there a second row, with one cell under
    // three headings, to be logged as too short.
    asset("数据/短行.csv", "a,b,c\r1");
    asset("数据/坏.xml", "<数据><项>");
    // Well-formed, so it gets past the parser and is refused only because its root is 根 and not
    // 数据.
    asset("数据/别的根.xml", "<根><项/></根>");
    struct Case {
        const char* path;
        bool table;
        const char* logged;
    };
    for (const Case& c :
         {Case{"数据/没有", true, "not found"}, Case{"数据/短行", true, "fewer than"},
          Case{"数据/也没有", false, "not found"}, Case{"数据/坏", false, "does not parse"},
          Case{"数据/别的根", false, "no root element"}}) {
        SCOPED_TRACE(c.path);
        // Two cases expect "not found", so without clearing, the second would count the first
        // one's line as well and see 2.
        e().log().clear();
        if (c.table)
            EXPECT_EQ(m().读取csv(c.path), Grid{});
        else
            EXPECT_EQ(xmlChildren(c.path), std::vector<std::string>{});
        EXPECT_EQ(logCount(c.logged), 1) << logText();
    }
}

}  // namespace
