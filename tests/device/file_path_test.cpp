// Paths kept as UTF-8 text reach the file system as the same names Qt sees.
#include <gtest/gtest.h>

#include <fstream>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "device/file_path.h"

namespace zorvi {
namespace {

// A folder and a file made through std::filesystem and std::ofstream from UTF-8 text are found by
// Qt under the names the text spells, and a path made of them reads back as the same text.
TEST(FilePath, UTF8NamesReachTheDiskAsSpelled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.path().toStdString() + "/Bücher";
    const std::string file = folder + "/日本.pce";
    std::error_code error;
    ASSERT_TRUE(std::filesystem::create_directory(fs_path(folder), error)) << error.message();
    {
        std::ofstream out(fs_path(file), std::ios::binary);
        out << "bytes";
        ASSERT_TRUE(out.good());
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{QStringLiteral("Bücher")});
    EXPECT_TRUE(QFile::exists(QString::fromStdString(file)));
    EXPECT_EQ(std::filesystem::file_size(fs_path(file)), 5u);
    EXPECT_EQ(utf8_of(fs_path(file).filename()), "日本.pce");
    EXPECT_EQ(utf8_of(fs_path(folder).filename()), "Bücher");
}

} // namespace
} // namespace zorvi
