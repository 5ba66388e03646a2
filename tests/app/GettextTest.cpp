/*
 * Checks the translation lookups against catalogues in a temporary locale tree. LocaleFolder
 * writes each catalogue as <lang>/LC_MESSAGES/corvantis.mo, and Bind stores a colon-separated
 * language list before binding the "corvantis" domain to that tree. Binding loads the first listed
 * language whose catalogue can be read, and the lookups then translate through the domain chosen
 * with textdomain. When nothing matches, they hand back the caller's own pointer. The translation
 * state is global, so the fixture clears LANGUAGE before each test and unloads every domain after
 * it.
 */
#include "app/Gettext.h"
#include "support/LogCapture.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

// The fixture catalogues come from the test data folder named at build time by
// CORVANTIS_TEST_DATA_DIR.
const std::filesystem::path Catalogues = std::filesystem::path(CORVANTIS_TEST_DATA_DIR) / "catalogues";

// A "locale" folder holding <lang>/LC_MESSAGES/corvantis.mo for each given file.
class LocaleFolder {
public:
    // Writes the bytes as given, so a test can also store damaged or non-catalogue content under a
    // language.
    void Add(const std::string& language, const std::string& content)
    {
        const auto folder = temp.Path() / "locale" / language / "LC_MESSAGES";
        std::filesystem::create_directories(folder);
        TempDir::WriteFile(folder / "corvantis.mo", content);
    }
    void AddFixture(const std::string& language, const std::string& fixture)
    {
        Add(language, TempDir::ReadFile(Catalogues / fixture));
    }
    std::string Path() const { return (temp.Path() / "locale").string(); }

private:
    TempDir temp;
};

class Gettext : public testing::Test {
protected:
    // When the stored list is empty, the search falls back to the LANGUAGE variable, so a value
    // left over in the environment would change which catalogue binds.
    void SetUp() override { unsetenv("LANGUAGE"); }
    void TearDown() override { Corvantis::unloadAllDomains(); }

    // The language list is set before binding because it is read when bindtextdomain searches; the
    // result is true only if some listed language's catalogue loaded.
    bool Bind(const std::string& languages)
    {
        Corvantis::setLanguage(languages.c_str());
        return Corvantis::bindtextdomain("corvantis", locale.Path().c_str());
    }

    LocaleFolder locale;
};

} // namespace

TEST_F(Gettext, UntranslatedTextsComeBackAsTheSamePointer)
{
    const char* open = "Open";
    EXPECT_EQ(Corvantis::gettext(open), open);
    // A null message comes back as null rather than as a translation.
    EXPECT_EQ(Corvantis::gettext(nullptr), nullptr);

    locale.AddFixture("fr", "fr.mo");
    ASSERT_TRUE(Bind("fr"));
    // Loaded but no domain chosen yet.
    EXPECT_EQ(Corvantis::gettext(open), open);
    EXPECT_STREQ(Corvantis::dgettext("corvantis", open), "Ouvrir");

    Corvantis::textdomain("corvantis");
    const char* unknown = "Close";
    EXPECT_EQ(Corvantis::gettext(unknown), unknown);
    const char* file = "Open";
    // "Open" is translated under "Menu|File|" but not under this context, so the lookup falls back
    // to the caller's pointer.
    EXPECT_EQ(Corvantis::pgettext("Menu|Edit|", file), file);
}

// Runs the same lookups on two fixture files that the suite takes to differ only in byte order;
// both must give identical results.
class GettextByteOrder : public Gettext, public testing::WithParamInterface<const char*> {};

