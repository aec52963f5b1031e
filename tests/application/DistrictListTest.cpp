/*
 * Checks the district list in two ways. ShippedDistrictList loads the list shipped in the
 * resources once per suite and checks it: exactly three levels, six-digit codes and unique codes
 * per level. It also checks known places and the dictionary form. DistrictListInput feeds
 * hand-built and damaged XML to fromXml. Damaged input must give an empty list and exactly one log
 * line. Incomplete but well-formed entries must be kept silently. The small helpers find and names
 * look up entries by name and list names for failure messages.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include "application/DistrictList.h"
#include "platform/log/Log.h"
#include "support/AppTestEnv.h"

namespace {

// Returns a pointer into entries, so it is only valid while that list lives; the first entry with
// the name wins, and nullptr means no match.
const Division* find(const QList<Division>& entries, const QString& name) {
    for (const Division& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

QStringList names(const QList<Division>& entries) {
    QStringList out;
    for (const Division& e : entries) out << e.name;
    return out;
}

}  // namespace

// The list that ships in the resources, read once for the whole suite.
class ShippedDistrictList : public ::testing::Test {
  protected:
    // Loaded once and only read by the tests, so every test sees the same list; it is deleted
    // after the last test of the suite.
    static void SetUpTestSuite() { list = new DistrictList(DistrictList::load()); }
    static void TearDownTestSuite() { delete list; }
    static const QList<Division>& provinces() { return list->provinces(); }
    static DistrictList* list;
};
DistrictList* ShippedDistrictList::list = nullptr;

// Names hold no "_": the identity form hands the city text on with every "市"
// written as "_", and that text can only be read back while no name has one.
TEST_F(ShippedDistrictList, HasThreeCompleteLevelsEverywhere) {
    // At least 31 provinces are expected, so an empty or cut-short resource fails here before the
    // loop.
    ASSERT_GE(provinces().size(), 31);
    // Anchored at both ends, so "41010" or "4101000" fails.
    const QRegularExpression sixDigits(QStringLiteral("^\\d{6}$"));
    const QString underscore = QStringLiteral("_");
    for (const Division& p : provinces()) {
        SCOPED_TRACE(p.name.toStdString());
        EXPECT_FALSE(p.name.isEmpty());
        EXPECT_FALSE(p.name.contains(underscore));
        EXPECT_TRUE(sixDigits.match(p.code).hasMatch()) << p.code.toStdString();
        EXPECT_FALSE(p.sub.isEmpty()) << "province without cities";
        for (const Division& c : p.sub) {
            SCOPED_TRACE(c.name.toStdString());
            EXPECT_FALSE(c.name.isEmpty());
            EXPECT_FALSE(c.name.contains(underscore));
            EXPECT_TRUE(sixDigits.match(c.code).hasMatch()) << c.code.toStdString();
            // The first two digits name the province: 410100 starts with the 41 of 410000.
            EXPECT_TRUE(c.code.startsWith(p.code.left(2))) << "city filed under another province";
            EXPECT_NE(c.name, QStringLiteral("市辖区"));
            EXPECT_FALSE(c.name.contains(QStringLiteral("直辖")))
                << "placeholder instead of a city";
            EXPECT_FALSE(c.sub.isEmpty()) << "city without districts";
            for (const Division& d : c.sub) {
                EXPECT_FALSE(d.name.isEmpty()) << d.code.toStdString();
                EXPECT_FALSE(d.name.contains(underscore)) << d.name.toStdString();
                EXPECT_TRUE(sixDigits.match(d.code).hasMatch()) << d.code.toStdString();
                EXPECT_TRUE(d.code.startsWith(p.code.left(2))) << d.name.toStdString();
                EXPECT_NE(d.name, QStringLiteral("市辖区"));
                // A district with children would be a fourth level, which the list must not have.
                EXPECT_TRUE(d.sub.isEmpty()) << "fourth level under " << d.name.toStdString();
            }
        }
    }
}

// Codes are unique on each level. A code appears on two levels only where a city
// without districts has one district standing for itself (same name, same code).
TEST_F(ShippedDistrictList, CodesAreUnique) {
    // Separate sets per level, because a district may repeat its city's code.
    QSet<QString> provinceCodes, cityCodes, districtCodes;
    for (const Division& p : provinces()) {
        EXPECT_FALSE(provinceCodes.contains(p.code)) << p.code.toStdString();
        provinceCodes.insert(p.code);
        for (const Division& c : p.sub) {
            EXPECT_FALSE(cityCodes.contains(c.code)) << c.code.toStdString();
            cityCodes.insert(c.code);
            for (const Division& d : c.sub) {
                EXPECT_FALSE(districtCodes.contains(d.code)) << d.code.toStdString();
                districtCodes.insert(d.code);
                // For example 东莞市 441900 holds one district, 东莞市 441900; any other repeat across
                // the two levels fails.
                if (d.code == c.code) {
                    EXPECT_EQ(c.sub.size(), 1) << c.name.toStdString();
                    EXPECT_EQ(d.name, c.name);
                }
            }
        }
    }
    // Province codes may clash with neither lower level; only the city–district overlap above is
    // allowed.
    EXPECT_TRUE((provinceCodes & cityCodes).isEmpty());
    EXPECT_TRUE((provinceCodes & districtCodes).isEmpty());
}

TEST_F(ShippedDistrictList, ZhengzhouHasJinshui) {
    const Division* henan = find(provinces(), QStringLiteral("河南省"));
    ASSERT_TRUE(henan);
    const Division* zhengzhou = find(henan->sub, QStringLiteral("郑州市"));
    ASSERT_TRUE(zhengzhou);
    const Division* jinshui = find(zhengzhou->sub, QStringLiteral("金水区"));
    ASSERT_TRUE(jinshui);
    // These codes are reused by the environment's courier zone (410100) and the picker tests.
    EXPECT_EQ(henan->code, QStringLiteral("410000"));
    EXPECT_EQ(zhengzhou->code, QStringLiteral("410100"));
    EXPECT_EQ(jinshui->code, QStringLiteral("410105"));
}

// Municipalities and the special administrative regions hold their districts under
// one city named after themselves, so the picker's city column never reads "市辖区".
TEST_F(ShippedDistrictList, MunicipalitiesHaveOneCityOfTheirOwnName) {
    struct Case {
        const char* province;
        const char* firstDistrict;
    };
    const Case cases[] = {
        {"北京市", "东城区"}, {"天津市", "和平区"},         {"上海市", "黄浦区"},
        {"重庆市", "万州区"}, {"香港特别行政区", "中西区"}, {"澳门特别行政区", "花地玛堂区"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.province);
        const Division* p = find(provinces(), QString::fromUtf8(c.province));
        ASSERT_TRUE(p);
        // ASSERT stops the whole test at the first municipality that breaks the rule.
        ASSERT_EQ(p->sub.size(), 1);
        EXPECT_EQ(p->sub[0].name, p->name);
        ASSERT_FALSE(p->sub[0].sub.isEmpty());
        EXPECT_EQ(p->sub[0].sub[0].name, QString::fromUtf8(c.firstDistrict));
    }
    // Chongqing's counties sit beside its districts.
    const Division* chongqing = find(provinces(), QStringLiteral("重庆市"));
    ASSERT_TRUE(chongqing);
    // sub[0] is in range because the loop asserted one city for 重庆市.
    EXPECT_TRUE(find(chongqing->sub[0].sub, QStringLiteral("巫山县")));
}

// A city without districts, and a county-level city governed by its province, has
// exactly one district: itself.
TEST_F(ShippedDistrictList, CitiesWithoutDistrictsHaveThemselves) {
    struct Case {
        const char* province;
        const char* city;
        const char* code;
    };
    // Includes county-level cities governed by their province, whose codes end in 9001 or 9004
    // instead of 00.
    const Case cases[] = {
        {"广东省", "东莞市", "441900"}, {"广东省", "中山市", "442000"},
        {"海南省", "儋州市", "460400"}, {"甘肃省", "嘉峪关市", "620200"},
        {"河南省", "济源市", "419001"}, {"湖北省", "仙桃市", "429004"},
        {"海南省", "琼海市", "469002"}, {"新疆维吾尔自治区", "石河子市", "659001"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.city);
        const Division* p = find(provinces(), QString::fromUtf8(c.province));
        ASSERT_TRUE(p);
        const Division* city = find(p->sub, QString::fromUtf8(c.city));
        // On failure, prints every city name of the province to show what is there instead.
        ASSERT_TRUE(city) << names(p->sub).join(' ').toStdString();
        EXPECT_EQ(city->code, QString::fromLatin1(c.code));
        ASSERT_EQ(city->sub.size(), 1);
        EXPECT_EQ(city->sub[0].name, city->name);
        EXPECT_EQ(city->sub[0].code, city->code);
    }
}

TEST_F(ShippedDistrictList, DictionaryHasThePropertyListShape) {
    // The dictionary keeps the property list's keys and the provinces' order, so Beijing comes
    // first.
    const QVariantMap dict = list->toDictionary();
    const QVariantList provinceArray = dict.value(QStringLiteral("Division")).toList();
    ASSERT_EQ(provinceArray.size(), provinces().size());
    const QVariantMap beijing = provinceArray[0].toMap();
    EXPECT_EQ(beijing.value(QStringLiteral("DivisionName")).toString(), QStringLiteral("北京市"));
    EXPECT_EQ(beijing.value(QStringLiteral("DivisionCode")).toString(), QStringLiteral("110000"));
    const QVariantMap city = beijing.value(QStringLiteral("DivisionSub")).toList().value(0).toMap();
    const QVariantMap district =
        city.value(QStringLiteral("DivisionSub")).toList().value(0).toMap();
    EXPECT_EQ(district.value(QStringLiteral("DivisionName")).toString(), QStringLiteral("东城区"));
    // A district has no DivisionSub key at all, not an empty one.
    EXPECT_FALSE(district.contains(QStringLiteral("DivisionSub")));
}

class DistrictListInput : public AppTestEnv {
  protected:
    // Wraps the given Division value in a complete plist document, so a case only writes the part
    // under test.
    static QByteArray plist(const QByteArray& division) {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>Division</key>" +
               division + "</dict></plist>\n";
    }
    // For example nested("<a>", "</a>", 3) gives "<a><a><a></a></a></a>".
    static QByteArray nested(const char* open, const char* close, int depth) {
        return QByteArray(open).repeated(depth) + QByteArray(close).repeated(depth);
    }
    static QByteArray shipped() {
        QFile f(QString::fromLatin1(DistrictList::kResourcePath));
        // load() is called first because it registers the resource that the QFile path points
        // into; an unreadable file gives an empty array, which ASSERT_GT then rejects.
        DistrictList::load();  // registers the resource
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
};

TEST_F(DistrictListInput, DamagedInputGivesAnEmptyListAndOneLogLine) {
    // The smallest entry dict; the cases splice it in where a valid entry is needed.
    const QByteArray ok = "<dict><key>DivisionCode</key><string>1</string></dict>";
    const QByteArray full = shipped();
    // Over 1000 bytes, so the truncated cases cut real content and not just the prolog.
    ASSERT_GT(full.size(), 1000);
    struct Case {
        const char* what;
        QByteArray xml;
    };
    // ok.mid(6) drops ok's leading "<dict>", so its key, value and closing tag finish the entry
    // opened before Extra, after 100000 nested arrays; "too large" is kMaxBytes spaces plus the
    // wrapper, just over the limit.
    const Case cases[] = {
        {"empty", QByteArray()},
        {"whitespace", "  \n"},
        {"truncated after the prolog", full.left(100)},
        {"truncated in the middle", full.left(full.size() / 2)},
        {"truncated before the last '>'", full.left(full.lastIndexOf('>'))},
        {"JSON", R"({"Division":[{"DivisionName":"北京市"}]})"},
        {"other root", "<html><body>Division</body></html>"},
        {"plist without dict", "<plist><array/></plist>"},
        {"no Division key", "<plist><dict><key>Other</key><array/></dict></plist>"},
        {"Division is a dict", plist("<dict/>")},
        {"entry is text", plist("<array><string>北京市</string></array>")},
        {"name is an array", plist("<array><dict><key>DivisionName</key><array/></dict></array>")},
        {"code is a dict", plist("<array><dict><key>DivisionCode</key><dict/></dict></array>")},
        {"sub is a dict", plist("<array><dict><key>DivisionSub</key><dict/></dict></array>")},
        {"fourth level", plist("<array><dict><key>DivisionSub</key><array><dict><key>DivisionSub"
                               "</key><array><dict><key>DivisionSub</key><array>" +
                               ok + "</array></dict></array></dict></array></dict></array>")},
        {"element inside a name",
         plist("<array><dict><key>DivisionName</key><string>a<b/>c</string></dict></array>")},
        {"value without key", plist("<array><dict><string>x</string></dict></array>")},
        {"key without value", plist("<array><dict><key>DivisionName</key></dict></array>")},
        {"mismatched tags", plist("<array><dict></array></dict>")},
        {"two values in plist", "<plist><dict><key>Division</key><array/></dict><dict/></plist>"},
        {"garbage after the document", plist("<array/>") + "<dict/>"},
        {"undeclared entity", plist("<array><dict><key>DivisionName</key><string>&x;</string>"
                                    "</dict></array>")},
        {"deep nesting in an unknown value",
         plist("<array><dict><key>Extra</key>" + nested("<array>", "</array>", 100000) + ok.mid(6) +
               "</array>")},
        {"deep nesting of arrays", plist(nested("<array>", "</array>", 100000))},
        {"deep nesting of dicts", nested("<dict>", "</dict>", 100000)},
        {"too large", plist("<array>" + QByteArray(DistrictList::kMaxBytes, ' ') + "</array>")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Capture restarts per case, so each case must log exactly one line of its own.
        platform::Log::startCapture();
        const DistrictList list = DistrictList::fromXml(c.xml);
        // A damaged document gives nothing, never the entries read before the damage.
        EXPECT_TRUE(list.isEmpty());
        const QStringList lines = platform::Log::captured();
        ASSERT_EQ(lines.size(), 1);
        EXPECT_TRUE(lines[0].contains(QStringLiteral("District list"))) << lines[0].toStdString();
    }
}

TEST_F(DistrictListInput, MissingFileGivesAnEmptyList) {
    // A missing file gives the same result as damaged input: an empty list and exactly one log
    // line.
    EXPECT_TRUE(DistrictList::fromFile(dataDir() + QStringLiteral("/none.plist")).isEmpty());
    EXPECT_EQ(platform::Log::captured().size(), 1);
}

// What the picker copes with is kept: missing names, codes and sub-lists, numeric
// codes and keys it does not know.
TEST_F(DistrictListInput, IncompleteEntriesAreKept) {
    // Exercises leniency: the integer code " 410000 " comes back trimmed as text, and the unknown
    // Note key with 20 nested arrays is skipped. A city without a code and a district without a
    // name are kept. Escaped entities in a name are decoded.
    const DistrictList list = DistrictList::fromXml(
        plist("<array>"
              "<dict><key>DivisionCode</key><integer> 410000 </integer>"
              "<key>Note</key><dict><key>a</key>" +
              nested("<array>", "</array>", 20) +
              "</dict>"
              "<key>DivisionName</key><string>河南省</string>"
              "<key>DivisionSub</key><array>"
              "<dict><key>DivisionName</key><string>郑州市</string>"
              "<key>DivisionSub</key><array><dict><key>DivisionCode</key><string>410105</string>"
              "</dict></array></dict>"
              "</array></dict>"
              "<dict><key>DivisionName</key><string>&lt;A&amp;B&gt;</string></dict>"
              "</array>"));
    ASSERT_EQ(list.provinces().size(), 2);
    const Division& henan = list.provinces()[0];
    EXPECT_EQ(henan.code, QStringLiteral("410000"));
    EXPECT_EQ(henan.name, QStringLiteral("河南省"));
    ASSERT_EQ(henan.sub.size(), 1);
    EXPECT_TRUE(henan.sub[0].code.isEmpty());
    ASSERT_EQ(henan.sub[0].sub.size(), 1);
    EXPECT_EQ(henan.sub[0].sub[0].code, QStringLiteral("410105"));
    EXPECT_TRUE(henan.sub[0].sub[0].name.isEmpty());
    EXPECT_EQ(list.provinces()[1].name, QStringLiteral("<A&B>"));
    EXPECT_TRUE(list.provinces()[1].sub.isEmpty());
    // Accepted input logs nothing, not even for the skipped key.
    EXPECT_TRUE(platform::Log::captured().isEmpty());
}
