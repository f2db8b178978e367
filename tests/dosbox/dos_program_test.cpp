// KELVINOS.COM in DOSBox, headless: every present and palette load equals the
// renderer's for the same run, given the ROM font the DOS program used; its
// standard output is the show's in DOS text; its exit status, Ctrl-C and
// Ctrl-Break, and the interrupt vectors it leaves behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/file_contents.h"
#include "tests/program_runner.h"
#include "tests/show_digests.h"

namespace {

using testing_support::readFile;

using namespace testing_support;
namespace fs = std::filesystem;

const std::string DATA_DIR = std::string(KELVINOS_SOURCE_DIR) + "/data";

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string dosText(const std::string& text) {
    std::string converted;
    for (char c : text) {
        if (c == '\n')
            converted += '\r';
        converted += c;
    }
    return converted;
}

struct DosRun {
    int status = -1;     // 0, or 1 for any failure, from IF ERRORLEVEL; -1 if it never ended
    std::string output;  // its standard output, as DOS wrote it
    std::vector<std::string> records;  // CHECK.TXT without the vector lines
    std::vector<std::string> vectors;  // its V lines
    std::string fontPath;              // CHECK.FNT
};

const std::vector<std::string> ALL_PICTURES = {"KELV2.PCX", "GARRA.PCX", "SCEN2.PCX"};

// Runs `KELVINOS <tail>` in a fresh DOSBox on the C: drive `dir`/c, as it
// is, after the DOS command `before`.
DosRun runOnDrive(const TemporaryDirectory& dir, const std::string& tail,
                  const std::string& before = "") {
    const std::string drive = dir.file("c");
    std::ofstream conf(dir.file("dosbox.conf"));
    conf << "[sdl]\noutput=surface\n"
            "[cpu]\ncycles=max\n"
            "[mixer]\nnosound=true\n"
            "[midi]\nmpu401=none\nmididevice=none\n"
            "[speaker]\npcspeaker=false\ntandy=off\n"
            "[autoexec]\n"
            "mount c \""
         << drive
         << "\"\n"
            "c:\n"
         << before
         << "\n"
            "KELVINOS"
         << tail
         << " > OUT.TXT\n"
            // DOSBox creates a redirection's file even where the IF is false.
            "IF ERRORLEVEL 1 ECHO 1 > FAILED.TXT\n"
            "IF NOT ERRORLEVEL 1 ECHO 0 > ENDED.TXT\n"
            "exit\n";
    conf.close();
    const ProgramResult dosbox = runProgram(
        KELVINOS_DOSBOX, {"-noconsole", "-conf", dir.file("dosbox.conf")},
        {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"HOME", dir.path()}});
    EXPECT_EQ(dosbox.exitStatus, 0) << dosbox.standardError;
    DosRun run;
    if (!readFile(drive + "/FAILED.TXT").empty())
        run.status = 1;
    else if (!readFile(drive + "/ENDED.TXT").empty())
        run.status = 0;
    run.output = readFile(drive + "/OUT.TXT");
    for (const std::string& line : splitLines(readFile(drive + "/CHECK.TXT")))
        (line[0] == 'V' ? run.vectors : run.records).push_back(line);
    run.fontPath = drive + "/CHECK.FNT";
    return run;
}

// The same, on a drive that holds the program and `pictures`.
DosRun runInDosBox(const TemporaryDirectory& dir, const std::string& tail,
                   const std::vector<std::string>& pictures = ALL_PICTURES,
                   const std::string& before = "") {
    const std::string drive = dir.file("c");
    fs::create_directory(drive);
    fs::copy_file(KELVINOS_DOS_COM, drive + "/KELVINOS.COM");
    for (const std::string& picture : pictures)
        fs::copy_file(DATA_DIR + "/" + picture, drive + "/" + picture);
    return runOnDrive(dir, tail, before);
}

// The renderer's records for the same run: the digest list, with the colour
// registers as they stand after each present, as the DOS program shadows them.
struct RendererRun {
    std::string output;
    std::vector<std::string> records;
};

RendererRun renderWith(const TemporaryDirectory& dir, const std::string& font,
                       const std::vector<std::string>& keys,
                       const std::string& dataDir = DATA_DIR) {
    std::vector<std::string> arguments = {"--data", dataDir,   "--font",
                                          font,     "--trace", dir.file("trace.bin")};
    for (const std::string& key : keys) {
        arguments.push_back("--key");
        arguments.push_back(key);
    }
    RendererRun run;
    const ProgramResult result = runProgram(rendererPath(), arguments);
    run.output = result.standardOutput;
    const Trace trace = readTrace(dir.file("trace.bin"));
    std::vector<std::string> colours;
    uint8_t dac[768] = {};
    int index = 0;
    int component = 0;
    for (const TraceEvent& e : trace.events) {
        if (e.kind == TraceEvent::Mode) {
            index = component = 0;
        } else if (e.kind == TraceEvent::Port && e.port == 0x3C8) {
            index = e.value;
            component = 0;
        } else if (e.kind == TraceEvent::Port && e.port == 0x3C9) {
            dac[index * 3 + component] = e.value & 0x3F;
            if (++component == 3) {
                component = 0;
                index = (index + 1) % 256;
            }
        } else if (e.kind == TraceEvent::Present) {
            colours.push_back("C " + digest(dac, sizeof dac));
        }
    }
    size_t nextColour = 0;
    for (const std::string& line : showDigests(trace)) {
        run.records.push_back(line);
        if (line[0] == 'P' && nextColour < colours.size())
            run.records.push_back(colours[nextColour++]);
    }
    return run;
}

