// The Windows build as a Windows user gets it: a zip with one folder holding everything the
// program needs, a program that opens no console window, and no DLL needed beyond SDL2.dll and
// Windows' own.
#include "command_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace
{

namespace fs = std::filesystem;

// The whole file is read in binary mode, so the tests compare bytes. A file that cannot be opened
// reads as an empty string, which is why the program's test also checks that its copy is not
// empty.
std::string readFile(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string lowerCase(std::string text)
{
    // Each char is cast to unsigned char before std::tolower, because passing a negative char
    // value to it is undefined.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// What the PE headers of a Windows program or DLL say, as MinGW's objdump prints them.
struct PeHeaders {
    // Each holds the rest of its line after the keyword and the whitespace after it, tab included,
    // for example "020b\t(PE32+)".
    std::string magic, subsystem;
    std::set<std::string> importedDlls; // in lower case: Windows does not mind the case
};

PeHeaders peHeaders(const fs::path &file)
{
    // objdump -p prints the PE headers and the import table. A failed run throws, and GoogleTest
    // reports the exception as a failure of the test that asked.
    const CommandRun objdump = runCommand("x86_64-w64-mingw32-objdump -p '" + file.string() + "'");
    if (objdump.status != 0)
        throw std::runtime_error("objdump failed on " + file.string() + ": " + objdump.output);
    PeHeaders headers;
    std::istringstream lines(objdump.output);
    for (std::string line; std::getline(lines, line);) {
        std::istringstream words(line);
        std::string first, second;
        // Only the first word of a line is looked at; lines whose first word is not Magic,
        // Subsystem or "DLL Name:" are skipped.
        words >> first;
        if (first == "Magic")
            std::getline(words >> std::ws, headers.magic);
        else if (first == "Subsystem")
            std::getline(words >> std::ws, headers.subsystem);
        else if (first == "DLL" && (words >> second) && second == "Name:") {
            // For example, "\tDLL Name: SDL2.dll" yields "sdl2.dll".
            std::string dll;
            words >> dll;
            headers.importedDlls.insert(lowerCase(dll));
        }
    }
    return headers;
}

// DLLs that every Windows since Windows 7 has in its system folder. MinGW's own runtime DLLs
// (libgcc_s_seh-1.dll, libstdc++-6.dll, libwinpthread-1.dll) are not among them.
const std::set<std::string> WINDOWS_DLLS = {
    "advapi32.dll", "gdi32.dll",    "imm32.dll",   "kernel32.dll", "msvcrt.dll",  "ole32.dll",
    "oleaut32.dll", "setupapi.dll", "shell32.dll", "user32.dll",   "version.dll", "winmm.dll",
};

// The zip unpacked into a folder of its own, as a Windows user unpacks it.
class UnpackedZip : public ::testing::Test
{
  protected:
    static void SetUpTestSuite()
    {
        char folder[] = "/tmp/window-modes-zip-XXXXXX";
        // mkdtemp replaces the XXXXXX in place, and the path is copied before the local array goes
        // out of scope.
        unpacked = mkdtemp(folder);
        // The listing is taken from the zip itself, one entry per line, so the folder test sees
        // exactly what a person unpacking it would get.
        listing = runCommand("cmake -E tar tf '" WINDOWS_ZIP "'");
        // Failures are only recorded here. SetUp asserts on them for each test, so each test fails
        // with the command's output.
        unpackStatus =
            runCommand("cd '" + unpacked.string() + "' && cmake -E tar xf '" WINDOWS_ZIP "'");
    }
    // Each suite built on this fixture, including the derived parameterised ones, unpacks into a
    // folder of its own, and that folder is removed when the suite ends.
    static void TearDownTestSuite() { fs::remove_all(unpacked); }

    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, so no test reads a folder that was never
        // unpacked.
        ASSERT_EQ(listing.status, 0) << "no zip from scripts/build-windows? " << listing.output;
        ASSERT_EQ(unpackStatus.status, 0) << unpackStatus.output;
    }

    static fs::path folder() { return unpacked / "window-modes-demo"; }

    static inline fs::path unpacked;
    static inline CommandRun listing, unpackStatus;
};

TEST_F(UnpackedZip, HoldsOneFolderWithTheProgramSdlTheReadmeItsDocsAndBothLicences)
{
    std::set<std::string> entries;
    std::istringstream lines(listing.output);
    for (std::string line; std::getline(lines, line);)
        entries.insert(line);
    std::set<std::string> expected = {
        "window-modes-demo/",
        "window-modes-demo/window-modes-demo.exe",
        "window-modes-demo/SDL2.dll",
        "window-modes-demo/README.md",
        "window-modes-demo/LICENSE.txt",
        "window-modes-demo/LICENSE-SDL2.txt",
        "window-modes-demo/docs/",
    };
    for (const fs::directory_entry &doc : fs::directory_iterator(DOCS_PATH))
        expected.insert("window-modes-demo/docs/" + doc.path().filename().string());
    // The whole sets are compared, so both a missing entry and an extra one fail. Folders end in
    // "/", as the tar listing gives them.
    EXPECT_EQ(entries, expected);
}

// The relative links of a Markdown text, without their #anchors: [text](target).
std::set<std::string> relativeLinks(const std::string &markdown)
{
    std::set<std::string> links;
    // The search resumes after the "](" just consumed, so each link is counted once.
    for (size_t at = markdown.find("]("); at != std::string::npos; at = markdown.find("](", at)) {
        at += 2;
        // The target ends at the first ")" or "#". For example, "[b](docs/b.md#part)" gives
        // "docs/b.md", and "[c](#top)" gives an empty target, which is dropped. Image links
        // "![e](...)" match too.
        const std::string target = markdown.substr(at, markdown.find_first_of(")#", at) - at);
        // rfind with position 0 tests for the prefix only.
        if (!target.empty() && target.find("://") == std::string::npos &&
            target.rfind("mailto:", 0) != 0)
            links.insert(target);
    }
    return links;
}

TEST(RelativeLinks, AreTheTargetsOfMarkdownLinksWithoutAnchorsOrAddresses)
{
    EXPECT_EQ(relativeLinks("See [a](docs/a.md), [b](docs/b.md#part), [c](#top), "
                            "[d](https://example.org/x.md), ![e](docs/e.png)."),
              (std::set<std::string>{"docs/a.md", "docs/b.md", "docs/e.png"}));
}

TEST_F(UnpackedZip, EveryLinkOfItsReadmeAndDocsLeadsToAFileInTheZip)
{
    // Each link is resolved against the folder of the text that holds it. The README is at the
    // zip's root, and only the .md files in docs are scanned.
    std::vector<fs::path> texts = {folder() / "README.md"};
    for (const fs::directory_entry &doc : fs::directory_iterator(folder() / "docs"))
        if (doc.path().extension() == ".md")
            texts.push_back(doc.path());
    for (const fs::path &text : texts)
        for (const std::string &link : relativeLinks(readFile(text)))
            EXPECT_TRUE(fs::is_regular_file(text.parent_path() / link))
                << fs::relative(text, folder()) << " links to " << link
                << ", which the zip does not hold";
}

TEST_F(UnpackedZip, HoldsTheProgramAsBuiltAndTheReadmeAndLicenceAsTheyStand)
{
    const std::string program = readFile(folder() / "window-modes-demo.exe");
    EXPECT_FALSE(program.empty());
    // EXPECT_TRUE on == prints only the message on a mismatch, not both whole files.
    EXPECT_TRUE(program == readFile(fs::path(WINDOWS_BUILD_DIR) / "window-modes-demo.exe"))
        << "the zip's program is not the one built last";
    std::string readme = readFile(README_PATH);
    // The 10 replaced characters are "](LICENSE)". The search resumes at the replacement,
    // "](LICENSE.txt)", which does not match again, so the loop ends.
    for (size_t at = readme.find("](LICENSE)"); at != std::string::npos;
         at = readme.find("](LICENSE)", at))
        readme.replace(at, 10, "](LICENSE.txt)");
    EXPECT_TRUE(readFile(folder() / "README.md") == readme)
        << "the zip's README is not the checkout's with its licence as LICENSE.txt";
    for (const fs::directory_entry &doc : fs::directory_iterator(DOCS_PATH))
        EXPECT_TRUE(readFile(folder() / "docs" / doc.path().filename()) == readFile(doc.path()))
            << "the zip's docs/" << doc.path().filename().string() << " is not the checkout's";
    EXPECT_TRUE(readFile(folder() / "LICENSE.txt") == readFile(LICENSE_PATH))
        << "the zip's licence is not the checkout's";
}

// The program and SDL are both under the zlib licence, each with its own copyright holder.
struct Licence {
    const char *file;
    const char *holder;
};

std::ostream &operator<<(std::ostream &out, const Licence &l)
{
    return out << l.file;
}

class LicenceInTheZip : public UnpackedZip, public ::testing::WithParamInterface<Licence>
{
};

TEST_P(LicenceInTheZip, IsTheZlibLicenceOfItsHolder)
{
    // A licence counts as the zlib licence of its holder when it has the holder's line and two
    // phrases of the zlib text.
    const std::string licence = readFile(folder() / GetParam().file);
    EXPECT_NE(licence.find(GetParam().holder), std::string::npos) << licence;
    EXPECT_NE(licence.find("This software is provided 'as-is'"), std::string::npos) << licence;
    EXPECT_NE(licence.find("This notice may not be removed or altered"), std::string::npos)
        << licence;
}

const Licence licences[] = {
    {"LICENSE.txt", "Copyright (C) 2026 The window-modes-demo developers"},
    {"LICENSE-SDL2.txt", "Sam Lantinga"},
};

INSTANTIATE_TEST_SUITE_P(Files, LicenceInTheZip, ::testing::ValuesIn(licences));

TEST_F(UnpackedZip, TheProgramIsA64BitWindowsGuiProgramThatOpensNoConsole)
{
    const PeHeaders program = peHeaders(folder() / "window-modes-demo.exe");
    // PE32+ marks a 64-bit image. The Windows GUI subsystem makes Windows start the program
    // without a console.
    EXPECT_EQ(program.magic, "020b\t(PE32+)");
    EXPECT_EQ(program.subsystem, "00000002\t(Windows GUI)");
}

struct Imports {
    const char *file;
    std::set<std::string> needed; // besides Windows' own DLLs
};

std::ostream &operator<<(std::ostream &out, const Imports &i)
{
    return out << i.file;
}

class ImportsOfTheZip : public UnpackedZip, public ::testing::WithParamInterface<Imports>
{
};

TEST_P(ImportsOfTheZip, AreWhatTheZipHoldsAndWindowsOwnDlls)
{
    const Imports &i = GetParam();
    const PeHeaders headers = peHeaders(folder() / i.file);
    EXPECT_EQ(headers.magic, "020b\t(PE32+)");
    // The check runs both ways: every DLL listed as needed must be imported, and every import must
    // be either Windows' own or listed as needed.
    for (const std::string &dll : i.needed)
        EXPECT_EQ(headers.importedDlls.count(dll), 1u) << i.file << " does not import " << dll;
    for (const std::string &dll : headers.importedDlls)
        EXPECT_TRUE(WINDOWS_DLLS.count(dll) || i.needed.count(dll))
            << i.file << " needs " << dll << ", which neither Windows nor the zip has";
}

// Names are in lower case to match importedDlls.
const Imports imports[] = {
    {"window-modes-demo.exe", {"sdl2.dll"}},
    {"SDL2.dll", {}},
};

INSTANTIATE_TEST_SUITE_P(Files, ImportsOfTheZip, ::testing::ValuesIn(imports),
                         [](const auto &info) {
                             // GoogleTest parameter names take only letters, digits and
                             // underscores, so "window-modes-demo.exe" becomes
                             // "window_modes_demo_exe".
                             std::string name = info.param.file;
                             std::replace(name.begin(), name.end(), '.', '_');
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });

} // namespace
