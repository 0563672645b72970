// SPDX-License-Identifier: MIT
#include <fonctions/fonctions.h>
#include <fonctions/partset.h>

#include <gtest/gtest.h>

using Fonctions::PartSuffix;
using Fonctions::SplitPath;

TEST(SplitPath, NameAndDirectory)
{
    struct Case {
        const char* path;
        char separator;
        const char* name;
        const char* directory;
    };
    const Case cases[] = {
        { "C:\\data\\film.avi", '\\', "film.avi", "C:\\data\\" },
        { "film.avi", '\\', "film.avi", "" },
        { "C:\\data\\", '\\', "", "C:\\data\\" },
        { "C:\\\\film.avi", '\\', "film.avi", "C:\\\\" },
        // With a backslash as separator, "/" is an ordinary character.
        { "C:\\a/b\\c/d.avi", '\\', "c/d.avi", "C:\\a/b\\" },
        { "/tmp/envoi/film.avi", '/', "film.avi", "/tmp/envoi/" },
        { "", '/', "", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitPath(c.path, true, c.separator), c.name) << c.path;
        EXPECT_EQ(SplitPath(c.path, false, c.separator), c.directory) << c.path;
    }
}

TEST(SplitPath, DefaultsToTheNativeSeparator)
{
    const std::string path = std::string("d") + Fonctions::kNativeSeparator + "film.avi";
    EXPECT_EQ(SplitPath(path, true), "film.avi");
    EXPECT_EQ(SplitPath(path, false), path.substr(0, 2));
}

TEST(PartSuffix, PadsToThreeDigits)
{
    const std::pair<int, const char*> cases[] = {
        { 1, ".001" },   { 9, ".009" },   { 10, ".010" },    { 99, ".099" },
        { 100, ".100" }, { 999, ".999" }, { 1000, ".1000" },
    };
    for (const auto& [n, suffix] : cases)
        EXPECT_EQ(PartSuffix(n), suffix) << n;
    EXPECT_THROW(PartSuffix(0), Fonctions::EngineError);
    EXPECT_THROW(PartSuffix(-3), Fonctions::EngineError);
}

#ifdef _WIN32
TEST(SplitPath, WindowsPathsTakeBothSeparatorsAndDrives)
{
    struct Case {
        const char* path;
        const char* name;
        const char* directory;
    };
    const Case cases[] = {
        { "C:\\envoi\\film.avi", "film.avi", "C:\\envoi\\" },
        { "C:/envoi/film.avi", "film.avi", "C:/envoi/" },
        { "C:\\envoi/sous\\film.avi", "film.avi", "C:\\envoi/sous\\" },
        { "C:film.avi", "film.avi", "C:" },
        { "\\\\serveur\\partage\\film.avi", "film.avi", "\\\\serveur\\partage\\" },
        { "//serveur/partage/film.avi", "film.avi", "//serveur/partage/" },
        { "\\\\?\\C:\\envoi\\film.avi", "film.avi", "\\\\?\\C:\\envoi\\" },
        { "film.avi", "film.avi", "" },
        { "1:film.avi", "1:film.avi", "" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitPath(c.path, true), c.name) << c.path;
        EXPECT_EQ(SplitPath(c.path, false), c.directory) << c.path;
    }
}
#endif