TEST_P(GettextByteOrder, LookupsTranslateFromTheBoundCatalogue)
{
    locale.AddFixture("fr", GetParam());
    ASSERT_TRUE(Bind("fr"));
    EXPECT_STREQ(Corvantis::textdomain("corvantis"), "corvantis");

    EXPECT_STREQ(Corvantis::gettext("Open"), "Ouvrir");
    EXPECT_STREQ(Corvantis::pgettext("Menu|File|", "Open"), "Ouvrir un projet");
    EXPECT_STREQ(Corvantis::ngettext("One item", "Many items", 1), "Un élément");
    // Here 0 takes the plural form, just as 2 does; only 1 takes the singular.
    EXPECT_STREQ(Corvantis::ngettext("One item", "Many items", 0), "Plusieurs éléments");
    EXPECT_STREQ(Corvantis::ngettext("One item", "Many items", 2), "Plusieurs éléments");
    // The catalogue's plural entry is never matched: each form is looked up alone.
    EXPECT_STREQ(Corvantis::ngettext("%d file", "%d files", 1), "%d file");
    // With no catalogue bound to "other", n == 1 gives back the singular text unchanged.
    EXPECT_STREQ(Corvantis::dngettext("other", "One item", "Many items", 1), "One item");
    // The empty message looks up the catalogue header, which holds the "Language: fr" line.
    EXPECT_NE(std::string(Corvantis::gettext("")).find("Language: fr"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(BothByteOrders, GettextByteOrder, testing::Values("fr.mo", "fr-be.mo"));

TEST_F(Gettext, LanguageListChoosesTheFirstLanguageWithACatalogue)
{
    struct Case {
        const char* stored;
        const char* environment; // null: unset
        std::vector<const char*> present;
        const char* open; // translation of "Open" afterwards, null: nothing bound
    };
    // With "de_DE:fr" and only fr present, de_DE has no folder, so fr binds; with only de present,
    // nothing binds at all, because "de_DE" is never shortened to "de". In "::fr:" the empty
    // entries are skipped.
    const std::vector<Case> cases = {
        {"de_DE:fr", nullptr, {"fr"}, "Ouvrir"},
        {"de_DE:fr", nullptr, {"de"}, nullptr}, // no fallback from a region to its language
        {"de:fr", nullptr, {"de", "fr"}, "Öffnen"},
        {"::fr:", nullptr, {"fr"}, "Ouvrir"},
        {"", "fr", {"fr"}, "Ouvrir"},
        {"de", "fr", {"fr"}, nullptr}, // a stored list overrides the environment
        {"", nullptr, {"fr", "de"}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("languages \"") + c.stored + "\" environment " +
                     (c.environment ? c.environment : "unset"));
        // Each case gets its own temporary tree, which is removed at the end of the iteration.
        LocaleFolder folder;
        for (const char* language : c.present)
            folder.AddFixture(language, std::string(language) + ".mo");
        if (c.environment)
            setenv("LANGUAGE", c.environment, 1);
        else
            unsetenv("LANGUAGE");
        // Without this, the previous case's catalogue would still answer, and cases expecting no
        // translation would fail.
        Corvantis::unloadAllDomains();
        Corvantis::setLanguage(c.stored);
        EXPECT_EQ(Corvantis::getLanguage(), c.stored);
        EXPECT_EQ(Corvantis::bindtextdomain("corvantis", folder.Path().c_str()), c.open != nullptr);
        Corvantis::textdomain("corvantis");
        EXPECT_STREQ(Corvantis::gettext("Open"), c.open ? c.open : "Open");
    }
}

TEST_F(Gettext, DamagedCatalogueIsSkippedForTheNextLanguage)
{
    LogCapture log;
    std::string truncated = TempDir::ReadFile(Catalogues / "de.mo");
    // Keeping only the first half makes the German catalogue unreadable; binding logs the refusal
    // and goes on to fr.
    truncated.resize(truncated.size() / 2);
    locale.Add("de", truncated);
    locale.AddFixture("fr", "fr.mo");
    ASSERT_TRUE(Bind("de:fr"));
    Corvantis::textdomain("corvantis");
    EXPECT_STREQ(Corvantis::gettext("Open"), "Ouvrir");
    EXPECT_TRUE(log.Contains("/de/LC_MESSAGES/corvantis.mo refused", 3));

    locale.Add("es", "not a catalogue at all");
    Corvantis::unloadAllDomains();
    // When the only listed language's file is not a catalogue, binding fails and lookups stay
    // untranslated.
    EXPECT_FALSE(Bind("es"));
    EXPECT_STREQ(Corvantis::gettext("Open"), "Open");
}

TEST_F(Gettext, FolderArgumentNamingACatalogueFileIsLoadedWhateverTheLanguage)
{
    Corvantis::setLanguage("de");
    // A path to a .mo file, not a folder, is loaded even though "de" is the stored language.
    ASSERT_TRUE(Corvantis::bindtextdomain("corvantis", (Catalogues / "fr.mo").c_str()));
    EXPECT_STREQ(Corvantis::dgettext("corvantis", "Open"), "Ouvrir");
    EXPECT_FALSE(Corvantis::bindtextdomain(nullptr, "locale"));
    EXPECT_FALSE(Corvantis::bindtextdomain("corvantis", nullptr));
}

TEST_F(Gettext, RebindingReplacesButAnEmptyCatalogueKeepsWhatWasLoaded)
{
    locale.AddFixture("fr", "fr.mo");
    locale.AddFixture("de", "de.mo");
    const std::string empty = {'\xde', '\x12', '\x04', '\x95', 0, 0, 0, 0, 0, 0, 0, 0};
    locale.Add("xx", empty);
    Corvantis::textdomain("corvantis");

    ASSERT_TRUE(Bind("fr"));
    // A second bind of the same domain replaces the French catalogue with the German one.
    ASSERT_TRUE(Bind("de"));
    EXPECT_STREQ(Corvantis::gettext("Open"), "Öffnen");
    // Found, so the search stops at it, but nothing replaces the German catalogue.
    EXPECT_TRUE(Bind("xx:fr"));
    EXPECT_STREQ(Corvantis::gettext("Open"), "Öffnen");

    // Unloads just this domain, so the chosen domain now has nothing to translate with.
    Corvantis::unloadDomain("corvantis");
    EXPECT_STREQ(Corvantis::gettext("Open"), "Open");
}

TEST_F(Gettext, TextdomainKeepsItsOwnCopyAndIgnoresNull)
{
    locale.AddFixture("fr", "fr.mo");
    ASSERT_TRUE(Bind("fr"));
    std::string name = "corvantis";
    // textdomain stores its own copy and returns it, so changing `name` afterwards cannot change
    // the current domain.
    const char* current = Corvantis::textdomain(name.c_str());
    EXPECT_NE(current, name.c_str());
    name = "changed";
    // A null name returns null and leaves "corvantis" as the current domain, as the next lookup
    // shows.
    EXPECT_EQ(Corvantis::textdomain(nullptr), nullptr);
    EXPECT_STREQ(Corvantis::gettext("Open"), "Ouvrir");
    Corvantis::textdomain("elsewhere");
    EXPECT_STREQ(Corvantis::gettext("Open"), "Open");
    // A null domain gives the message back untranslated, even though "corvantis" translates it.
    EXPECT_STREQ(Corvantis::dgettext(nullptr, "Save Layout"), "Save Layout");
    EXPECT_STREQ(Corvantis::dgettext("corvantis", "Save Layout"), "Enregistrer la disposition");
}
