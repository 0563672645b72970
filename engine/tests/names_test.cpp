// SPDX-License-Identifier: MIT
#include <fonctions/fonctions.h>
#include <fonctions/partset.h>
#include "format/hiddennames.h"

#include <gtest/gtest.h>

using Fonctions::PartSuffix;
using Fonctions::SplitPath;

// Each case gives a path, the separator to split on, and the expected results: SplitPath with true
// returns the name after the last separator, with false the directory up to and including it.
TEST(SplitPath, NameAndDirectory)
{
    struct Case {
        const char* path;
        char separator;
        const char* name;
        const char* directory;
    };
    // The rows cover a trailing separator (empty name, whole path as directory), a doubled
    // separator that stays in the directory, and the empty path, which gives two empty strings.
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
        // The path is streamed after each expectation so that a failure names its case.
        EXPECT_EQ(SplitPath(c.path, true, c.separator), c.name) << c.path;
        EXPECT_EQ(SplitPath(c.path, false, c.separator), c.directory) << c.path;
    }
}

TEST(SplitPath, DefaultsToTheNativeSeparator)
{
    // The path is built from kNativeSeparator so the test holds on every platform; the directory
    // is "d" plus that one separator, hence the first two characters.
    const std::string path = std::string("d") + Fonctions::kNativeSeparator + "film.avi";
    EXPECT_EQ(SplitPath(path, true), "film.avi");
    EXPECT_EQ(SplitPath(path, false), path.substr(0, 2));
}

TEST(PartSuffix, PadsToThreeDigits)
{
    // Each pair is a part number and its suffix: numbers below 1000 are padded with zeros to three
    // digits, and 1000 keeps all four of its digits.
    const std::pair<int, const char*> cases[] = {
        { 1, ".001" },   { 9, ".009" },   { 10, ".010" },    { 99, ".099" },
        { 100, ".100" }, { 999, ".999" }, { 1000, ".1000" },
    };
    for (const auto& [n, suffix] : cases)
        EXPECT_EQ(PartSuffix(n), suffix) << n;
    // Zero and negative numbers throw EngineError instead of giving a suffix.
    EXPECT_THROW(PartSuffix(0), Fonctions::EngineError);
    EXPECT_THROW(PartSuffix(-3), Fonctions::EngineError);
}

#ifdef _WIN32
// Built only on Windows. With no separator argument, SplitPath splits on both slash kinds and
// treats a drive prefix such as "C:" as a directory, while "1:" is not taken as one.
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

// A hidden name is a stem's only when its visible part is exactly one of
// the stem's names (or that name cut to fit), behind the stem's mark.
TEST(HiddenNames, ANameIsTheStemsOnlyWhenItsVisiblePartIsOneOfItsNames)
{
    using Fonctions::HiddenNames;
    // The stem "film" with a limit of 255 bytes on its names.
    const HiddenNames film("film", 255);
    const std::string tag = "AbCdEf";
    const std::string temporary = film.Temporary("film.002", tag);
    // ".film.002." mark ".AbCdEf.tmp"
    const std::string mark = temporary.substr(10, temporary.size() - 10 - 11);
    // On failure the message reads "64 bits".
    EXPECT_EQ(mark.size(), 16u) << "64 bits";
    // The forged names keep film's own mark and tag and change only the visible part, so the
    // visible part alone decides what Parse returns.
    const auto forged = [&](const std::string& visible) { return "." + visible + "." + mark + "." + tag + ".tmp"; };
    // An 80-byte stem with a 60-byte limit, so its names have to be cut.
    const HiddenNames longStem(std::string(80, 'n'), 60);
    const struct {
        std::string name;
        HiddenNames::Kind kind;
    } cases[] = {
        { temporary, HiddenNames::Kind::Temporary },
        { film.Kept("film.001", tag), HiddenNames::Kind::Kept },
        { film.Kept("film.sfv", tag), HiddenNames::Kind::Kept },
        { film.Kept("film.md5", tag), HiddenNames::Kind::Kept }, // lists a split over a plain set puts aside
        { film.Kept("film.sha256sum", tag), HiddenNames::Kind::Kept },
        { film.Journal(tag), HiddenNames::Kind::Journal },
        { forged("film.avi.002"), HiddenNames::Kind::None }, // another set's name behind film's mark
        { forged("filmX.001"), HiddenNames::Kind::None },
        { forged("fil"), HiddenNames::Kind::None },
        { forged("film.002.old"), HiddenNames::Kind::None },
        { HiddenNames("film.avi", 255).Temporary("film.avi.002", tag), HiddenNames::Kind::None },
        { longStem.Temporary(std::string(80, 'n') + ".002", tag), HiddenNames::Kind::None }, // another stem's
    };
    // Every case is parsed by film, so names of other stems and forged visible parts must come
    // back as None.
    for (const auto& c : cases)
        EXPECT_EQ(film.Parse(c.name).kind, c.kind) << c.name;
    // A long name is cut to fit, and still the stem's alone.
    const std::string cut = longStem.Temporary(std::string(80, 'n') + ".002", tag);
    EXPECT_LE(cut.size(), 60u);
    EXPECT_EQ(longStem.Parse(cut).kind, HiddenNames::Kind::Temporary) << cut;
    // A stem one byte shorter does not recognise the same cut name, so the cut leaves no room for
    // a prefix of the stem to claim it.
    EXPECT_EQ(HiddenNames(std::string(79, 'n'), 60).Parse(cut).kind, HiddenNames::Kind::None) << cut;
}