void expectSameRecords(const std::vector<std::string>& dos,
                       const std::vector<std::string>& renderer) {
    ASSERT_FALSE(dos.empty()) << "no CHECK.TXT";
    size_t presents = 0;
    for (size_t i = 0; i < dos.size() && i < renderer.size(); ++i) {
        ASSERT_EQ(dos[i], renderer[i]) << "record " << i + 1 << ", after present " << presents;
        presents += dos[i][0] == 'P';
    }
    EXPECT_EQ(dos.size(), renderer.size());
}

long count(const std::vector<std::string>& records, char kind) {
    long n = 0;
    for (const std::string& line : records)
        n += line[0] == kind;
    return n;
}

// Every vector the program took over is back as it found it.
void expectVectorsPutBack(const DosRun& run) {
    ASSERT_EQ(run.vectors.size(), 3u);
    for (const std::string& line : run.vectors) {
        std::istringstream in(line);
        std::string tag, vector, atStart, atEnd;
        in >> tag >> vector >> atStart >> atEnd;
        EXPECT_EQ(atEnd, atStart) << line;
    }
}

TEST(DosProgram, PlaysTheWholeShowFrameForFrameAsTheRenderer) {
    TemporaryDirectory dir;
    const DosRun dos = runInDosBox(dir, " /CHECK");
    EXPECT_EQ(dos.status, 0);
    const RendererRun renderer = renderWith(dir, dos.fontPath, {});
    // Banner, empty line, banner, in DOS text.
    EXPECT_EQ(dos.output, dosText(renderer.output));
    const std::string banner = dos.output.substr(0, dos.output.find("\r\n"));
    EXPECT_EQ(banner.rfind("Kelvinos 2 v", 0), 0u) << dos.output;
    EXPECT_EQ(dos.output, banner + "\r\n\r\n" + banner + "\r\n");
    EXPECT_EQ(count(dos.records, 'P'), 2415);
    expectSameRecords(dos.records, renderer.records);
    expectVectorsPutBack(dos);
}

TEST(DosProgram, EndsAtEscInFrame500) {
    TemporaryDirectory dir;
    const DosRun dos = runInDosBox(dir, " /CHECK /KEY:500:27");
    EXPECT_EQ(dos.status, 0);
    const RendererRun renderer = renderWith(dir, dos.fontPath, {"500:27"});
    EXPECT_EQ(dos.output, dosText(renderer.output));
    EXPECT_EQ(count(dos.records, 'P'), 515);
    expectSameRecords(dos.records, renderer.records);
    expectVectorsPutBack(dos);
}

// Ctrl-C (from DOS, interrupt 23h, or as the key byte 3 where DOS lets it
// through) and Ctrl-Break (from the BIOS, 1Bh) end the show as ESC does, and
// the keyboard gives ESC from then on.
TEST(DosProgram, CtrlCAndCtrlBreakEndTheShowAsEsc) {
    for (const char* tail : {" /CHECK /CTRLC:100", " /CHECK /BREAK:100", " /CHECK /KEY:100:3"}) {
        TemporaryDirectory dir;
        const DosRun dos = runInDosBox(dir, tail);
        EXPECT_EQ(dos.status, 0) << tail;
        std::vector<std::string> escEveryFrame;
        for (int frame = 100; frame < 115; ++frame)
            escEveryFrame.push_back(std::to_string(frame) + ":27");
        const RendererRun renderer = renderWith(dir, dos.fontPath, escEveryFrame);
        EXPECT_EQ(dos.output, dosText(renderer.output)) << tail;
        EXPECT_EQ(count(dos.records, 'P'), 115) << tail;
        expectSameRecords(dos.records, renderer.records);
        expectVectorsPutBack(dos);
    }
}

TEST(DosProgram, AMissingPictureIsNamedAndEndsWithStatus1) {
    TemporaryDirectory dir;
    const DosRun dos = runInDosBox(dir, " /CHECK", {"KELV2.PCX", "SCEN2.PCX"});
    EXPECT_EQ(dos.status, 1);
    fs::create_directory(dir.file("pictures"));
    fs::copy_file(DATA_DIR + "/KELV2.PCX", dir.file("pictures/KELV2.PCX"));
    fs::copy_file(DATA_DIR + "/SCEN2.PCX", dir.file("pictures/SCEN2.PCX"));
    const ProgramResult renderer = runProgram(
        rendererPath(), {"--data", dir.file("pictures"), "--trace", dir.file("trace.bin")});
    EXPECT_EQ(renderer.exitStatus, 1);
    EXPECT_NE(renderer.standardOutput.find("GARRA.PCX"), std::string::npos);
    EXPECT_EQ(dos.output, dosText(renderer.standardOutput));
    // Nothing reached the display: no mode set, no present.
    EXPECT_TRUE(dos.records.empty()) << dos.records.front();
    expectVectorsPutBack(dos);
}

