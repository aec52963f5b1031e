// The README is where a newcomer starts: every file or folder of the source tree that it
// names in backticks exists.

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

TEST(ReadmeTest, EveryPathItNamesExists) {
    QFile readme(QStringLiteral(COURIER_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const QDir source(QStringLiteral(COURIER_SOURCE_DIR));
    static const QStringList kTops{"src/",     "tests/", "tour/", "service/",
                                   "scripts/", "bench/", "fuzz/", "resources/"};
    static const QRegularExpression quoted(QStringLiteral("`([^`\\s]+)`"));
    QStringList named, missing;
    for (auto it = quoted.globalMatch(text); it.hasNext();) {
        const QString path = it.next().captured(1);
        if (std::none_of(kTops.begin(), kTops.end(),
                         [&](const QString& top) { return path.startsWith(top); }))
            continue;
        named << path;
        if (!QFileInfo::exists(source.filePath(path))) missing << path;
    }
    EXPECT_GT(named.size(), 10) << "the README names the source tree's folders";
    EXPECT_TRUE(missing.isEmpty()) << missing.join(", ").toStdString();
}
