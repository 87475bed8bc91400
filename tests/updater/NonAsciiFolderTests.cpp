// The engine in a folder whose name has letters beyond ASCII, as a user's Downloads folder
// often has: a Latin-1 letter, a blank and a script outside Latin-1. The firmware files are
// found, read and programmed from there, and their names come back as the folder holds them.

#include "tests/updater/UpdateFixture.h"

#include <fstream>
#include <iterator>

using namespace updatetest;

namespace
{
class NonAsciiFolder : public BoardUpdates
{
protected:
    NonAsciiFolder()
    {
        baseFolder = base.file().getChildFile (juce::String::fromUTF8 ("Prüfung Ö")).getChildFile (juce::String::fromUTF8 ("Ελληνικά"));
        baseFolder.createDirectory();
    }

    juce::File consoleFile (const char* name) const
    {
        return baseFolder.getChildFile ("HexFiles").getChildFile ("K470").getChildFile (name);
    }

    std::vector<std::string> logLines (const EventLog& log) const
    {
        std::vector<std::string> lines;
        for (const auto& line : describe (log.all()))
            if (! line.empty() && std::isdigit ((unsigned char) line[0]))
                lines.push_back (line);
        return lines;
    }
};
}

// HEX files come with LF or CR LF line ends, catalogue and variant files alike. Where the
// text mode turns CR LF into LF (Windows), the read of a CR LF file comes up short and the
// file is opened once more to count its line ends: from this folder too.
TEST_F (NonAsciiFolder, FirmwareFilesAreFoundAndReadByTheirTrueNames)
{
    struct Case { uint8_t board; uint8_t variant; const char* file; bool isImage; bool crlf; };
    const Case cases[] = {
        { picIndex, 2, "CentralProcessorPIC_PIC32MZ1024EFG144.hex", false, false },
        { 5, 6, "CentralProcessorPIC_PIC32MZ1024EFH100.hex", false, true },
        { 10, 0, "AudioBoardPIC.hex", false, true },
        { fpgaIndex, 0, "CentralProcessorFPGA.bin", true, false },
    };
    for (const auto& c : cases)
    {
        setup.boards[c.board].variant = c.variant;
        testhex::HexFileWriter hex;
        hex.crlf = c.crlf;
        std::mt19937 random (c.board);
        writeFirmware (c.file, c.isImage ? testhex::randomBytes (random, 300) : hex.writeBytes (smallImage()));
    }
    start();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.file);
        const auto info = Inspector::getFirmwareFile (*engine, console, c.board);
        EXPECT_TRUE (info.exists);
        EXPECT_EQ (info.isImage, c.isImage);
        const auto expected = consoleFile (c.file);
        EXPECT_EQ (juce::File (juce::String::fromUTF8 (info.path.c_str())), expected) << info.path;

        // As the system's own read of the file gives it: HEX text in text mode.
        std::ifstream file (consoleFolder() / c.file, c.isImage ? std::ios::binary : std::ios::openmode());
        const std::vector<uint8_t> bytes ((std::istreambuf_iterator<char> (file)), std::istreambuf_iterator<char>());
        ASSERT_FALSE (bytes.empty());
        EXPECT_EQ (Inspector::readFirmwareFile (info.path, c.isImage), bytes);
    }
}

class NonAsciiFolderUpdate : public NonAsciiFolder, public ::testing::WithParamInterface<bool>
{
};

TEST_P (NonAsciiFolderUpdate, UpdateOperationProgramsTheBoardFromThere)
{
    setup.boards[picIndex].version = 13;
    testhex::HexFileWriter hex;
    hex.crlf = GetParam();
    writeFirmware ("CentralProcessorPIC.hex", hex.writeBytes (smallImage()));
    start();

    EventLog log;
    engine->startUpdatePanel (console, picIndex, log.callback());
    ASSERT_TRUE (log.waitForFinish());

    const auto lines = logLines (log);
    EXPECT_NE (std::find (lines.begin(), lines.end(), "1 Firmware file: CentralProcessorPIC.hex (14)"), lines.end());
    ASSERT_FALSE (lines.empty());
    EXPECT_EQ (lines.back().rfind ("2 Channel Master 1-8: Update Successful! ", 0), 0u) << lines.back();
    const auto board = device->board (picIndex);
    EXPECT_EQ (board.version, 14);
    imagewalk::expectFlashHoldsImage (flashOf (board), smallImage(), imagewalk::limit2048K,
                                      board.count (zsim::BoardRequest::ProgramBlock));
}

INSTANTIATE_TEST_SUITE_P (LineEnds, NonAsciiFolderUpdate, ::testing::Bool(),
                          [] (const ::testing::TestParamInfo<bool>& info) { return info.param ? "CrLf" : "Lf"; });