// Records that cannot be written (CHECK.FNT is a folder on the drive) are a
// failed run: the program says so and ends with status 1, though the show ended well.
TEST(DosProgram, RecordsThatCannotBeWrittenEndWithStatus1) {
    TemporaryDirectory dir;
    fs::create_directories(dir.file("c/CHECK.FNT"));
    const DosRun dos = runInDosBox(dir, " /CHECK /KEY:3:27");
    EXPECT_EQ(dos.status, 1);
    EXPECT_NE(dos.output.find("Nao foi possivel gravar CHECK.TXT e CHECK.FNT."), std::string::npos)
        << dos.output;
}

// DOSBox's LOADFIX takes conventional memory away (of about 630 KB), so that
// the program starts in a smaller block. Below 64 KB it cannot even set up
// its segment; with the segment but too little above it, the show's
// allocations fail and it says so; with /CHECK the vectors are back after it.
TEST(DosProgram, TooLittleMemoryIsSaidAndEndsWithStatus1) {
    struct Case {
        const char* loadfix;
        const char* tail;
        bool showStarts;
    };
    for (const Case& c : {Case{"LOADFIX -600", "", false}, Case{"LOADFIX -500", "", true},
                          Case{"LOADFIX -340", " /CHECK", true}}) {
        TemporaryDirectory dir;
        const DosRun dos = runInDosBox(dir, c.tail, ALL_PICTURES, c.loadfix);
        EXPECT_EQ(dos.status, 1) << c.loadfix;
        if (!c.showStarts) {
            EXPECT_EQ(dos.output, "Falta memoria.\r\n") << c.loadfix;
            continue;
        }
        const std::string banner = dos.output.substr(0, dos.output.find("\r\n"));
        EXPECT_EQ(banner.rfind("Kelvinos 2 v", 0), 0u) << dos.output;
        EXPECT_EQ(dos.output, banner + "\r\n\r\nFalta memoria.\r\n") << c.loadfix;
        if (*c.tail) {
            EXPECT_TRUE(dos.records.empty()) << dos.records.front();
            expectVectorsPutBack(dos);
        }
    }
}

// The captions' overlay takes about 126 KB of the heap only where it is free:
// LOADFIX -200 leaves about 430 KB, room for the segment, the check's log and
// the show's blocks (about 360 KB) but not for the overlay, and the captions
// are drawn into each frame instead, the same frames (up to the ESC in frame
// 300, so past the first of the dark picture's captions at frame 280).
TEST(DosProgram, WithoutRoomForTheCaptionsOverlayTheFramesAreTheSame) {
    TemporaryDirectory dir;
    const DosRun dos = runInDosBox(dir, " /CHECK /KEY:300:27", ALL_PICTURES, "LOADFIX -200");
    EXPECT_EQ(dos.status, 0);
    const RendererRun renderer = renderWith(dir, dos.fontPath, {"300:27"});
    EXPECT_EQ(dos.output, dosText(renderer.output));
    EXPECT_EQ(count(dos.records, 'P'), 315);
    expectSameRecords(dos.records, renderer.records);
}

#ifdef KELVINOS_DOS_ZIP
// KELVINOS.ZIP unpacked into an empty drive C: is all it takes: the show
// plays from it as the renderer's, up to ESC in frame 300.
TEST(DosProgram, TheDownloadUnpackedOnAnEmptyDrivePlaysTheShow) {
    TemporaryDirectory dir;
    fs::create_directory(dir.file("c"));
    const ProgramResult unzipped =
        runProgram(KELVINOS_UNZIP, {"-q", KELVINOS_DOS_ZIP, "-d", dir.file("c")});
    ASSERT_EQ(unzipped.exitStatus, 0) << unzipped.standardError;
    const DosRun dos = runOnDrive(dir, " /CHECK /KEY:300:27");
    EXPECT_EQ(dos.status, 0);
    const RendererRun renderer = renderWith(dir, dos.fontPath, {"300:27"});
    EXPECT_EQ(dos.output, dosText(renderer.output));
    EXPECT_EQ(count(dos.records, 'P'), 315);
    expectSameRecords(dos.records, renderer.records);
}
#endif

TEST(DosProgram, RefusesSwitchesItDoesNotKnowBeforeAnythingHappens) {
    TemporaryDirectory dir;
    const DosRun dos = runInDosBox(dir, " /FAST");
    EXPECT_EQ(dos.status, 1);
    EXPECT_EQ(dos.output, "Opcao desconhecida: /FAST. Use KELVINOS /? para ajuda.\r\n");
    TemporaryDirectory helpDir;
    const DosRun help = runInDosBox(helpDir, " /?");
    EXPECT_EQ(help.status, 0);
    EXPECT_NE(help.output.find("/CHECK"), std::string::npos) << help.output;
    EXPECT_EQ(help.output.find("Kelvinos 2 v"), std::string::npos) << "the show must not run";
}

}  // namespace
